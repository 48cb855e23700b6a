// The main window's one table from event to the code that carries it out, in the order the
// window has always searched it. Every menu command, key, tool button and window message of
// the program is one row here, naming the subsystem's own function; anything else goes to
// the default handling, which does nothing. A new command is a row here beside its owner's
// code; only what joins several subsystems is a function of the window (main_window.cpp).
#include "app/main_window.h"
#include "calibration/calibration_commands.h"
#include "framework/command_ids.h"
#include "modules/module_commands.h"

void MainWindow::BuildDispatchTable() {
    DispatchTable& t = dispatchTable_;
    // The Work menu (and its keys) calls the tool button's row, and the File buttons call
    // the menu command's row, so menu, key and button always do the same.
    auto asButton = [this](int id) {
        return [this, id] { dispatchTable_.dispatch(Event::controlNotification(id)); };
    };
    auto asCommand = [this](int n) {
        return [this, n] { dispatchTable_.dispatch(Event::command(n)); };
    };
    settings::SettingsCommands& s = settingsCommands;
    datafile::FileCommands& f = fileCommands;
    Acquisition& run = acquisition;

    t.onCommand(cmd::Exit, [this] { Exit(); });
    t.onCommand(cmd::New, [&f] { f.NewData(); });
    t.onCommand(cmd::Open, [&f] { f.OpenData(); });
    t.onCommand(cmd::Save, [&f] { f.SaveData(); });
    t.onCommand(cmd::SaveAs, [&f] { f.SaveDataAs(); });
    t.onCommand(cmd::ConfigWrite, [&s] { s.WriteConfig(); });
    for (int id : {cmd::Run, cmd::Pause, cmd::Stop, cmd::Measurement, cmd::Description})
        t.onCommand(id, asButton(id));
    for (int n : {cmd::Open, cmd::Save, cmd::Print, cmd::Report})
        t.onControl(n, asCommand(n));
    t.onCommand(cmd::TimeAxis, [&s] { s.TimeAxisDialog(); });
    t.onCommand(cmd::CurrentAxis, [&s] { s.CurrentAxisDialog(); });
    t.onCommand(cmd::Potential, [&s] { s.PotentialDialog(); });
    t.onCommand(cmd::CurrentShift, [&s] { s.CurrentShiftDialog(); });
    t.onCommand(cmd::Damping, [&s] { s.DampingDialog(); });
    t.onCommand(cmd::Period, [&s] { s.PeriodDialog(); });
    for (int n = 2; n <= 4; ++n)
        t.onCommand(cmd::ElectrodeItem(n), [&s, n] { s.SetElectrodes(n); });
    t.onCommand(cmd::ElectrodeOffOnPause, [&s] { s.ToggleElectrodeOffOnPause(); });
    t.onCommand(cmd::StopAtMaxTime, [&s] { s.ToggleStopAtMaxTime(); });
    t.onCommand(cmd::InsertMethod, [this] { InsertMethod(); });
    t.onCommand(cmd::DeleteMethod, [&s] { s.DeleteMethod(); });
    for (int k = 0; k < ConfigRecord::methodCount; ++k)
        t.onCommand(cmd::MethodItem(k), [&s, k] { s.ChooseMethod(k); });
    t.onCommand(cmd::PotentialCalibration,
                [this] { calibration::PotentialCalibration(CalibrationPlaceHere()); });
    t.onCommand(cmd::CurrentCalibration, [this] { CurrentCalibration(); });
    t.onCommand(cmd::AdcSetup, [this] { AdcSetup(); });
    t.onCommand(cmd::GraphSetup, [this] { graph.GraphSetupCommand(); });
    t.onCommand(cmd::InstrumentSetup, [this] { InstrumentSetup(); });
    t.onControl(cmd::Run, [&run] { run.Run(); });
    t.onControl(cmd::Pause, [&run] { run.Pause(); });
    t.onControl(cmd::Stop, [&run] { run.Stop(); });
    t.onControl(cmd::Measurement, [&s] { s.ParametersDialog(); });
    t.onControl(cmd::Description, [&s] { s.DescriptionDialog(); });
    t.onMessage(Message::Timer, [&run](const Event&) { run.SamplingStep(); });
    t.onMessage(Message::Size, [this](const Event& e) { graph.WindowSized(e.x, e.y); });
    t.onMessage(Message::Activate, [this](const Event& e) { graph.WindowActivated(e.activation); });
    t.onMessage(Message::LeftButtonDown, [this](const Event& e) { LeftButtonDown(e); });
    t.onMessage(Message::LeftButtonDoubleClick,
                [this](const Event& e) { graph.LeftButtonDoubleClick(e); });
    t.onMessage(Message::RightButtonDown, [this](const Event& e) { graph.RightButtonDown(e); });
    t.onMessage(Message::MouseMove, [this](const Event& e) { graph.MouseMove(e); });
    t.onMessage(Message::RightButtonUp, [this](const Event& e) { graph.RightButtonUp(e); });
    t.onCommand(cmd::PageSetup, [this] { printing.PageSetup(); });
    t.onCommand(cmd::Print, [this] { printing.PrintGraph(); });
    t.onCommand(cmd::Report, [this] { ShowReport(); });
    t.onCommand(cmd::Quantification, [this] { ShowQuantification(); });
    t.onCommand(cmd::History, [this] { ShowHistory(); });
    t.onCommand(cmd::HelpIndex, [this] { HelpIndex(); });
    t.onCommand(cmd::ModuleInfo, [this] { modules::ModuleInfo(host_, instruments_, graph); });
    t.onCommand(cmd::About, [this] { About(); });
    // Added to the program's own commands, after them.
    t.onCommand(cmd::PeakTable, [this] { peakTable.Open(); });
    t.onCommand(cmd::ScrollTimeAxis, [this] { graph.ToggleScrollTimeAxis(); });
    t.onCommand(cmd::PeakMarkers, [this] { graph.TogglePeakMarkers(); });
    t.onCommand(cmd::Sequence, [this] { RunSequence(); });
    t.onCommand(cmd::InjectionTicks, [this] { graph.ToggleInjectionTicks(); });
    t.onCommand(cmd::InjectorSetup, [this] { InjectorSetup(); });
}
