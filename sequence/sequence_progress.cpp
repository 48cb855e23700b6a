#include "sequence/sequence_progress.h"

#include <algorithm>
#include <cmath>

namespace sequence {

namespace {

std::string WholeSeconds(double seconds) {
    // Rounded up: "in 1 s" until the moment itself, never "in 0 s" before it.
    return std::to_string(static_cast<long long>(std::ceil(std::max(seconds, 0.0)))) + " s";
}

// A long name is cut to its first characters and an ellipsis: the countdown after it must
// stay in sight in a window of the program's size.
std::string Shortened(const std::string& name) {
    std::size_t characters = 0, cut = name.size();
    for (std::size_t i = 0; i < name.size(); ++i) {
        if ((static_cast<unsigned char>(name[i]) & 0xC0) == 0x80)
            continue; // inside a UTF-8 character
        if (characters == nameShownAtMost - 1)
            cut = i;
        if (++characters > nameShownAtMost)
            return name.substr(0, cut) + "\xE2\x80\xA6";
    }
    return name;
}

std::string Row(const SequencePlan& plan, std::size_t row) {
    return "Row " + std::to_string(row + 1) + " of " + std::to_string(plan.rows.size()) + " (" +
           Shortened(plan.rows[row]) + ")";
}

} // namespace

std::string ProgressText(const SequenceEngine& engine, double runSeconds) {
    if (engine.ended())
        return {};
    const SequencePlan& plan = engine.plan();
    const std::size_t made = engine.injections().size();
    const auto next = engine.nextDue();
    if (made == 0)
        return plan.rows.empty() || !next
                   ? std::string()
                   : Row(plan, 0) + ": injection in " + WholeSeconds(*next - runSeconds);
    const std::size_t row = engine.injections().back().row;
    std::string text = Row(plan, row);
    if (plan.replicates > 1) {
        const std::size_t replicate = (made - 1) % static_cast<std::size_t>(plan.replicates);
        text += ", injection " + std::to_string(replicate + 1) + " of " +
                std::to_string(plan.replicates);
    }
    if (next)
        return text + "; next injection in " + WholeSeconds(*next - runSeconds);
    return text + ": waiting for the baseline";
}

} // namespace sequence
