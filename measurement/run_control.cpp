// Run, Pause and Stop: the four run states and the moves between them.
//
//   Idle     no modules held by this program, no timer
//   Running  modules held and set up, the timer at the measurement period, a point a tick
//   Standby  (Pause from Idle) modules held and set up, the current shown every 300 ms
//   Paused   (Pause from Running) as Standby; Run resumes the same run
//
// The calibration commands 601 and 602 are grey exactly while the state is not Idle: they
// drive the modules themselves.
#include "app/command_ids.h"
#include "app/main_window.h"
#include "graph/window_graph.h"
#include "measurement/run_timing.h"

namespace {
constexpr int runTimer = 0;  // the main window's one window timer

void GrayCalibrationCommands(Menu& menu, bool grayed) {
    menu.gray(cmd::CurrentCalibration, grayed);
    menu.gray(cmd::PotentialCalibration, grayed);
}
} // namespace

void MainWindow::Run() {
    TimerModule& timers = instruments_.Timers();
    if (runState == RunState::Running)
        return;

    if (runState == RunState::Paused) {
        // Resume: the electrodes are connected again (Pause may have switched them off)
        // and the time spent paused is left out of the run's time axis.
        host_.setControlText(status::Activity, "Measuring");
        NorbModule& norb = instruments_.Norb();
        norb.NorbElectrodesOn();
        timers.TimerWait(Real6::of(5));
        norb.NorbSetElectrodes(workingOptions.electrodes);
        host_.setTimer(runTimer, run::TimerIntervalFor(workingParameters.period.value()));
        runState = RunState::Running;
        averagingWindow = AveragingWindowForMeasuring();
        const double now = run::ClockSeconds(timers.TimerMilliseconds());
        runStartTime =
            Real6::of(runStartTime.value() + run::SecondsBetween(pauseTime.value(), now));
        return;
    }

    // A new run, from Idle or Standby. A potential the instrument cannot apply (from a data
    // file or a configuration written elsewhere) never reaches the output.
    if (runState == RunState::Idle && !PotentialWithinReach(potentialValue)) {
        ShowMessage(9);
        return;
    }
    if (!ConfirmDiscard()) {
        Stop();
        return;
    }
    if (runState == RunState::Idle && !ClaimModules())
        return;  // the state stays Idle; nothing is held

    host_.setControlText(status::Activity, "Measuring");
    GrayCalibrationCommands(host_.menu(), true);
    workingParameters.dateText.set(DateText());
    workingParameters.timeText.set(TimeText());

    runState = RunState::Running;
    dataNotSaved = 1;
    noFileName = 1;
    penUp = true;
    points.clear();
    host_.setCaption(title);

    // Every run starts its time axis at 0, and a zoomed axis goes back to the end it had
    // before the zoom.
    workingParameters.timeAxisLower.set("0");
    if (zoomed)
        workingParameters.timeAxisUpper = savedTimeTexts[1];
    ParseTimeRange(workingParameters.timeAxisLower.str(), workingParameters.timeAxisUpper.str(),
                   timeAxis);
    zoomed = false;

    DrawGraphFrame();
    // The run draws its trace point by point on one drawing context, held until Stop.
    runDC = host_.windowDC();
    if (runDC)
        graph::PrepareTraceContext(*runDC, curvePen, plotRect);

    host_.setTimer(runTimer, run::TimerIntervalFor(workingParameters.period.value()));
    SetUpHardware();
    averagingWindow = AveragingWindowForMeasuring();
    // Time zero of the run: the modules are set up, the first point follows a period later.
    runStartTime = Real6::of(run::ClockSeconds(timers.TimerMilliseconds()));
}

void MainWindow::Pause() {
    if (runState == RunState::Standby || runState == RunState::Paused)
        return;
    if (runState == RunState::Idle) {
        if (!PotentialWithinReach(potentialValue)) {
            ShowMessage(9);
            return;
        }
        if (!ClaimModules())
            return;
        SetUpHardware();
    } else {
        pauseTime = Real6::of(run::ClockSeconds(instruments_.Timers().TimerMilliseconds()));
    }

    averagingWindow = run::pausedAveragingWindow;
    if (workingOptions.electrodeOffOnPause) {
        // Nothing is read while the electrodes are off, so the timer stops too.
        host_.killTimer(runTimer);
        NorbModule& norb = instruments_.Norb();
        norb.NorbSetElectrodes(workingOptions.electrodes);
        norb.NorbElectrodesOff();
    } else {
        host_.setTimer(runTimer, run::pausedTimerInterval);
    }

    runState = runState == RunState::Running ? RunState::Paused : RunState::Standby;
    GrayCalibrationCommands(host_.menu(), true);
    host_.setControlText(status::Activity, "   Pause");
}

void MainWindow::Stop() {
    GrayCalibrationCommands(host_.menu(), false);
    runDC.reset();
    // Only a program that holds the modules switches them off: while Idle they may belong
    // to another program.
    if (runState != RunState::Idle)
        ReleaseModules();
    runState = RunState::Idle;
    host_.killTimer(runTimer);
    // The trace, the points and the potential field stay for saving, analysis and printing.
    for (int id : {status::Activity, status::Time, status::Current, status::Points})
        host_.setControlText(id, "");
}
