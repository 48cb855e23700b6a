/*
 * Fills the dialog's controls from the kept plan and choices, and turns what the operator enters
 * back into checked ones. After setup(), an edit or a click makes command() read all the controls
 * again for the summary, and ok() reads them once more to accept them. Both go through Read(), so
 * the summary shows the very sentence OK would refuse with. plan_ and results_ change only in
 * ok(), once everything has passed.
 */
#include "sequence/sequence_dialog.h"

#include <cmath>

#include "core/number_text.h"

namespace sequence {

namespace {

constexpr std::size_t summaryWidth = 58; // characters the summary's frame shows on a line

std::string Seconds(double s) {
    return PointGeneral(s, 6);
}

// The summary's frame does not wrap its text: each paragraph broken at the last space before
// `width` characters (a word longer than that stands on a line of its own).
std::string Wrapped(const std::string& text, std::size_t width) {
    std::string out;
    std::size_t lineStart = 0;
    for (std::size_t k = 0; k < text.size(); ++k) {
        out += text[k];
        if (text[k] == '\n') {
            lineStart = out.size();
        } else if (out.size() - lineStart > width) {
            // The character just added counts too: a space right after `width` characters becomes
            // the break itself. A space before lineStart belongs to an earlier line, so an
            // overlong word runs on until the next space.
            const auto space = out.find_last_of(' ', out.size() - 1);
            if (space != std::string::npos && space >= lineStart) {
                out[space] = '\n';
                lineStart = space + 1;
            }
        }
    }
    return out;
}

std::string Duration(double seconds) {
    // Rounded before it is split, so the seconds never read 60: 59.6 gives "1 min 0 s".
    const long long whole = std::llround(seconds);
    if (whole < 60)
        return std::to_string(whole) + " s";
    return std::to_string(whole / 60) + " min " + std::to_string(whole % 60) + " s";
}

} // namespace

void SequenceDialog::setup(DialogHost& host) {
    host.setText(intervalEdit, Seconds(plan_.interval));
    host.setText(replicatesEdit, std::to_string(plan_.replicates));
    host.setText(rinseEdit, Seconds(plan_.rinse));
    host.setText(delayEdit, Seconds(plan_.startDelay));
    host.setText(loopEdit, Seconds(plan_.loopSeconds));
    host.setChecked(atEndCheck, results_.enabled);
    host.setText(patternEdit, results_.namePattern);
    host.setChecked(printRadio, !results_.pdf);
    host.setChecked(pdfRadio, results_.pdf);
    // Called after the controls are filled, since both calls read the controls and not the
    // members.
    EnableResults(host);
    ShowSummary(host);
}

void SequenceDialog::EnableResults(DialogHost& host) {
    const bool on = host.isChecked(atEndCheck);
    for (int id : {patternEdit, printRadio, pdfRadio})
        host.enable(id, on);
}

// On false, badEdit and why are set but plan and results may be half filled, so the caller must
// drop them.
bool SequenceDialog::Read(const DialogHost& host, SequencePlan& plan, ResultsAtEnd& results,
                          int& badEdit, std::string& why) const {
    // The rows and afterPeak have no control here and carry over from plan_; the other figures are
    // replaced below.
    plan = plan_;
    const struct {
        int id;
        double* value;
        const char* what;
    } figures[] = {{intervalEdit, &plan.interval, "injection interval"},
                   {rinseEdit, &plan.rinse, "rinse time"},
                   {delayEdit, &plan.startDelay, "start delay"},
                   {loopEdit, &plan.loopSeconds, "loop time"}};
    for (const auto& f : figures) {
        const auto value = ReadPointNumber(host.text(f.id));
        if (!value) {
            badEdit = f.id;
            why = std::string("The ") + f.what + " is not a number of seconds.";
            return false;
        }
        *f.value = *value;
    }
    const auto count = ReadPointNumber(host.text(replicatesEdit));
    if (!count || *count != std::floor(*count)) {
        badEdit = replicatesEdit;
        why = "The replicate injections per row are a whole number.";
        return false;
    }
    // Capped before the cast, because a count too large for int has no defined conversion. 1000 is
    // still above the limit of 20, so Problem() refuses it.
    plan.replicates = *count > 1000 ? 1000 : static_cast<int>(*count);
    // An interval under 1 s skips this test so that the interval gets the blame: with rows in the
    // list, 0.5 s and a loop time of 2 s, Problem() below names the interval and not the loop
    // time.
    if (plan.interval >= 1 && !(plan.loopSeconds > 0 && plan.loopSeconds < plan.interval)) {
        badEdit = loopEdit;
        why = "The loop time must be above 0 s and shorter than the injection interval: the "
              "valve must be back at load before the next injection.";
        return false;
    }
    if (auto problem = plan.Problem()) {
        badEdit = plan.interval < 1                             ? intervalEdit
                  : plan.replicates < 1 || plan.replicates > 20 ? replicatesEdit
                                                                : rinseEdit;
        why = *problem;
        return false;
    }
    results.enabled = host.isChecked(atEndCheck);
    results.namePattern = host.text(patternEdit);
    results.pdf = host.isChecked(pdfRadio);
    // The name is judged as expanded, since the tokens' text becomes part of it. With the box
    // unchecked the pattern goes untested, so a bad one does not block OK.
    if (results.enabled) {
        if (auto problem = UnsafeNameProblem(ExpandNamePattern(results.namePattern, now_))) {
            badEdit = patternEdit;
            why = "The name pattern cannot be used: " + *problem;
            return false;
        }
    }
    return true;
}

// For 3 rows, 2 replicates, interval 30, start delay 5 and no rinse, the sixth injection is due at
// 5 + 5 * 30 = 155 s; one interval more gives "3 rows, 6 injections; ends within 3 min 5 s."
void SequenceDialog::ShowSummary(DialogHost& host) {
    int bad = 0;
    std::string why;
    SequencePlan plan;
    ResultsAtEnd results;
    if (!Read(host, plan, results, bad, why)) {
        host.setText(summary, Wrapped(why, summaryWidth));
        return;
    }
    // The latest end ("within"): the run ends earlier once the last peak is back at the
    // baseline.
    std::string text = std::to_string(plan.rows.size()) + " rows, " +
                       std::to_string(plan.injectionCount()) + " injections; ends within " +
                       Duration(plan.EndsAt()) + ".";
    if (results.enabled)
        text += "\nSaved as " + ExpandNamePattern(results.namePattern, now_) + ".fia, " +
                (results.pdf ? "its quantification page written as PDF."
                             : "its quantification page printed.");
    host.setText(summary, Wrapped(text, summaryWidth));
}

void SequenceDialog::command(DialogHost& host, int id, Notification notification) {
    if (notification == Notification::Changed &&
        (id == intervalEdit || id == replicatesEdit || id == rinseEdit || id == delayEdit ||
         id == loopEdit || id == patternEdit)) {
        ShowSummary(host);
        return;
    }
    if (notification == Notification::Clicked &&
        (id == atEndCheck || id == printRadio || id == pdfRadio)) {
        EnableResults(host);
        ShowSummary(host);
        return;
    }
    Dialog::command(host, id, notification);
}

bool SequenceDialog::ok(DialogHost& host) {
    int bad = 0;
    std::string why;
    SequencePlan plan;
    ResultsAtEnd results;
    if (!Read(host, plan, results, bad, why)) {
        host.messageBox(why, "Sequence", MessageIcon::Exclamation, MessageButtons::Ok);
        host.setFocus(bad);
        return false;
    }
    plan_ = plan;
    results_ = results;
    return true;
}

} // namespace sequence
