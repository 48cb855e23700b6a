#pragma once
// The main window: the one object that owns every long-lived piece of the program's state
// (settings, methods, calibration, the run, the points, the graph and mouse state, the
// document state) and receives every command, button click and window message through its
// dispatch table.
//
// It is plain C++: it reaches the window system only through WindowHost and the modules only
// through Instruments, so a test runs it on a scripted host and the recording modules.
//
// The handlers are member functions, each in the file of the subsystem it belongs to
// (measurement/ for Run/Pause/Stop, graph/ for the drawing, datafile/ for the File commands,
// ...). A handler uses the fields below and other handlers, never another subsystem's
// private helpers, so each can be written and replaced on its own.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "calibration/calibration_table.h"
#include "core/real6.h"
#include "core/text.h"
#include "core/units.h"
#include "datafile/point_collection.h"
#include "framework/draw_context.h"
#include "framework/events.h"
#include "framework/window_host.h"
#include "instrument/modules.h"
#include "settings/records.h"

enum class RunState : std::uint8_t { Idle = 0, Running = 1, Standby = 2, Paused = 3 };

// A pen as the window keeps it between drawings: the curve pen lives as long as the window.
struct PenSpec {
    PenStyle style = PenStyle::Solid;
    int width = 1;
    Color color;
};

// The plot area in client pixels, 16-bit as the window system's rectangles were.
struct PlotRect {
    std::int16_t left = 0, top = 0, right = 0, bottom = 0;
};

// The strip of a one-pixel line drawn by inversion (the right-button zero line).
struct MarkRect {
    std::int16_t left = 0, top = 0, right = 0, bottom = 0;
};

class MainWindow : public WindowClient {
public:
    // The program's title: the window caption, the message box caption, and the holder name
    // it writes into the modules it claims.
    static constexpr const char* title = "Velmora";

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
    int ShowMessage(int code);

    // The handlers of the dispatch table are virtual so that a test can watch which one an
    // event reaches; nothing else overrides them.
    // ---- Shell handlers (app/) ----
    virtual void Exit();                        // cm 109 and closing by the system
    virtual void SetElectrodes(int electrodes); // cm 401..403
    virtual void ToggleElectrodeOffOnPause();   // cm 404
    virtual void ToggleStopAtMaxTime();         // cm 405
    virtual void HelpIndex();                   // cm 701
    virtual void About();                       // cm 703
    virtual void WriteConfig();                 // cm 108

    // ---- Module check and ADC input (modules/) ----
    virtual void ModuleInfo(); // cm 702
    virtual void AdcSetup();   // cm 603

    // ---- Run control and sampling (measurement/) ----
    virtual void Run();   // id 201
    virtual void Pause(); // id 202
    virtual void Stop();  // id 203; also at exit, New, Open and at the run's limits
    bool ClaimModules();
    void ReleaseModules();
    void SetUpHardware();
    void ComputePotentialSetting();
    std::int32_t AveragingWindowForMeasuring() const;
    virtual void SamplingStep(); // wm timer

    // ---- Graph (graph/) ----
    void DrawGraphFrame();
    void Paint(DrawContext& dc);
    void Redraw();
    void PlotPoint(DrawContext& dc, double time, double current);
    virtual void WindowSized(int width, int height); // wm size
    virtual void WindowActivated(Activation kind);   // wm activate
    virtual void LeftButtonDown(const Event& e);     // wm left button down
    virtual void LeftButtonDoubleClick(const Event& e);
    virtual void RightButtonDown(const Event& e);
    virtual void MouseMove(const Event& e);
    virtual void RightButtonUp(const Event& e);
    virtual void GraphSetupCommand(); // cm 604

    // ---- Data file (datafile/) ----
    virtual void NewData();        // cm 101
    virtual void OpenData();       // cm 102
    virtual void SaveData();       // cm 103
    virtual void SaveDataAs();     // cm 104
    virtual bool ConfirmDiscard(); // Yes/No: true, Cancel: false
    // At exit: asks whether to write methods and settings that differ from quentaro.ini;
    // false when the program is to stay (Cancel, or the write failed).
    bool ConfirmConfigKept();
    void ClearData();

    // ---- Settings (settings/) ----
    virtual void ParametersDialog();      // id 204
    virtual void DescriptionDialog();     // id 205
    virtual void TimeAxisDialog();        // cm 301
    virtual void CurrentAxisDialog();     // cm 302
    virtual void PotentialDialog();       // cm 303
    virtual void CurrentShiftDialog();    // cm 304
    virtual void DampingDialog();         // cm 305
    virtual void PeriodDialog();          // cm 306
    virtual void InsertMethod();          // cm 501
    virtual void DeleteMethod();          // cm 502
    virtual void ChooseMethod(int index); // cm 519 - index
    void RebuildMethodsMenu();

