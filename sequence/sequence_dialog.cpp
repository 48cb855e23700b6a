#include "sequence/sequence_dialog.h"

#include <cmath>

#include "core/number_text.h"

namespace sequence {

namespace {

std::string Seconds(double s) {
    return PointGeneral(s, 6);
}

std::string Duration(double seconds) {
    const long long whole = std::llround(seconds);
    return std::to_string(whole / 60) + " min " + std::to_string(whole % 60) + " s";
}

} // namespace

void SequenceDialog::setup(DialogHost& host) {
    host.setText(intervalEdit, Seconds(plan_.interval));
    host.setText(replicatesEdit, std::to_string(plan_.replicates));
    host.setText(rinseEdit, Seconds(plan_.rinse));
    host.setText(delayEdit, Seconds(plan_.startDelay));
    ShowSummary(host);
}

std::optional<SequencePlan> SequenceDialog::Read(const DialogHost& host, int& badEdit,
                                                 std::string& why) const {
    SequencePlan plan = plan_;
    const struct {
        int id;
        double* value;
        const char* what;
    } figures[] = {{intervalEdit, &plan.interval, "injection interval"},
                   {rinseEdit, &plan.rinse, "rinse time"},
                   {delayEdit, &plan.startDelay, "start delay"}};
    for (const auto& f : figures) {
        const auto value = ReadPointNumber(host.text(f.id));
        if (!value) {
            badEdit = f.id;
            why = std::string("The ") + f.what + " is not a number of seconds.";
            return std::nullopt;
        }
        *f.value = *value;
    }
    const auto count = ReadPointNumber(host.text(replicatesEdit));
    if (!count || *count != std::floor(*count)) {
        badEdit = replicatesEdit;
        why = "The replicate injections per row are a whole number.";
        return std::nullopt;
    }
    plan.replicates = *count > 1000 ? 1000 : static_cast<int>(*count);
    if (auto problem = plan.Problem()) {
        badEdit = plan.interval < 1 || plan.loopSeconds >= plan.interval ? intervalEdit
                  : plan.replicates < 1 || plan.replicates > 20          ? replicatesEdit
                                                                         : rinseEdit;
        why = *problem;
        return std::nullopt;
    }
    return plan;
}

void SequenceDialog::ShowSummary(DialogHost& host) {
    int bad = 0;
    std::string why;
    const auto plan = Read(host, bad, why);
    if (!plan) {
        host.setText(summary, why);
        return;
    }
    // The latest end ("within"): the run ends earlier once the last peak is back at the
    // baseline. The field is one line: the text stays short.
    host.setText(summary, std::to_string(plan->rows.size()) + " rows, " +
                              std::to_string(plan->injectionCount()) + " injections; ends within " +
                              Duration(plan->EndsAt()) + ".");
}

void SequenceDialog::command(DialogHost& host, int id, Notification notification) {
    if (notification == Notification::Changed &&
        (id == intervalEdit || id == replicatesEdit || id == rinseEdit || id == delayEdit)) {
        ShowSummary(host);
        return;
    }
    Dialog::command(host, id, notification);
}

bool SequenceDialog::ok(DialogHost& host) {
    int bad = 0;
    std::string why;
    const auto plan = Read(host, bad, why);
    if (!plan) {
        host.messageBox(why, "Sequence", MessageIcon::Exclamation, MessageButtons::Ok);
        host.setFocus(bad);
        return false;
    }
    plan_ = *plan;
    return true;
}

} // namespace sequence
