#pragma once
// The main window: the one object that owns every long-lived piece of the program's state,
// through the objects of the subsystems that the state belongs to (the settings, the
// calibration table, the document, the graph, the run, the print settings), and receives
// every command, button click and window message through its dispatch table.
//
// It is plain C++: it reaches the window system only through WindowHost and the modules only
// through Instruments, so a test runs it on a scripted host and the recording modules.
//
// Each row of the dispatch table names the subsystem's function that carries the event out;
// the subsystems reach each other only through the follow-up interfaces the window
// implements here, so no feature folder knows the window.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "analysis/live_peak_table.h"
#include "app/status_strip_owner.h"
#include "calibration/calibration_commands.h"
#include "calibration/calibration_table.h"
#include "datafile/document.h"
#include "datafile/file_commands.h"
#include "datafile/journal_follower.h"
#include "datafile/run_journal.h"
#include "framework/events.h"
#include "framework/messages.h"
#include "framework/window_host.h"
#include "graph/window_graph.h"
#include "history/recorder.h"
#include "instrument/modules.h"
#include "measurement/acquisition.h"
#include "printing/print_commands.h"
#include "quantification/quantification_commands.h"
#include "sequence/sequence_choices.h"
#include "sequence/sequence_engine.h"
#include "settings/settings.h"
#include "settings/settings_commands.h"

class InjectorSelection;
class InstrumentSelection;