    // ---- Calibration (calibration/) ----
    virtual void PotentialCalibration(); // cm 601
    virtual void CurrentCalibration();   // cm 602

    // ---- Printing and report (printing/, analysis/) ----
    virtual void PageSetup();  // cm 105
    virtual void PrintGraph(); // cm 106
    virtual void ShowReport(); // cm 107

    // ================= State =================
    // Settings (the configuration file's image and the working copies).
    ConfigRecord configImage;
    ParameterRecord workingParameters;
    OptionsRecord workingOptions;
    CalibrationTable calibration;
    // Derived from the working texts; a text that does not parse leaves its value alone.
    AxisRange timeAxis;
    AxisRange currentAxis;
    Real6 potentialValue; // volts

    // The run.
    RunState runState = RunState::Idle;
    Real6 runStartTime;               // seconds on the millisecond clock at the run's time zero
    Real6 elapsedTime;                // seconds since time zero of the latest sampling step
    Real6 pauseTime;                  // seconds on the millisecond clock at the last Pause of a run
    Real6 lastCurrent;                // amperes of the latest step, without the current shift
    std::int32_t averagingWindow = 0; // milliseconds of averaging per sampling step
    std::uint8_t dacRange = 0;        // analog-output range carrying the potential
    std::uint16_t dacCode = 0;        // its code for the calibrated potential
    std::uint8_t currentRange = 0;    // NORB current range
    std::uint8_t timerChannel = 0;    // claimed timer channel, 0 = none
    std::unique_ptr<DrawContext> runDC; // held from Run to Stop for live drawing

    // The samples of the current measurement.
    PointCollection points{PointCollection::runLimit, 0};
    // The pen of the measured curve on screen; empty once the window is gone.
    std::optional<PenSpec> curvePen;

    // The data file.
    std::uint8_t dataNotSaved = 0;    // 1 from a run's start until its data are saved or dropped
    std::uint8_t noFileName = 1;      // 1 while the data have no file name
    FixedText<80> documentName;       // the data file's name without its folder
    std::int32_t openFormatIndex = 1; // file type chosen last in the open dialog
    std::int32_t saveFormatIndex = 1; // 1 = data file, 2 = text file
    // The directory current at construction; quentaro.ini is written there. Kept whole:
    // a cut-off path would send the configuration into another directory.
    std::string startDirectory;

    // The print dialog's settings, kept from one print to the next.
    PrintRequest printRequest;

    // The graph.
    PlotRect plotRect;
    Real6 xScale; // pixels per second
    Real6 yScale; // pixels per ampere
    bool penUp = true;

    // The mouse on the graph.
    std::int16_t cursorX = -1; // x of the cursor line, -1 when none
    bool markerSet = false;
    std::int16_t markerIndex = 0;
    std::int16_t secondIndex = 0;
    MarkRect markRect;
    bool bandShown = false;
    bool zoomed = false;
    FixedText<21> savedTimeTexts[2]; // timeAxisLower and timeAxisUpper before the first zoom
    FixedText<21> zoomLowerText;
    FixedText<21> zoomUpperText;

private:
    void CreateControls();
    void LoadStartupFiles(const std::string& directory);
    void DeriveAxes();
    void BuildDispatchTable();
    void PrepareMenu();
    void ReportFileProblem(const std::string& message);

    // The data file's steps (datafile/file_commands.cpp). A save ends one of three ways, and
    // the unsaved-data question must tell a cancelled dialog (go on) from a failed write
    // (keep the run).
    enum class SaveOutcome { Saved, Cancelled, Failed };
    SaveOutcome SaveCurrentData();  // SaveData, with how it ended
    SaveOutcome SaveDataAsChosen(); // SaveDataAs, with how it ended
    SaveOutcome WriteDataFile();    // the data to documentName in the current directory
    SaveOutcome ExportText(const FileDialogResult& chosen);
    void LoadDataFile(); // the file documentName of the current directory
    bool RoomToWrite(const std::string& directory, std::uint64_t bytes);
    bool EnterChosenFolder(const FileDialogResult& chosen);
    void RememberDirectory(const std::string& directory);

    WindowHost& host_;
    Instruments& instruments_;
    DispatchTable dispatchTable_;
};
