#include "app/main_window.h"

#include <algorithm>

#include "analysis/report_dialog.h"
#include "app/status_strip.h"
#include "core/file_io.h"
#include "framework/command_ids.h"
#include "modules/instrument_command.h"
#include "modules/instrument_selection.h"
#include "modules/module_commands.h"
#include "settings/config_file.h"

MainWindow::MainWindow(WindowHost& host, Instruments& instruments, std::string startDir)
    : status(host, settings, document, graph),
      settingsCommands(host, instruments, settings, *this, status),
      graph(host, settings, document, settingsCommands, status),
      fileCommands(host, document, settings, *this, status),
      acquisition(host, instruments, settings, calibration, document, *this),
      printing(host, settings, document, graph, status), quantification(host, settings, document),
      peakTable(host, settings, document), journal(startDir),
      journalFollower(journal, document, settings), host_(host), instruments_(instruments) {
    // The window's caption; the menu bar "MENU_1" is the host's from the start, and the
    // window always receives double clicks (the graph zooms on them). The empty point
    // collection exists already (a member, capacity for a whole run, never growing).
    host_.setCaption(title);
    CreateControls();
    // The configuration first: the calibration file is read after it, and the axes are
    // derived from the working texts the configuration brought.
    LoadStartupFiles(startDir);
    settings.DeriveAxes();
    // The data file needs no registration of its item types: its reader knows them by tag.
    settings.SetStartDirectory(std::move(startDir));
    BuildDispatchTable();
    // With a sample list and a calibration, the peak table names the peaks as the
    // Quantification window does.
    peakTable.UseLabeller(&quantification.peakLabeller);
    printing.measuring = [this] { return Measuring(); };
    quantification.measuring = [this] { return Measuring(); };
    printing.graphOptions = [this](printing::GraphPrintout& page) {
        page.peakMarks = graph.ShownPeakMarks();
        page.numberedGrid = graph.options().numberedGrid;
    };
    FollowTheRun();
    ConnectSequence();
}

MainWindow::~MainWindow() {
    setHistory(nullptr);
}

void MainWindow::CreateControls() {
    for (const auto& field : statusFieldLayout) {
        host_.createFrame(field.frame);
        host_.createStatic(field.id, field.text, "");
        host_.setControlToolTip(field.id, field.toolTip);
    }
    host_.createStatic(instrumentFieldLayout.id, instrumentFieldLayout.text, "");
    host_.setControlToolTip(instrumentFieldLayout.id, instrumentFieldLayout.toolTip);
    for (const auto& button : toolButtonLayout)
        host_.createButton(button.id,
                           RectAt(button.x, toolButtonTop, toolButtonWidth, toolButtonHeight),
                           button.text);
}

void MainWindow::LoadStartupFiles(const std::string& directory) {
    // Both loaders fall back to the defaults by themselves; a file that exists but cannot be
    // used whole is reported here, before the program goes on with the defaults. What an
    // interrupted save of either file left beside it goes first: it is never the file.
    RemoveStaleTemporaries(JoinPath(directory, configFileName));
    RemoveStaleTemporaries(JoinPath(directory, calibrationFileName));
    ConfigLoad config = LoadConfigFile(directory);
    if (!config.message.empty())
        ReportProblem(host_, config.message);
    settings.AdoptConfiguration(config);

    CalibrationLoad cal = LoadCalibration(directory);
    if (!cal.message.empty())
        ReportProblem(host_, cal.message);
    calibration = cal.table;
}

void MainWindow::SetupWindow() {
    // The host has created the window and the child controls by now.
    document.StartSession();

    graph.StartSession();

    PrepareMenu();

    // Methods menu: one item per stored method, commands 519 - lastMethod .. 519 from top
    // to bottom; each new item goes in front of the one inserted before it.
    const int lastMethod =
        std::min<int>(settings.config().lastMethod, ConfigRecord::methodCount - 1);
    for (int i = 1; i <= lastMethod; ++i)
        host_.menu().insertBefore(cmd::MethodItem(i - 1), cmd::MethodItem(i), "");
    // The labels, the mark of the chosen method and its parameters (also with one method).
    settingsCommands.RebuildMethodsMenu();

    status.PotentialChanged();
    // Last: a run that a crash ended comes back into the window as it was set up.
    OfferJournalledRun();
}

