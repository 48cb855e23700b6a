#include "app/main_window.h"

#include <algorithm>

#include "app/command_ids.h"
#include "app/status_strip.h"
#include "core/file_io.h"
#include "settings/config_file.h"

MainWindow::MainWindow(WindowHost& host, Instruments& instruments, std::string startDir)
    : host_(host), instruments_(instruments) {
    // The window's caption; the menu bar "MENU_1" is the host's from the start, and the
    // window always receives double clicks (the graph zooms on them). The empty point
    // collection exists already (a member, capacity for a whole run, never growing).
    host_.setCaption(title);
    CreateControls();
    // The configuration first: the calibration file is read after it, and the axes are
    // derived from the working texts the configuration brought.
    LoadStartupFiles(startDir);
    DeriveAxes();
    // The data file needs no registration of its item types: its reader knows them by tag.
    startDirectory = std::move(startDir);
    BuildDispatchTable();
}

MainWindow::~MainWindow() = default;

void MainWindow::CreateControls() {
    for (const auto& field : statusFieldLayout) {
        host_.createFrame(field.frame);
        host_.createStatic(field.id, field.text, "");
    }
    for (const auto& button : toolButtonLayout)
        host_.createButton(button.id,
                           RectAt(button.x, toolButtonTop, toolButtonWidth, toolButtonHeight),
                           button.text);
}

void MainWindow::ReportFileProblem(const std::string& message) {
    host_.messageBox(message, title, MessageIcon::Exclamation, MessageButtons::Ok);
}

void MainWindow::LoadStartupFiles(const std::string& directory) {
    // Both loaders fall back to the defaults by themselves; a file that exists but cannot be
    // used whole is reported here, before the program goes on with the defaults. What an
    // interrupted save of either file left beside it goes first: it is never the file.
    RemoveStaleTemporaries(JoinPath(directory, configFileName));
    RemoveStaleTemporaries(JoinPath(directory, calibrationFileName));
    ConfigLoad config = LoadConfigFile(directory);
    if (!config.message.empty())
        ReportFileProblem(config.message);
    configImage = config.image;
    workingParameters = config.parameters;
    workingOptions = config.options;

    CalibrationLoad cal = LoadCalibration(directory);
    if (!cal.message.empty())
        ReportFileProblem(cal.message);
    calibration = cal.table;
}

void MainWindow::DeriveAxes() {
    // A text that does not parse leaves its value as it was (zero at start-up); nothing is
    // reported, the operator sees the text and can correct it in its dialog.
    ParseTimeRange(workingParameters.timeAxisLower.str(), workingParameters.timeAxisUpper.str(),
                   timeAxis);
    ParseCurrentRange(workingParameters.currentAxisLower.str(),
                      workingParameters.currentAxisUpper.str(), currentAxis);
    ParsePotential(workingParameters.potentialText.str(), potentialValue);
}

void MainWindow::SetupWindow() {
    // The host has created the window and the child controls by now.
    runState = RunState::Idle;
    dataNotSaved = 0;
    noFileName = 1;
    openFormatIndex = 1;
    saveFormatIndex = 1;

    const ColorRef& line = workingOptions.lineColor;
    curvePen = PenSpec{PenStyle::Solid, 1, Color{line.red, line.green, line.blue}};

    PrepareMenu();

    // The print dialog returns a printer to draw on, offers no page numbers and no printing
    // to a file; its selection choice stays and means "the graph alone".
    printRequest = PrintRequest{};

    cursorX = -1;
    markerSet = false;
    zoomed = false;

    // Methods menu: one item per stored method, commands 519 - lastMethod .. 519 from top
    // to bottom; each new item goes in front of the one inserted before it.
    const int lastMethod = std::min<int>(configImage.lastMethod, ConfigRecord::methodCount - 1);
    for (int i = 1; i <= lastMethod; ++i)
        host_.menu().insertBefore(cmd::MethodItem(i - 1), cmd::MethodItem(i), "");
    // The labels, the mark of the chosen method and its parameters (also with one method).
    RebuildMethodsMenu();

    host_.setControlText(status::Potential, workingParameters.potentialText.str());
}

void MainWindow::PrepareMenu() {
    Menu& menu = host_.menu();
    // Only the electrode configurations the potentiostat offers stay in the Options menu.
    for (int n = 2; n <= 4; ++n)
        if (!instruments_.Norb().NorbHasElectrodes(static_cast<std::uint8_t>(n)))
            menu.remove(cmd::ElectrodeItem(n));
    // A stored count outside 2..4 marks nothing (399 + 5 would be another item's mark).
    const int electrodes = workingOptions.electrodes;
    if (electrodes >= 2 && electrodes <= 4)
        menu.check(cmd::ElectrodeItem(electrodes), true);
    if (workingOptions.electrodeOffOnPause)
        menu.check(cmd::ElectrodeOffOnPause, true);
    if (workingOptions.stopAtMaxTime)
        menu.check(cmd::StopAtMaxTime, true);
}
