#pragma once
// A recorded run of flow-injection peaks built by hand: one injection every 30 s, each peak
// the rig's shape (1 s transport, 0.4 s rise, 3 s decay) at a height proportional to the
// concentration injected, on a 20 nA background, sampled every 0.2 s.

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "analysis/peak_analysis.h"
#include "core/units.h"
#include "datafile/data_file.h"
#include "datafile/point_collection.h"
#include "quantification/injection_assignment.h"
#include "quantification/sample_list.h"
#include "settings/records.h"

namespace fixture {

constexpr double ampsPerUnit = 0.08e-6; // top of the shape times this per concentration unit

inline PointCollection InjectionRun(const std::vector<double>& concentrations) {
    PointCollection points;
    const int n = static_cast<int>(concentrations.size() * 30 / 0.2);
    for (int i = 0; i < n; ++i) {
        const double t = i * 0.2;
        double y = 20e-9;
        for (std::size_t k = 0; k < concentrations.size(); ++k) {
            const double dt = t - (static_cast<double>(k) * 30 + 5);
            if (dt > 0)
                y +=
                    concentrations[k] * ampsPerUnit * (1 - std::exp(-dt / 0.4)) * std::exp(-dt / 3);
        }
        points.append(DataPoint{Real6::of(t), Real6::of(y)});
    }
    return points;
}

inline std::vector<std::uint8_t> InjectionRunFile(const std::vector<double>& concentrations) {
    PointCollection points = InjectionRun(concentrations);
    points.append(std::make_unique<ParameterItem>(ParameterItem{DefaultParameterRecord()}));
    return DataFileBytes(points);
}

// The peak inputs velmora-tool takes for such a run with no settings of its own: the whole
// run unshifted, the parameter record's current axis, quentaro.ini's peak width of 10 s and
// cut-off of 10 %.
inline analysis::PeakInputs ToolPeakInputs(const PointCollection& run) {
    analysis::PeakInputs in;
    in.points = run.points();
    in.currentShift = Real6::of(0);
    in.timeRange.unitFactor = Real6::of(1);
    const ParameterRecord p = DefaultParameterRecord();
    EXPECT_TRUE(
        ParseCurrentRange(p.currentAxisLower.str(), p.currentAxisUpper.str(), in.currentRange));
    in.peakWidth = Real6::of(10);
    in.cutOffLevel = Real6::of(10);
    return in;
}

// A sample list as a test writes it down: its unit and rows (and the stored curve it names).
inline quantification::SampleList
ListOf(std::string unit, std::vector<quantification::SampleRow> rows, std::string curve = {}) {
    quantification::SampleList list;
    list.unit = std::move(unit);
    list.rows = std::move(rows);
    list.curve = std::move(curve);
    return list;
}

// Standards of 2, 4, 6 and 8 umol/L, then the samples A (3) and B (5).
inline const std::vector<double>& FourStandardsTwoSamples() {
    static const std::vector<double> c{2, 4, 6, 8, 3, 5};
    return c;
}
inline quantification::SampleList FourStandardsTwoSamplesList() {
    using quantification::SampleType;
    quantification::SampleList list;
    list.unit = "umol/L";
    for (double c : {2.0, 4.0, 6.0, 8.0})
        list.rows.push_back(
            {"S" + std::to_string(static_cast<int>(c)), SampleType::standard, c, false});
    list.rows.push_back({"A", SampleType::sample, std::nullopt, false});
    list.rows.push_back({"B", SampleType::sample, std::nullopt, false});
    return list;
}

// The injections of such a run, one per row of `list`: each a second before its peak rises,
// as the valve turns a transport time ahead of the electrode.
inline std::vector<quantification::Injection> InjectionsOf(const quantification::SampleList& list) {
    std::vector<quantification::Injection> injections;
    for (std::size_t r = 0; r < list.rows.size(); ++r)
        injections.push_back({r, list.rows[r].name, 30.0 * static_cast<double>(r) + 4});
    return injections;
}

} // namespace fixture
