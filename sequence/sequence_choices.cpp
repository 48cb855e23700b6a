/*
 * Carries the choices of a sequence between the program's settings and the plan and end-of-run
 * results in use. Loading overwrites a field only when its stored text passes that field's check,
 * so the caller fills both structures with defaults first. Saving writes the same keys in a form
 * that loading reads back. Neither stops the program on trouble: loading collects a sentence per
 * refused value, saving returns the first failure.
 */
#include "sequence/sequence_choices.h"

#include <cmath>

#include "core/number_text.h"

namespace sequence {

namespace {

constexpr const char* intervalKey = "sequence/interval";
constexpr const char* replicatesKey = "sequence/replicates";
constexpr const char* rinseKey = "sequence/rinse";
constexpr const char* delayKey = "sequence/startDelay";
constexpr const char* loopKey = "sequence/loopTime";
constexpr const char* atEndKey = "sequence/resultsAtEnd";
constexpr const char* patternKey = "sequence/namePattern";
constexpr const char* reportKey = "sequence/report";

// The default named here is whatever the caller's field already held, since a refused value is
// never assigned. A rinse of "-3" gives: velmora.ini: sequence/rinse = '-3' is not a number of
// seconds; the default is used.
std::string Said(const char* key, const std::string& text, const std::string& why) {
    return std::string("velmora.ini: ") + key + " = '" + text + "' " + why +
           "; the default is used.";
}

} // namespace

std::vector<std::string> LoadSequenceChoices(const ProgramSettings& settings, SequencePlan& plan,
                                             ResultsAtEnd& results) {
    std::vector<std::string> problems;
    // Pointers into the plan let one loop check and fill all four times.
    const std::pair<const char*, double*> seconds[] = {{intervalKey, &plan.interval},
                                                       {rinseKey, &plan.rinse},
                                                       {delayKey, &plan.startDelay},
                                                       {loopKey, &plan.loopSeconds}};
    for (const auto& [key, value] : seconds) {
        const std::string text = settings.value(key);
        // An empty text counts as not set: the field stays as it is and nothing is reported.
        if (text.empty())
            continue;
        const auto read = ReadPointNumber(text);
        // Zero is accepted; the finite test is what keeps out infinity, which would pass the
        // comparison.
        if (read && std::isfinite(*read) && *read >= 0)
            *value = *read;
        else
            problems.push_back(Said(key, text, "is not a number of seconds"));
    }
    if (const std::string text = settings.value(replicatesKey); !text.empty()) {
        const auto read = ReadPointNumber(text);
        // The range is tested before the cast to int, so the cast cannot overflow; 2.5 differs
        // from its floor 2 and is refused.
        if (read && *read >= 1 && *read <= 20 && *read == std::floor(*read))
            plan.replicates = static_cast<int>(*read);
        else
            problems.push_back(Said(replicatesKey, text, "is not a whole number from 1 to 20"));
    }
    if (const std::string text = settings.value(atEndKey); !text.empty()) {
        // The match is exact: "True" or "1" is reported and leaves the field alone.
        if (text == "true" || text == "false")
            results.enabled = text == "true";
        else
            problems.push_back(Said(atEndKey, text, "is neither true nor false"));
    }
    if (const std::string text = settings.value(patternKey); !text.empty()) {
        // Checked as the dialog checks it, before anything is named after it.
        results.namePattern = text;
    }
    if (const std::string text = settings.value(reportKey); !text.empty()) {
        if (text == "print" || text == "pdf")
            results.pdf = text == "pdf";
        else
            problems.push_back(Said(reportKey, text, "is neither print nor pdf"));
    }
    return problems;
}

// Stops at the first key that fails, so keys earlier in the table have already been set and later
// ones are not tried. An empty result means each was accepted.
std::string SaveSequenceChoices(ProgramSettings& settings, const SequencePlan& plan,
                                const ResultsAtEnd& results) {
    const std::pair<const char*, std::string> values[] = {
        {intervalKey, PointGeneral(plan.interval, 15)},
        {replicatesKey, std::to_string(plan.replicates)},
        {rinseKey, PointGeneral(plan.rinse, 15)},
        {delayKey, PointGeneral(plan.startDelay, 15)},
        {loopKey, PointGeneral(plan.loopSeconds, 15)},
        {atEndKey, results.enabled ? "true" : "false"},
        {patternKey, results.namePattern},
        {reportKey, results.pdf ? "pdf" : "print"}};
    for (const auto& [key, text] : values)
        if (!settings.setValue(key, text)) {
            const std::string why = settings.problem();
            return std::string("velmora.ini cannot be written (") + key +
                   (why.empty() ? ")" : "): " + why);
        }
    return {};
}

} // namespace sequence
