// The CSV and JSON of a run's points: an empty run still gives a header and valid JSON.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include "datafile/point_export.h"

namespace {

TEST(PointExport, AnEmptyRunGivesTheHeaderAndAnEmptyList) {
    EXPECT_EQ(PointsCsv({}, Real6()), "time [s],current [A],current with shift [A]\n");
    QJsonParseError error{};
    const QJsonDocument json =
        QJsonDocument::fromJson(QByteArray::fromStdString(PointsJson({}, Real6::of(1e-7))), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError);
    EXPECT_TRUE(json["points"].toArray().isEmpty());
    EXPECT_EQ(json["currentShift"].toDouble(), 1e-7);
}

TEST(PointExport, StoredValuesAsTypedAndTheShiftedCurrentAsTheProgramAddsIt) {
    const DataPoint point{Real6::of(0.1), Real6::of(1.5e-7)};
    // The stored 1.5e-07 and -5e-08 are each a little off their decimals; their sum shows it.
    EXPECT_EQ(PointsCsv({&point, 1}, Real6::of(-5e-8)),
              "time [s],current [A],current with shift [A]\n0.1,1.5e-07,1.000000000001e-07\n");
    const QJsonDocument json = QJsonDocument::fromJson(
        QByteArray::fromStdString(PointsJson({&point, 1}, Real6::of(-5e-8))));
    const QJsonObject row = json["points"].toArray()[0].toObject();
    EXPECT_EQ(row["time"].toDouble(), 0.1);
    EXPECT_EQ(row["current"].toDouble(), 1.5e-7);
    EXPECT_EQ(row["currentWithShift"].toDouble(), 1.000000000001e-07);
}

} // namespace
