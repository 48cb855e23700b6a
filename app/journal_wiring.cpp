// The run journal hung on the run: it hears every sample and the run's start, pause and
// stop; the document tells it when the data are saved or cleared (DataSavedOrCleared), which
// ends the journal only once the run has ended. At start-up a journal that a program left
// behind is offered back.
#include "app/main_window.h"
#include "app/status_strip.h"
#include "framework/command_ids.h"

namespace {

std::string RestoreQuestion(const JournalContents& run) {
    const std::string date = run.parameters.dateText.str();
    const std::string time = run.parameters.timeText.str();
    return "The run of " + date + " " + time + " with " + std::to_string(run.points.size()) +
           " points was not saved. Restore it?";
}

} // namespace

void MainWindow::ConnectJournal() {
    acquisition.AddSampleListener([this](const DataPoint& point) {
        ReportJournalProblem(journal.Append(point, settings.parameters()));
    });
    acquisition.AddRunListener([this](Acquisition::RunEvent event) {
        if (event == Acquisition::RunEvent::Started) {
            journalProblemShown_ = false;
            savedDuringRun_.reset();
            ReportJournalProblem(journal.Start(settings.parameters()));
            quantification.KeepUnsavedWith(journal.path());
        } else {
            ReportJournalProblem(journal.Sync()); // Pause and Stop: all of it on disk
            // Saved during the run, and nothing measured since: the file holds it all.
            if (event == Acquisition::RunEvent::Stopped && savedDuringRun_ &&
                *savedDuringRun_ == document.points().pointCount()) {
                savedDuringRun_.reset();
                journal.Discard();
                quantification.ForgetUnsaved();
            }
        }
    });
}

void MainWindow::DataSavedOrCleared() {
    // A Save while the run measures or is paused ends nothing: the points after it are the
    // run's too, so the journal goes on holding the run from its start, and a crash after the
    // Save still gives every point back. It goes when the data are saved or dropped with the
    // run ended.
    if (acquisition.runState == RunState::Running || acquisition.runState == RunState::Paused) {
        savedDuringRun_ = document.points().pointCount();
        return;
    }
    savedDuringRun_.reset();
    journal.Discard();
    quantification.ForgetUnsaved();
}

void MainWindow::ReportJournalProblem(const std::optional<FileError>& problem) {
    // Once a run: the run goes on, only its protection against a crash has ended.
    if (!problem || journalProblemShown_)
        return;
    journalProblemShown_ = true;
    ShowNotice("The run journal " + problem->path + " cannot be written: " + problem->reason +
               ". The run goes on, unprotected against a crash.");
}

void MainWindow::ShowNotice(const std::string& text) {
    if (!noticeFieldMade_) {
        host_.createStatic(status::Notice, noticeFieldRect, "");
        noticeFieldMade_ = true;
        ShowInstrument(); // gives way to the notice, in its tooltip
    }
    host_.setControlText(status::Notice, text);
    host_.setControlToolTip(status::Notice, text);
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
