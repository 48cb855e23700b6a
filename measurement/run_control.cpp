// Run, Pause and Stop: the four run states and the moves between them.
//
//   Idle     no modules held by this program, no timer
//   Running  modules held and set up, the timer at the measurement period, a point a tick
//   Standby  (Pause from Idle) modules held and set up, the current shown every 300 ms
//   Paused   (Pause from Running) as Standby; Run resumes the same run
//
// The calibration commands 601 and 602 are grey exactly while the state is not Idle: they
// drive the modules themselves. So are choosing and deleting a method: a method chosen
// during a run would put its texts into the run's record (its potential, date and time)
// while the electrode and the timer go on with the run's own, and deleting the chosen one
// chooses another. Insert stays: it stores the working parameters under a new name and
// changes nothing of the run.
#include "framework/command_ids.h"
#include "framework/messages.h"
#include "measurement/acquisition.h"
#include "measurement/run_timing.h"
#include "settings/parameters_dialog.h"

namespace {
void GrayCommandsOfIdle(Menu& menu, bool grayed) {
    menu.gray(cmd::CurrentCalibration, grayed);
    menu.gray(cmd::PotentialCalibration, grayed);
    menu.gray(cmd::DeleteMethod, grayed);
    for (int command = cmd::LastMethod; command <= cmd::FirstMethod; ++command)
        if (menu.exists(command))
            menu.gray(command, grayed);
}
} // namespace

void Acquisition::Run() {
    TimerModule& timers = instruments_.Timers();
    if (runState_ == RunState::Running)
        return;

    if (runState_ == RunState::Paused) {
        // Resume: the electrodes are connected again (Pause may have switched them off)
        // and the time spent paused is left out of the run's time axis.
        Tell(RunEvent::Measuring);
        NorbModule& norb = instruments_.Norb();
        runState_ = RunState::Running;
        FollowAveragingWindow();
        norb.NorbElectrodesOn();
        timers.TimerWait(Real6::of(5));
        norb.NorbSetElectrodes(s_.options().electrodes);
        ArmTimerAtPeriod();
        const double now = run::ClockSeconds(timers.TimerMilliseconds());
        runStartTime_ =
            Real6::of(runStartTime_.value() + run::SecondsBetween(pauseTime_.value(), now));
        return;
    }

    // A new run, from Idle or Standby.
    if (runState_ == RunState::Idle && !PotentialUsableForNewRun())
        return;
    if (!questions_.ConfirmDiscard()) {
        Stop();
        return;
    }
    if (runState_ == RunState::Idle && !ClaimModules())
        return; // the state stays Idle; nothing is held

    Tell(RunEvent::Measuring);
    GrayCommandsOfIdle(host_.menu(), true);
    s_.StampRunStart();

    runState_ = RunState::Running;
    d_.StartRun();
    host_.setCaption(programTitle);
    // Its listeners start the new run's time axis and trace here, before the time base runs.
    Tell(RunEvent::NewRun);

    ArmTimerAtPeriod();
    // The time base before the cell is connected: a device that measures by itself starts
    // at the run's period.
    FollowAveragingWindow();
    SetUpHardware();
    // Time zero of the run: the modules are set up, the first point follows a period later.
    runStartTime_ = Real6::of(run::ClockSeconds(timers.TimerMilliseconds()));
    Tell(RunEvent::Started);
}

void Acquisition::Pause() {
    if (runState_ == RunState::Standby || runState_ == RunState::Paused)
        return;
    const bool fromIdle = runState_ == RunState::Idle;
    if (fromIdle && (!PotentialUsableForNewRun() || !ClaimModules()))
        return;
    if (!fromIdle) {
        pauseTime_ = Real6::of(run::ClockSeconds(instruments_.Timers().TimerMilliseconds()));
        Tell(RunEvent::Paused);
    }
    // The paused time base before the cell is connected or switched off.
    runState_ = fromIdle ? RunState::Standby : RunState::Paused;
    FollowAveragingWindow();
    if (fromIdle)
        SetUpHardware();

    if (s_.options().electrodeOffOnPause) {
        // Nothing is read while the electrodes are off, so the timer stops too.
        host_.killTimer(runTimer);
        NorbModule& norb = instruments_.Norb();
        norb.NorbSetElectrodes(s_.options().electrodes);
        norb.NorbElectrodesOff();
    } else {
        host_.setTimer(runTimer, run::pausedTimerInterval);
    }

    GrayCommandsOfIdle(host_.menu(), true);
    Tell(RunEvent::Waiting);
}

void Acquisition::Stop() {
    GrayCommandsOfIdle(host_.menu(), false);
    Tell(RunEvent::Stopping);
    // Only a program that holds the modules switches them off: while Idle they may belong
    // to another program.
    const bool held = runState_ != RunState::Idle;
    if (held)
        ReleaseModules();
    runState_ = RunState::Idle;
    if (held)
        Tell(RunEvent::Stopped);
    host_.killTimer(runTimer);
    Tell(RunEvent::Ended);
}

void Acquisition::Tell(RunEvent event) {
    for (const RunListener& listener : runListeners_)
        listener(event);
}

void Acquisition::Tell(const Problem& problem) {
    for (const ProblemListener& listener : problemListeners_)
        listener(problem);
}

void Acquisition::ArmTimerAtPeriod() {
    host_.setTimer(runTimer, run::TimerIntervalFor(s_.parameters().period.value()));
}

void Acquisition::CurrentAxisChanged() {
    // A run in progress selects the range at its next sampling step.
    currentRange_ = instruments_.Norb().NorbRangeFor(settings::RangeCurrentOf(s_.currentAxis()));
}

void Acquisition::PotentialChanged() {
    // A run in progress gets the new potential on the output at once.
    if (runState_ != RunState::Idle)
        ComputePotentialSetting();
}

void Acquisition::DampingChanged() {
    FollowAveragingWindow();
}

void Acquisition::PeriodChanged() {
    // Starting the running timer again re-arms it at the new period at once.
    if (runState_ == RunState::Running)
        ArmTimerAtPeriod();
    FollowAveragingWindow();
}