void MainWindow::PrepareMenu() {
    Menu& menu = host_.menu();
    // The program's own additions come after the Work menu's items.
    menu.appendAfter(cmd::Sequence, cmd::Quantification, "&Quantification");
    menu.appendAfter(cmd::Quantification, cmd::History, "&History");
    // Only the electrode configurations the potentiostat offers stay in the Options menu.
    for (int n = 2; n <= 4; ++n)
        if (!instruments_.Norb().NorbHasElectrodes(static_cast<std::uint8_t>(n)))
            menu.remove(cmd::ElectrodeItem(n));
    // A stored count outside 2..4 marks nothing (399 + 5 would be another item's mark).
    const int electrodes = settings.options().electrodes;
    if (electrodes >= 2 && electrodes <= 4)
        menu.check(cmd::ElectrodeItem(electrodes), true);
    if (settings.options().electrodeOffOnPause)
        menu.check(cmd::ElectrodeOffOnPause, true);
    if (settings.options().stopAtMaxTime)
        menu.check(cmd::StopAtMaxTime, true);
}

// ---- What the window does between its subsystems ----
// The rest of the commands name their owner's function in the table (dispatch_table.cpp).

void MainWindow::Stop() {
    acquisition.Stop();
}
void MainWindow::LeftButtonDown(const Event& e) {
    graph.LeftButtonDown(e, acquisition.state() != RunState::Idle);
}
bool MainWindow::ConfirmDiscard() {
    return fileCommands.ConfirmDiscard();
}

void MainWindow::InsertMethod() {
    settingsCommands.InsertMethod();
    // Inserted during a run, the new method is the run's own parameters under a name; its
    // item stays grey with the others until the run ends, as choosing one waits for that.
    if (acquisition.state() != RunState::Idle)
        for (int k = 0; k <= settings.config().lastMethod; ++k)
            host_.menu().gray(cmd::MethodItem(k), true);
}
calibration::CalibrationPlace MainWindow::CalibrationPlaceHere() {
    return {host_, instruments_, calibration, settings.startDirectory(), *this};
}
void MainWindow::CurrentCalibration() {
    calibration::CurrentCalibration(CalibrationPlaceHere(), settings.options().adcInput);
}

bool MainWindow::Measuring() const {
    return acquisition.state() == RunState::Running;
}

void MainWindow::ShowReport() {
    analysis::ShowReport(host_, settings, document, graph, [this] { return Measuring(); });
    // Close may have changed the report's settings, which the peak table uses too.
    peakTable.Refresh();
}

void MainWindow::Redraw() {
    graph.Redraw();
    // Nearly every command ends here: outside a run the peak table shows the data and the
    // settings on screen.
    peakTable.Refresh();
}

void MainWindow::ShowQuantification() {
    quantification.ShowQuantification();
    RecordQuantification();
    graph.Redraw();
    // The window may have changed the sample list, the response, the model or the
    // excluded peaks, which the peak table's names and concentrations follow.
    peakTable.Refresh();
}

void MainWindow::AdcSetup() {
    modules::AdcSetup(host_, instruments_, settings);
}
void MainWindow::InstrumentSetup() {
    modules::InstrumentSetup(host_, instrumentSelection_, acquisition.state() == RunState::Idle,
                             graph);
    ShowInstrument();
}

void MainWindow::ShowInstrument() {
    if (!instrumentSelection_)
        return;
    const InstrumentChoice& used = instrumentSelection_->inUse();
    const InstrumentDriver* driver = instrumentSelection_->drivers().Find(used.driver);
    const std::string name = driver ? driver->Describe().name : used.driver;
    const std::string text = used.port.empty() ? name : name + " on " + used.port;
    status.ShowInstrument(text);
}
