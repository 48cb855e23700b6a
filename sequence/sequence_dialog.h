#pragma once
// "Work > Sequence": the figures of a sequence over the sample list. The edits hold the
// injection interval 101, the replicate injections per row 102, the rinse time 103 and the
// start delay 104, all in seconds but the count; the text 105 says how many rows and
// injections the list gives and how long the run will take. OK checks every figure.

#include "framework/dialog.h"
#include "sequence/sequence_plan.h"

namespace sequence {

class SequenceDialog : public Dialog {
public:
    static constexpr int intervalEdit = 101;
    static constexpr int replicatesEdit = 102;
    static constexpr int rinseEdit = 103;
    static constexpr int delayEdit = 104;
    static constexpr int summary = 105;

    explicit SequenceDialog(SequencePlan plan) : plan_(std::move(plan)) {}

    std::string templateName() const override { return "SEQUENCE"; }
    void setup(DialogHost& host) override;
    void command(DialogHost& host, int id, Notification notification) override;
    bool ok(DialogHost& host) override;

    const SequencePlan& plan() const { return plan_; }

private:
    // The plan the edits give, or none with the edit at fault and the reason.
    std::optional<SequencePlan> Read(const DialogHost& host, int& badEdit, std::string& why) const;
    void ShowSummary(DialogHost& host);

    SequencePlan plan_;
};

} // namespace sequence
