#pragma once
// A sequence run built by hand in which every row of the list is injected k times in a row
// (a sequence's replicate injections per row), one injection every 30 s from 10 s, each peak
// the rig's shape (injection_sequence.h); beside it the list with every row written k times, one
// injection each, over the same points. An injection that gives no peak (air in the loop) and a
// bubble's sharp extra peak 15 s after an injection are built in on request.

#include <optional>
#include <string>
#include <vector>

#include "injection_sequence.h"

namespace fixture {

struct Solution {
    const char* name;
    quantification::SampleType type;
    double concentration; // the true one, known only to the list for standards
};

// Standards of 2, 4 and 8 umol/L, the samples A (3) and B (5).
inline const std::vector<Solution>& ThreeStandardsTwoSamples() {
    using quantification::SampleType;
    static const std::vector<Solution> rows{{"S2", SampleType::standard, 2},
                                            {"S4", SampleType::standard, 4},
                                            {"S8", SampleType::standard, 8},
                                            {"A", SampleType::sample, 3},
                                            {"B", SampleType::sample, 5}};
    return rows;
}

struct Replicated {
    quantification::SampleList list, written;
    std::vector<datafile::Injection> injections, writtenInjections;
    std::vector<std::size_t> rowOfWritten; // the list's row of each written row
    PointCollection points;
};

// `silent` and `bubble` count the injections from 0.
inline Replicated ReplicatedSequence(const std::vector<Solution>& rows, std::size_t k,
                                     std::optional<std::size_t> silent = std::nullopt,
                                     std::optional<std::size_t> bubble = std::nullopt) {
    using quantification::SampleType;
    Replicated s;
    s.list.unit = s.written.unit = "umol/L";
    std::vector<double> injected;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const bool known = rows[r].type != SampleType::sample;
        s.list.rows.push_back({rows[r].name, rows[r].type,
                               known ? std::optional(rows[r].concentration) : std::nullopt, false});
        for (std::size_t j = 0; j < k; ++j) {
            const double at = 10.0 + 30.0 * static_cast<double>(injected.size());
            s.injections.push_back({r, rows[r].name, at});
            s.writtenInjections.push_back({s.written.rows.size(), rows[r].name, at});
            s.written.rows.push_back(s.list.rows.back());
            s.rowOfWritten.push_back(r);
            injected.push_back(rows[r].concentration);
        }
    }
    s.points = SequencePoints(s.injections, injected, silent, bubble);
    return s;
}

} // namespace fixture
