#pragma once
// The main window: the one object that owns every long-lived piece of the program's state,
// through the objects of the subsystems that the state belongs to (the settings, the
// calibration table, the document, the graph, the run, the print settings), and receives
// every command, button click and window message through its dispatch table.
//
// It is plain C++: it reaches the window system only through WindowHost and the modules only
// through Instruments, so a test runs it on a scripted host and the recording modules.
//
// The handlers route each event to the subsystem that owns it; the subsystems reach each
// other only through the follow-up interfaces the window implements here, so no feature folder
// knows the window.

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
#include "instrument/modules.h"
#include "measurement/acquisition.h"
#include "printing/print_commands.h"
#include "quantification/quantification_commands.h"
#include "settings/settings.h"
#include "settings/settings_commands.h"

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
    void dispatch(const Event& event) override { dispatchTable_.dispatch(event); }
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

    // The handlers of the dispatch table are virtual so that a test can watch which one an
    // event reaches; nothing else overrides them. Each hands the event to its subsystem.
    // ---- Shell handlers (app/) ----
    virtual void Exit();      // cm 109 and closing by the system
    virtual void HelpIndex(); // cm 701
    virtual void About();     // cm 703

    // ---- Module check and ADC input (modules/) ----
    virtual void ModuleInfo();      // cm 702
    virtual void AdcSetup();        // cm 603
    virtual void InstrumentSetup(); // cm 605
    // The drivers and the kept choice behind "Setup > Instrument..."; without them the
    // command does nothing. The selection outlives the window.
    void setInstrumentSelection(InstrumentSelection* selection) {
        instrumentSelection_ = selection;
        ShowInstrument();
    }
    // The instrument in use in the status strip.
    void ShowInstrument();

    // ---- Run control and sampling (measurement/) ----
    virtual void Run();          // id 201
    virtual void Pause();        // id 202
    void Stop() override;        // id 203; also at exit, New, Open and at the run's limits
    virtual void SamplingStep(); // wm timer

    // ---- Graph (graph/) ----
    void Paint(DrawContext& dc) { graph.Paint(dc); }
    void Redraw() override;
    virtual void WindowSized(int width, int height); // wm size
    virtual void WindowActivated(Activation kind);   // wm activate
    virtual void LeftButtonDown(const Event& e);     // wm left button down
    virtual void LeftButtonDoubleClick(const Event& e);
    virtual void RightButtonDown(const Event& e);
    virtual void MouseMove(const Event& e);
    virtual void RightButtonUp(const Event& e);
    virtual void GraphSetupCommand(); // cm 604

    // ---- Data file (datafile/) ----
    virtual void NewData();         // cm 101
    virtual void OpenData();        // cm 102
    virtual void SaveData();        // cm 103
    virtual void SaveDataAs();      // cm 104
    bool ConfirmDiscard() override; // Yes/No: true, Cancel: false

    // ---- Settings (settings/) ----
    virtual void ParametersDialog();            // id 204
    virtual void DescriptionDialog();           // id 205
    virtual void TimeAxisDialog();              // cm 301
    virtual void CurrentAxisDialog();           // cm 302
    virtual void PotentialDialog();             // cm 303
    virtual void CurrentShiftDialog();          // cm 304
    virtual void DampingDialog();               // cm 305
    virtual void PeriodDialog();                // cm 306
    virtual void InsertMethod();                // cm 501
    virtual void DeleteMethod();                // cm 502
    virtual void ChooseMethod(int index);       // cm 519 - index
    virtual void SetElectrodes(int electrodes); // cm 401..403
    virtual void ToggleElectrodeOffOnPause();   // cm 404
    virtual void ToggleStopAtMaxTime();         // cm 405
    virtual void WriteConfig();                 // cm 108

    // ---- Calibration (calibration/) ----
    virtual void PotentialCalibration(); // cm 601
    virtual void CurrentCalibration();   // cm 602

    // ---- Printing and report (printing/, analysis/) ----
    virtual void PageSetup();  // cm 105
    virtual void PrintGraph(); // cm 106
    virtual void ShowReport(); // cm 107

    // ---- Quantification (quantification/) ----
    virtual void ShowQuantification(); // cm 206
    // ---- Beside the original commands ----
    virtual void PeakTableCommand();     // cm 207
    virtual void ToggleScrollTimeAxis(); // cm 406
    virtual void TogglePeakMarkers();    // cm 407
    // The program's own settings (velmora.ini) for the options added to the graph; without
    // them the options are off and last as long as the window.
    void setProgramSettings(ProgramSettings* settings) {
        graph.UseProgramSettings(settings);
        quantification.UseProgramSettings(settings);
    }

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
    void OfferJournalledRun();
    // What the program says on its own while it works: into the status strip and a note
    // that waits for no one, so that a run goes on measuring (a modal box would hold the
    // sampling step until the operator came back).
    void ShowNotice(const std::string& text);
    void ReleaseModules() override { acquisition.ReleaseModules(); }
    void DataOpened() override { quantification.DataOpened(); }
    void DataSaved() override { quantification.DataSaved(); }
    calibration::CalibrationPlace CalibrationPlaceHere();

    WindowHost& host_;
    Instruments& instruments_;
    InstrumentSelection* instrumentSelection_ = nullptr;
    DispatchTable dispatchTable_;
};
