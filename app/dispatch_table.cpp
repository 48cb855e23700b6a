// The main window's one table from event to handler, in the order the window has always
// searched it. Every menu command, key, tool button and window message of the program is
// here; anything else goes to the default handling, which does nothing.
#include "app/main_window.h"
#include "framework/command_ids.h"

void MainWindow::BuildDispatchTable() {
    DispatchTable& t = dispatchTable_;
    // The Work menu (and its keys) calls the tool button's handler, and the File buttons
    // call the menu command's handler, so menu, key and button always do the same.
    auto asButton = [this](int id) {
        return [this, id] { dispatchTable_.dispatch(Event::controlNotification(id)); };
    };
    auto asCommand = [this](int n) {
        return [this, n] { dispatchTable_.dispatch(Event::command(n)); };
    };

    t.onCommand(cmd::Exit, [this] { Exit(); });
    t.onCommand(cmd::New, [this] { NewData(); });
    t.onCommand(cmd::Open, [this] { OpenData(); });
    t.onCommand(cmd::Save, [this] { SaveData(); });
    t.onCommand(cmd::SaveAs, [this] { SaveDataAs(); });
    t.onCommand(cmd::ConfigWrite, [this] { WriteConfig(); });
    for (int id : {cmd::Run, cmd::Pause, cmd::Stop, cmd::Measurement, cmd::Description})
        t.onCommand(id, asButton(id));
    for (int n : {cmd::Open, cmd::Save, cmd::Print, cmd::Report})
        t.onControl(n, asCommand(n));
    t.onCommand(cmd::TimeAxis, [this] { TimeAxisDialog(); });
    t.onCommand(cmd::CurrentAxis, [this] { CurrentAxisDialog(); });
    t.onCommand(cmd::Potential, [this] { PotentialDialog(); });
    t.onCommand(cmd::CurrentShift, [this] { CurrentShiftDialog(); });
    t.onCommand(cmd::Damping, [this] { DampingDialog(); });
    t.onCommand(cmd::Period, [this] { PeriodDialog(); });
    for (int n = 2; n <= 4; ++n)
        t.onCommand(cmd::ElectrodeItem(n), [this, n] { SetElectrodes(n); });
    t.onCommand(cmd::ElectrodeOffOnPause, [this] { ToggleElectrodeOffOnPause(); });
    t.onCommand(cmd::StopAtMaxTime, [this] { ToggleStopAtMaxTime(); });
    t.onCommand(cmd::InsertMethod, [this] { InsertMethod(); });
    t.onCommand(cmd::DeleteMethod, [this] { DeleteMethod(); });
    for (int k = 0; k < ConfigRecord::methodCount; ++k)
        t.onCommand(cmd::MethodItem(k), [this, k] { ChooseMethod(k); });
    t.onCommand(cmd::PotentialCalibration, [this] { PotentialCalibration(); });
    t.onCommand(cmd::CurrentCalibration, [this] { CurrentCalibration(); });
    t.onCommand(cmd::AdcSetup, [this] { AdcSetup(); });
    t.onCommand(cmd::GraphSetup, [this] { GraphSetupCommand(); });
    t.onCommand(cmd::InstrumentSetup, [this] { InstrumentSetup(); });
    t.onControl(cmd::Run, [this] { Run(); });
    t.onControl(cmd::Pause, [this] { Pause(); });
    t.onControl(cmd::Stop, [this] { Stop(); });
    t.onControl(cmd::Measurement, [this] { ParametersDialog(); });
    t.onControl(cmd::Description, [this] { DescriptionDialog(); });
    t.onMessage(Message::Timer, [this](const Event&) { SamplingStep(); });
    t.onMessage(Message::Size, [this](const Event& e) { WindowSized(e.x, e.y); });
    t.onMessage(Message::Activate, [this](const Event& e) { WindowActivated(e.activation); });
    t.onMessage(Message::LeftButtonDown, [this](const Event& e) { LeftButtonDown(e); });
    t.onMessage(Message::LeftButtonDoubleClick,
                [this](const Event& e) { LeftButtonDoubleClick(e); });
    t.onMessage(Message::RightButtonDown, [this](const Event& e) { RightButtonDown(e); });
    t.onMessage(Message::MouseMove, [this](const Event& e) { MouseMove(e); });
    t.onMessage(Message::RightButtonUp, [this](const Event& e) { RightButtonUp(e); });
    t.onCommand(cmd::PageSetup, [this] { PageSetup(); });
    t.onCommand(cmd::Print, [this] { PrintGraph(); });
    t.onCommand(cmd::Report, [this] { ShowReport(); });
    t.onCommand(cmd::Quantification, [this] { ShowQuantification(); });
    t.onCommand(cmd::HelpIndex, [this] { HelpIndex(); });
    t.onCommand(cmd::ModuleInfo, [this] { ModuleInfo(); });
    t.onCommand(cmd::About, [this] { About(); });
    // Added to the program's own commands, after them.
    t.onCommand(cmd::PeakTable, [this] { PeakTableCommand(); });
    t.onCommand(cmd::ScrollTimeAxis, [this] { ToggleScrollTimeAxis(); });
    t.onCommand(cmd::PeakMarkers, [this] { TogglePeakMarkers(); });
}
