/*
 * Pins down the rules of the collection that holds a run: its capacity, its growth, the order of
 * its points and the one parameter item that may stand at the end. Points and parameter item both
 * count against the limit, while pointCount() leaves the item out. A refused append returns false
 * and changes nothing, so the tests fill a collection to its edge and then try one more.
 */
#include "datafile/point_collection.h"

#include <gtest/gtest.h>

#include "fixtures.h"

namespace {

using fixtures::Point;

std::unique_ptr<ParameterItem> Parameters() {
    return std::make_unique<ParameterItem>(ParameterItem{DefaultParameterRecord()});
}

TEST(PointCollection, RunCollectionHoldsItsLimitAndNeverGrows) {
    PointCollection c;
    EXPECT_EQ(c.limit(), 16350);
    EXPECT_EQ(c.delta(), 0);
    for (int i = 0; i < 16350; ++i)
        ASSERT_TRUE(c.append(Point(i * 0.1, 1e-9 * i))) << i;
    EXPECT_FALSE(c.append(Point(9999, 0)));
    EXPECT_FALSE(c.append(Parameters()));
    EXPECT_EQ(c.count(), 16350);
    EXPECT_EQ(c.limit(), 16350);
    // The last point is still number 16349, so the refused one at 9999 s did not overwrite it.
    EXPECT_EQ(c.lastPoint().time, Real6::of(16349 * 0.1));
}

TEST(PointCollection, PointsStayInOrderAndContiguous) {
    PointCollection c;
    for (int i = 0; i < 100; ++i)
        c.append(Point(i, -i * 1e-9));
    // The address is taken early, with 100 points stored, so that a later reallocation would show
    // as a different address.
    const DataPoint* first = &c[0];
    for (int i = 100; i < 16000; ++i)
        c.append(Point(i, -i * 1e-9));
    // The capacity is reserved up front: appending never moves the points the graph reads.
    EXPECT_EQ(&c[0], first);
    ASSERT_EQ(c.points().size(), 16000u);
    for (std::size_t i = 0; i < c.pointCount(); ++i)
        ASSERT_EQ(c[i].time, Real6::of(static_cast<double>(i)));
}

TEST(PointCollection, ParameterItemTravelsAtTheEndOnly) {
    PointCollection c;
    c.append(Point(1, 1e-6));
    ASSERT_TRUE(c.append(Parameters()));
    EXPECT_EQ(c.count(), 2);
    EXPECT_EQ(c.pointCount(), 1u);
    EXPECT_FALSE(c.append(Point(2, 0))) << "a point may not follow the parameters";
    EXPECT_FALSE(c.append(Parameters())) << "one parameter item at most";
    EXPECT_FALSE(c.removeLastPoint()) << "the last item is not a point";

    // Taking the item passes its ownership to the caller and opens the collection for points
    // again. A second call finds nothing and returns null.
    auto item = c.takeParameterItem();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->record, DefaultParameterRecord());
    EXPECT_EQ(c.count(), 1);
    EXPECT_EQ(c.takeParameterItem(), nullptr);
    EXPECT_TRUE(c.append(Point(2, 0)));
    EXPECT_TRUE(c.removeLastPoint());
    EXPECT_EQ(c.count(), 1);
}

TEST(PointCollection, EmptyingKeepsTheCapacity) {
    PointCollection c(20, 0);
    // 19 points and the parameter item fill all 20 places. After clear() the item's place is free
    // too, so 20 points fit.
    for (int i = 0; i < 19; ++i)
        c.append(Point(i, 0));
    c.append(Parameters());
    c.clear();
    EXPECT_TRUE(c.empty());
    EXPECT_EQ(c.count(), 0);
    EXPECT_EQ(c.limit(), 20);
    EXPECT_EQ(c.parameterItem(), nullptr);
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(c.append(Point(i, 0)));
    EXPECT_FALSE(c.append(Point(20, 0)));
}

TEST(PointCollection, GrowsByDeltaUpToTheFormatsLargestCollection) {
    // The third point exceeds the limit of 2, which grows by the delta of 3 to 5.
    PointCollection c(2, 3);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(c.append(Point(i, 0)));
    EXPECT_EQ(c.limit(), 5);

    // One step of growth would give 16379 + 100 = 16479, but the limit stops at 16380 and the next
    // append fails.
    PointCollection big(16379, 100);
    for (int i = 0; i < 16380; ++i)
        ASSERT_TRUE(big.append(Point(i, 0)));
    EXPECT_EQ(big.limit(), 16380);
    EXPECT_FALSE(big.append(Point(0, 0)));
}

TEST(PointCollection, LimitsOutsideTheFormatAreClamped) {
    // A negative limit becomes 0, and with delta 0 such a collection accepts nothing. A negative
    // delta also counts as 0, meaning no growth.
    EXPECT_EQ(PointCollection(-5, 0).limit(), 0);
    EXPECT_FALSE(PointCollection(-5, 0).append(Point(0, 0)));
    EXPECT_EQ(PointCollection(32000, 0).limit(), 16380);
    EXPECT_EQ(PointCollection(10, -4).delta(), 0);
}

} // namespace
