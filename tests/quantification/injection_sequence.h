#pragma once
// A sequence run built by hand, with its injections: four standards (2, 4, 6, 8 umol/L), then
// the samples A (3) and B (5) in triplicate, one injection every 30 s from 10 s, each peak the
// rig's shape (5 s transport, 0.4 s rise, 3 s decay) on a 20 nA background, sampled every
// 0.2 s. What goes wrong at the bench is built in on request: an injection that gives no peak
// (air in the loop) and a sharp extra peak (a bubble passing the electrode).

#include <cmath>
#include <optional>
#include <vector>

#include "datafile/data_file.h"
#include "datafile/injection_record.h"
#include "datafile/point_collection.h"
#include "injection_run.h"
#include "quantification/sample_list.h"
#include "settings/records.h"

namespace fixture {

struct Sequence {
    quantification::SampleList list;
    std::vector<datafile::Injection> injections;
    PointCollection points;
};

// The run of `injections`, injection n of `injected[n]` units; injection `silent` (0 the
// first) gives no peak, a bubble rises 15 s after injection `bubble`; it ends 30 s after the
// last injection.
inline PointCollection SequencePoints(const std::vector<datafile::Injection>& injections,
                                      const std::vector<double>& injected,
                                      std::optional<std::size_t> silent,
                                      std::optional<std::size_t> bubble) {
    PointCollection points;
    const double end = injections.back().time + 30;
    for (int i = 0; i * 0.2 < end; ++i) {
        const double t = i * 0.2;
        double y = 20e-9;
        for (std::size_t n = 0; n < injected.size(); ++n) {
            const double dt = t - (injections[n].time + 5);
            if (silent != n && dt > 0)
                y += injected[n] * ampsPerUnit * (1 - std::exp(-dt / 0.4)) * std::exp(-dt / 3);
        }
        if (bubble) {
            const double dt = t - (injections[*bubble].time + 15);
            if (dt > 0)
                y += 2.0 * ampsPerUnit * (1 - std::exp(-dt / 0.1)) * std::exp(-dt / 0.6);
        }
        points.append(DataPoint{Real6::of(t), Real6::of(y)});
    }
    return points;
}

// Points as a data file, with the default parameter record.
inline std::vector<std::uint8_t> PointsFile(const PointCollection& run) {
    PointCollection points;
    for (const DataPoint& p : run.points())
        points.append(p);
    points.append(std::make_unique<ParameterItem>(ParameterItem{DefaultParameterRecord()}));
    return DataFileBytes(points);
}

// Row `silentRow` (0 the first) gives no peak; a bubble rises 15 s after the injection of
// row `bubbleRow`.
inline Sequence StandardsAndTriplicates(std::optional<std::size_t> silentRow = std::nullopt,
                                        std::optional<std::size_t> bubbleRow = std::nullopt) {
    using quantification::SampleType;
    Sequence s;
    s.list.unit = "umol/L";
    std::vector<double> injected;
    for (double c : {2.0, 4.0, 6.0, 8.0}) {
        s.list.rows.push_back(
            {"S" + std::to_string(static_cast<int>(c)), SampleType::standard, c, false});
        injected.push_back(c);
    }
    for (const auto& [name, c] : {std::pair{"A", 3.0}, std::pair{"B", 5.0}})
        for (int k = 0; k < 3; ++k) {
            s.list.rows.push_back({name, SampleType::sample, std::nullopt, false});
            injected.push_back(c);
        }
    for (std::size_t r = 0; r < s.list.rows.size(); ++r)
        s.injections.push_back({r, s.list.rows[r].name, 10.0 + 30.0 * static_cast<double>(r)});
    s.points = SequencePoints(s.injections, injected, silentRow, bubbleRow);
    return s;
}

inline std::vector<std::uint8_t> SequenceFile(const Sequence& s) {
    return PointsFile(s.points);
}

} // namespace fixture
