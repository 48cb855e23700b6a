#pragma once
// What a sequence injects and when: the rows of the sample list, each injected `replicates`
// times, one injection every `interval` seconds of the run, the first `startDelay` after the
// run's start, `rinse` seconds more before each new row. The valve goes back to load
// `loopSeconds` after each turn to inject. The sequence ends once the last injection's peak
// has returned to the baseline (sequence/peak_return.h) and `afterPeak` seconds have passed
// since its top; one interval after its last injection at the latest, the window every row
// has for its peak, so an injection that gives no peak ends it then.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace sequence {

struct SequencePlan {
    std::vector<std::string> rows; // the sample list's names, row 1 first
    double interval = 30;
    int replicates = 1;
    double rinse = 0;
    double startDelay = 5;
    double loopSeconds = 2;
    // The data the peak finder reads after a peak's top (to the valley after it), so the last
    // peak is measured as a later end would measure it; set from the peak width.
    double afterPeak = 0;

    std::size_t injectionCount() const {
        return rows.size() * static_cast<std::size_t>(replicates);
    }
    // The row of injection k (0 the first) and the moment it is due, in the run's seconds.
    std::size_t RowOf(std::size_t k) const { return k / static_cast<std::size_t>(replicates); }
    double DueAt(std::size_t k) const {
        return startDelay + static_cast<double>(k) * interval +
               static_cast<double>(RowOf(k)) * rinse;
    }
    // The run's second at which the sequence is over at the latest.
    double EndsAt() const {
        return injectionCount() == 0 ? startDelay : DueAt(injectionCount() - 1) + interval;
    }
    // Why the plan cannot be run, in a sentence; none when it can.
    std::optional<std::string> Problem() const;
};

} // namespace sequence