class MainWindow : public WindowClient,
                   private settings::SettingsFollowUp,
                   private datafile::DocumentFollowUp,
                   private calibration::CalibrationFollowUp,
                   private RunQuestions {
public:
    // A run measures now (not paused, not in standby): what the program says on its own
    // then goes into notes that stop nothing.
    bool Measuring() const;
    // The program's title: the window caption, the message box caption, and the holder name
    // it writes into the modules it claims.
    static constexpr const char* title = programTitle;

    // Construction reads quentaro.ini and norb.cal from startDirectory, which must be the
    // current directory at this moment (the program's files are addressed by bare name).
    MainWindow(WindowHost& host, Instruments& instruments, std::string startDirectory);
    ~MainWindow() override;

    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // Once the window and its controls exist.
    void SetupWindow();

    // WindowClient
    void dispatch(const Event& event) override {
        dispatchTable_.dispatch(event);
        SayHistoryProblem();
        status.ShowHistoryWaiting(HistoryWaitingText());
    }
    void paint(DrawContext& dc) override { Paint(dc); }
    void closeRequested() override { Exit(); }

    const DispatchTable& dispatchTable() const { return dispatchTable_; }
    WindowHost& host() { return host_; }
    Instruments& instruments() { return instruments_; }

    // The central message routine: the box of the code (caption "Velmora") and the button
    // pressed, or 0 without any box for a code outside 1..10.
    int ShowMessage(int code, const std::string& detail = {}) {
        return ::ShowMessage(host_, code, detail);
    }

    // ---- The window's own ----
    // The drivers and the kept choice behind "Setup > Instrument..."; without them the
    // command does nothing. The selection outlives the window.
    void setInstrumentSelection(InstrumentSelection* selection) {
        instrumentSelection_ = selection;
        ShowInstrument();
    }
    // The valve behind "Setup > Injector..." and the sequence; without it the command does
    // nothing. The selection outlives the window.
    void setInjectorSelection(InjectorSelection* selection) { injectorSelection_ = selection; }
    // The sequence of the run (Work > Sequence), or of the last run; none for a run of its own.
    const sequence::SequenceEngine* sequenceEngine() const { return sequence_.get(); }
    // The instrument in use in the status strip.
    void ShowInstrument();
    void Paint(DrawContext& dc) { graph.Paint(dc); }
    // The program's own settings (velmora.ini) for the options added to the graph; without
    // them the options are off and last as long as the window.
    void setProgramSettings(ProgramSettings* settings) {
        programSettings_ = settings;
        graph.UseProgramSettings(settings);
        quantification.UseProgramSettings(settings);
    }
    // The run history the program records into (app/history_wiring.cpp); without one nothing
    // is recorded. It outlives the window.
    void setHistory(history::Recorder* recorder);
    history::Recorder* history() { return history_; }
    // For the status strip: how many records wait for the laboratory's server, as a text
    // ("" when none wait or there is no history); not shown anywhere yet.
    std::string HistoryWaitingText() const;
    // Also the follow-ups of the subsystems (below): Stop ends the run (id 203 and at exit,
    // New, Open and the run's limits), Redraw draws the graph, ConfirmDiscard asks the
    // unsaved-data question (Yes/No: true, Cancel: false).
    void Stop() override;
    void Redraw() override;
    bool ConfirmDiscard() override;

    // ================= The subsystems =================
    // Declared in the order they are made: each is handed the ones above it.
    Settings settings;
    CalibrationTable calibration;
    Document document;
    // The one writer of the status strip's fields.
    StatusStrip status;
    settings::SettingsCommands settingsCommands;
    WindowGraph graph;
    datafile::FileCommands fileCommands;
    Acquisition acquisition;
    printing::PrintCommands printing;
    quantification::QuantificationCommands quantification;
    analysis::LivePeakTable peakTable;
    // Every sample of a run until its data are saved or discarded; offered back at the next
    // start after a crash.
    RunJournal journal;
    // The journal's policy: what of the run it holds, and when it goes.
    datafile::JournalFollower journalFollower;

private:
    void CreateControls();
    void LoadStartupFiles(const std::string& directory);
    void BuildDispatchTable();
    void PrepareMenu();

    // The commands that are the window's own, or whose work joins several subsystems; every
    // other row of the table (dispatch_table.cpp) names its owner's function itself.
    void Exit();                         // cm 109 and closing by the system
    void HelpIndex();                    // cm 701 (shell_commands.cpp)
    void About();                        // cm 703 (shell_commands.cpp)
    void InsertMethod();                 // cm 501: its item grey during a run
    void CurrentCalibration();           // cm 602: with the ADC input of the options
    void AdcSetup();                     // cm 603: the options' ADC input
    void InstrumentSetup();              // cm 605: only outside a run
    void LeftButtonDown(const Event& e); // wm left button down: no cursor during a run
    void ShowReport();                   // cm 107, then the peak table
    void ShowQuantification();           // cm 206, then the graph and the peak table
    void ShowHistory();                  // cm 208 (history_wiring.cpp)
    void RunSequence();                  // cm 209 (app/sequence_wiring.cpp)
    void InjectorSetup();                // cm 606: the last sequence lets its valve go first

    // The follow-up work the subsystems hand back to the window.
    void CurrentAxisChanged() override { acquisition.CurrentAxisChanged(); }
    void PotentialChanged() override { acquisition.PotentialChanged(); }
    void DampingChanged() override { acquisition.DampingChanged(); }
    void PeriodChanged() override { acquisition.PeriodChanged(); }
    bool PotentialWithinReach(double volts) override {
        return acquisition.PotentialWithinReach(volts);
    }
    bool ClaimModules() override { return acquisition.ClaimModules(); }
    // Everything that follows the run, hung on it in the order it hears each announcement
    // (app/run_followers.cpp).
    void FollowTheRun();
    // The run journal (app/journal_wiring.cpp): the document's word that its data are saved
    // or cleared, and at start-up the offer of a run a program left behind.
    void DataSavedOrCleared() override;
    // The sequence's wiring to the run (app/sequence_wiring.cpp): the engine hears the run's
    // samples and end; its injections go to the quantification as they are made.
    void ConnectSequence();
    void FollowSequence(double runSeconds, double amperes);
    sequence::SequencePlan sequencePlan_;    // the dialog's figures, kept for the next time
    sequence::ResultsAtEnd sequenceResults_; // and what is done at the end (sequence_results.cpp)
    void ReportAtEnd();
    ProgramSettings* programSettings_ = nullptr; // velmora.ini, where the dialog's choices stay
    std::unique_ptr<sequence::SequenceEngine> sequence_;
    bool startingSequence_ = false;
    void OfferJournalledRun();
    // What the program says on its own while it works: into the status strip and a note
    // that waits for no one, so that a run goes on measuring (a modal box would hold the
    // sampling step until the operator came back).
    void ShowNotice(const std::string& text);
    void ReleaseModules() override { acquisition.ReleaseModules(); }
    void DataOpened() override { quantification.DataOpened(); }
    void DataSaved() override;
    // The history's hooks (app/history_wiring.cpp): the run saved (with its quantification),
    // quantified after it was saved, a calibration saved, a Config write, a failure said.
    void RecordRun(const std::string& action);
    void RecordQuantification();
    void CalibrationSaved(const std::string& path, const CalibrationTable& before,
                          const CalibrationTable& after) override;
    void ConfigWritten(const std::string& path, const ConfigRecord& before,
                       const ConfigRecord& after) override;
    void SayHistoryProblem();
    history::Recorder* history_ = nullptr;
    std::string recordedQuantification_; // the data file and results recorded last
    calibration::CalibrationPlace CalibrationPlaceHere();

    WindowHost& host_;
    Instruments& instruments_;
    InstrumentSelection* instrumentSelection_ = nullptr;
    InjectorSelection* injectorSelection_ = nullptr;
    DispatchTable dispatchTable_;
};
