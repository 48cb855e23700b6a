#pragma once
// The run journal following the run: a new run starts a journal, every recorded sample goes
// into it, Pause and Stop sync it, and it goes once the run's data are saved or dropped with
// the run ended. A Save while the run measures or is paused ends nothing: the points after it
// are the run's too, so the journal goes on holding the run from its start, and a crash after
// the Save still gives every point back; a run that then stops with nothing measured since
// the Save is all in the file, and its journal goes at the Stop.
//
// A journal that cannot be written is said once a run: the run goes on, only its protection
// against a crash has ended.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "core/data_point.h"
#include "datafile/document.h"
#include "datafile/run_journal.h"
#include "settings/settings.h"

namespace datafile {

class JournalFollower {
public:
    // What the journal's moments mean to the rest of the window.
    struct Hooks {
        std::function<void(const std::string& text)> notice; // said, and the run goes on
        std::function<void(const std::string& path)> kept;   // a new run's journal is there
        std::function<void()> forgotten; // the journal is gone with the data it protected
    };

    JournalFollower(RunJournal& journal, const Document& document, const Settings& settings)
        : journal_(journal), d_(document), s_(settings) {}
    void UseHooks(Hooks hooks) { hooks_ = std::move(hooks); }

    void RunStarted();
    void SampleRecorded(const DataPoint& point);
    // An injection a sequence made: kept with the run, restored with it after a crash.
    void InjectionMade(const Injection& injection);
    void RunPaused();
    void RunStopped();
    // The data were saved, or cleared after the unsaved-data question. runGoingOn: the run
    // measures or is paused.
    void DataSavedOrCleared(bool runGoingOn);

private:
    void Report(const std::optional<FileError>& problem);
    void Forget();

    RunJournal& journal_;
    const Document& d_;
    const Settings& s_;
    Hooks hooks_;
    std::optional<std::size_t> savedDuringRun_; // the point count at a Save during the run
    bool problemShown_ = false;
};

} // namespace datafile
