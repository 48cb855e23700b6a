/*
 * Holds the points in a vector and the closing parameters item in a separate pointer. While that
 * pointer is set, both appends and removeLastPoint refuse, which keeps the item last. Both appends
 * ask makeRoom first, and it counts points and item together against the limit.
 */
#include "datafile/point_collection.h"

#include <algorithm>

PointCollection::PointCollection(std::int16_t limit, std::int16_t delta)
    : limit_(std::clamp<std::int16_t>(limit, 0, maxLimit)),
      delta_(std::max<std::int16_t>(delta, 0)) {
    points_.reserve(static_cast<std::size_t>(limit_));
}

std::int16_t PointCollection::count() const {
    return static_cast<std::int16_t>(points_.size() + (parameters_ ? 1 : 0));
}

// Room for one more item: grows by delta when full (never beyond maxLimit), as the stream
// format's collection does.
bool PointCollection::makeRoom() {
    if (count() < limit_)
        return true;
    if (delta_ == 0 || limit_ >= maxLimit)
        return false;
    // The sum is taken as int and capped before narrowing: limit 16370 with delta 20 gives 16380.
    limit_ = static_cast<std::int16_t>(std::min<int>(limit_ + delta_, maxLimit));
    points_.reserve(static_cast<std::size_t>(limit_));
    return true;
}

bool PointCollection::append(const DataPoint& point) {
    if (parameters_ || !makeRoom())
        return false;
    points_.push_back(point);
    return true;
}

bool PointCollection::append(std::unique_ptr<ParameterItem> item) {
    if (!item || parameters_ || !makeRoom())
        return false;
    parameters_ = std::move(item);
    return true;
}

std::unique_ptr<ParameterItem> PointCollection::takeParameterItem() {
    // The move leaves the pointer null, so points can be appended again.
    return std::move(parameters_);
}

bool PointCollection::removeLastPoint() {
    if (parameters_ || points_.empty())
        return false;
    points_.pop_back();
    return true;
}

void PointCollection::clear() {
    points_.clear(); // keeps the reserved capacity
    parameters_.reset();
}
