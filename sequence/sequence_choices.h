#pragma once
// What the Sequence dialog keeps from one sequence to the next, in velmora.ini (group
// "sequence"): the plan's figures and what is done once the run has ended by itself.
//
//   sequence/interval (30)  sequence/replicates (1)  sequence/rinse (0)
//   sequence/startDelay (5)  sequence/loopTime (2)  sequence/resultsAtEnd (false)
//   sequence/namePattern ({date}-{time}-{list})  sequence/report (print or pdf; print)

#include <string>
#include <vector>

#include "framework/program_settings.h"
#include "sequence/run_name.h"
#include "sequence/sequence_plan.h"

namespace sequence {

// Once a sequence's run has ended by itself: saved under the name the pattern gives,
// quantified, its results written and its quantification page printed or written as PDF.
struct ResultsAtEnd {
    bool enabled = false;
    std::string namePattern = defaultNamePattern;
    bool pdf = false; // the page into NAME.quantification.pdf, not on the printer
    friend bool operator==(const ResultsAtEnd&, const ResultsAtEnd&) = default;
};

// The kept figures and choices over `plan` and `results` (a missing key leaves the default);
// each value that cannot be used is left out with a sentence naming its key and why.
std::vector<std::string> LoadSequenceChoices(const ProgramSettings& settings, SequencePlan& plan,
                                             ResultsAtEnd& results);

// Writes every key; the reason when the file could not be written, empty when it was.
std::string SaveSequenceChoices(ProgramSettings& settings, const SequencePlan& plan,
                                const ResultsAtEnd& results);

} // namespace sequence
