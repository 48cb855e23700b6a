#pragma once
// "Work > Sequence": the figures of a sequence over the sample list. The edits hold the
// injection interval 101, the replicate injections per row 102, the rinse time 103, the
// start delay 104 and the valve's loop time 106, all in seconds but the count. The check
// box 107 has the run saved, quantified and reported once it has ended by itself, under the
// name the pattern 108 gives, its quantification page printed (radio 109) or written as PDF
// (110); the pattern and the radios are grey while the box is unchecked. The text 105 says
// how many rows and injections the list gives, how long the run will take and, with the box
// checked, the name the run would be saved under now. OK checks every figure.

#include "framework/dialog.h"
#include "sequence/run_name.h"
#include "sequence/sequence_choices.h"
#include "sequence/sequence_plan.h"

namespace sequence {

class SequenceDialog : public Dialog {
public:
    static constexpr int intervalEdit = 101;
    static constexpr int replicatesEdit = 102;
    static constexpr int rinseEdit = 103;
    static constexpr int delayEdit = 104;
    static constexpr int summary = 105;
    static constexpr int loopEdit = 106;
    static constexpr int atEndCheck = 107;
    static constexpr int patternEdit = 108;
    static constexpr int printRadio = 109;
    static constexpr int pdfRadio = 110;

    // `now`: what the name's tokens would stand for if the run started now.
    explicit SequenceDialog(SequencePlan plan, ResultsAtEnd results = {}, NameParts now = {})
        : plan_(std::move(plan)), results_(std::move(results)), now_(std::move(now)) {}

    std::string templateName() const override { return "SEQUENCE"; }
    void setup(DialogHost& host) override;
    void command(DialogHost& host, int id, Notification notification) override;
    bool ok(DialogHost& host) override;

    const SequencePlan& plan() const { return plan_; }
    const ResultsAtEnd& results() const { return results_; }

private:
    // The plan and choices the controls give, or none with the control at fault and the
    // reason.
    bool Read(const DialogHost& host, SequencePlan& plan, ResultsAtEnd& results, int& badEdit,
              std::string& why) const;
    void ShowSummary(DialogHost& host);
    void EnableResults(DialogHost& host);

    SequencePlan plan_;
    ResultsAtEnd results_;
    NameParts now_;
};

} // namespace sequence
