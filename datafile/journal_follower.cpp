/*
 * Passes each stage of a run on to the journal and decides when the journal may go. Every write
 * result goes through Report, which tells the first failure of a run and then stays quiet until
 * RunStarted clears the flag. DataSavedOrCleared leaves a point count for RunStopped, which
 * compares it with the final one.
 */
#include "datafile/journal_follower.h"

namespace datafile {

void JournalFollower::RunStarted() {
    problemShown_ = false;
    savedDuringRun_.reset();
    Report(journal_.Start(s_.parameters()));
    if (hooks_.kept)
        hooks_.kept(journal_.path());
}

void JournalFollower::SampleRecorded(const DataPoint& point) {
    Report(journal_.Append(point, s_.parameters()));
}

void JournalFollower::InjectionMade(const Injection& injection) {
    Report(journal_.AppendInjection(injection));
}

void JournalFollower::RunPaused() {
    Report(journal_.Sync()); // all of it on disk
}

void JournalFollower::RunStopped() {
    Report(journal_.Sync());
    // Saved during the run, and nothing measured since: the file holds it all.
    if (savedDuringRun_ && *savedDuringRun_ == d_.points().pointCount())
        Forget();
}

void JournalFollower::DataSavedOrCleared(bool runGoingOn) {
    if (runGoingOn) {
        // Saved at 120 points and stopped at 120, the journal goes; stopped at 121, it stays.
        savedDuringRun_ = d_.points().pointCount();
        return;
    }
    Forget();
}

void JournalFollower::Forget() {
    savedDuringRun_.reset();
    journal_.Discard();
    if (hooks_.forgotten)
        hooks_.forgotten();
}

void JournalFollower::Report(const std::optional<FileError>& problem) {
    if (!problem || problemShown_)
        return;
    problemShown_ = true;
    if (hooks_.notice)
        hooks_.notice("The run journal " + problem->path + " cannot be written: " +
                      problem->reason + ". The run goes on, unprotected against a crash.");
}

} // namespace datafile
