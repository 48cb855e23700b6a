// The run journal beside the window: the document tells it when the data are saved or cleared
// (DataSavedOrCleared; its policy is datafile::JournalFollower's, hung on the run in
// run_followers.cpp), its notices go to the status strip, and at start-up a journal that a
// program left behind is offered back.
#include "app/main_window.h"
#include "framework/command_ids.h"

namespace {

std::string RestoreQuestion(const JournalContents& run) {
    const std::string date = run.parameters.dateText.str();
    const std::string time = run.parameters.timeText.str();
    return "The run of " + date + " " + time + " with " + std::to_string(run.points.size()) +
           " points was not saved. Restore it?";
}

} // namespace

void MainWindow::DataSavedOrCleared() {
    const RunState state = acquisition.state();
    journalFollower.DataSavedOrCleared(state == RunState::Running || state == RunState::Paused);
}

void MainWindow::ShowNotice(const std::string& text) {
    status.ShowNotice(text);
    host_.showNote(text, title, MessageIcon::Exclamation);
}

void MainWindow::OfferJournalledRun() {
    std::vector<RunJournal::Orphan> orphans =
        RunJournal::FindOrphanJournals(settings.startDirectory());
    bool restored = false;
    for (RunJournal::Orphan& orphan : orphans) {
        if (restored) { // one run in the window; the others wait for a later start
            RunJournal::ReleaseOrphan(orphan, false);
            continue;
        }
        if (host_.messageBox(RestoreQuestion(orphan.contents), title, MessageIcon::Question,
                             MessageButtons::YesNo) != IDYES) {
            quantification.RemoveUnsaved(orphan.path);
            RunJournal::ReleaseOrphan(orphan, true); // knowingly discarded
            continue;
        }
        fileCommands.RestoreRun(orphan.contents.parameters, orphan.contents.points);
        const std::vector<datafile::Injection> injections = orphan.contents.injections;
        // Still unsaved: the journal keeps protecting the run until it is saved.
        journal.Adopt(orphan);
        quantification.RestoreUnsaved(journal.path());
        // A sequence's injections come back with its points; a Save puts them beside the data.
        if (!injections.empty())
            quantification.injections = injections;
        restored = true;
    }
}
