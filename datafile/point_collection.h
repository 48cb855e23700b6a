#pragma once
// The run in memory: the ordered DataPoints of one measurement, and the one ParameterItem
// that travels at the end of the collection while a data file is written or read.
//
// The collection has a fixed capacity (`limit`, in items) and a growth step (`delta`, 0 =
// never grows). The main window makes it with limit 16350 and delta 0; the sampling step
// stops a run at 16300 points, so the ParameterItem that saving appends always fits.
// Items are only appended at the end or taken off the end; an append to a full collection
// that may not grow is refused, never written past the capacity.
//
// The DataPoints are kept contiguously with the whole capacity reserved up front: the
// sampling step appends one point per tick without reallocating, and the graph walks all
// points on every paint.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/data_point.h"
#include "settings/records.h"

// A copy of one ParameterRecord as an item of the collection.
struct ParameterItem {
    ParameterRecord record;
};

class PointCollection {
public:
    static constexpr std::int16_t runLimit = 16350;  // capacity of the main window's collection
    static constexpr std::int16_t maxLimit = 16380;  // largest collection the file format holds

    // A collection for `limit` items, clamped to 0..maxLimit; delta below 0 counts as 0.
    explicit PointCollection(std::int16_t limit = runLimit, std::int16_t delta = 0);

    PointCollection(PointCollection&&) noexcept = default;
    PointCollection& operator=(PointCollection&&) noexcept = default;
    PointCollection(const PointCollection&) = delete;
    PointCollection& operator=(const PointCollection&) = delete;

    // Items held: the DataPoints, plus one while a ParameterItem is at the end.
    std::int16_t count() const;
    std::int16_t limit() const { return limit_; }
    std::int16_t delta() const { return delta_; }

    std::size_t pointCount() const { return points_.size(); }
    bool empty() const { return points_.empty() && !parameters_; }
    const DataPoint& operator[](std::size_t i) const { return points_[i]; }
    std::span<const DataPoint> points() const { return points_; }
    const DataPoint& lastPoint() const { return points_.back(); }

    // Appends a DataPoint at the end. Refused (false, nothing changes) when the collection
    // is full and may not grow, or while a ParameterItem is at the end (points never follow
    // the parameters).
    bool append(const DataPoint& point);
    // Appends the ParameterItem at the end; refused like append, or when one is already there.
    bool append(std::unique_ptr<ParameterItem> item);

    // The ParameterItem at the end, or null.
    const ParameterItem* parameterItem() const { return parameters_.get(); }
    // Takes the ParameterItem off the end and hands it to the caller (null when there is none).
    std::unique_ptr<ParameterItem> takeParameterItem();
    // Takes the last DataPoint off the end; false when the last item is not a DataPoint.
    bool removeLastPoint();

    // Disposes of every item; the capacity stays.
    void clear();

private:
    bool makeRoom();

    std::vector<DataPoint> points_;
    std::unique_ptr<ParameterItem> parameters_;
    std::int16_t limit_;
    std::int16_t delta_;
};
