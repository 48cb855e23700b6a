#pragma once
// The run: its state and fields, the modules it holds, its window timer, and the sampling step
// that each tick of the timer runs. One object, owned by the main window, which routes the
// Work commands and the timer to it and the dialogs' changed settings to its reactions.
//
// The run draws nothing and writes no field of the status strip: it announces. Every finished
// sample goes to RecordSample, which gives it to the points and then to the sample listeners
// (the status strip, the live trace, the peak marks, the live peak table, the run journal);
// every step's reading and every moment of the run (RunEvent) goes to its own listeners, in
// the order they were added.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "calibration/calibration_table.h"
#include "core/data_point.h"
#include "core/real6.h"
#include "datafile/document.h"
#include "framework/messages.h"
#include "framework/window_host.h"
#include "instrument/modules.h"
#include "settings/settings.h"

enum class RunState : std::uint8_t { Idle = 0, Running = 1, Standby = 2, Paused = 3 };

// What a run needs to ask of the window before a new run replaces the data.
class RunQuestions {
public:
    // The unsaved-data question. Yes/No: true, Cancel: false.
    virtual bool ConfirmDiscard() = 0;

protected:
    ~RunQuestions() = default;
};

class Acquisition {
public:
    // The window's one window timer.
    static constexpr int runTimer = 0;

    Acquisition(WindowHost& host, Instruments& instruments, Settings& settings,
                const CalibrationTable& calibration, Document& document, RunQuestions& questions)
        : host_(host), instruments_(instruments), s_(settings), calibration_(calibration),
          d_(document), questions_(questions) {}

    void Run();
    void Pause();
    void Stop();
    void SamplingStep();

    bool ClaimModules();
    void ReleaseModules();
    void SetUpHardware();
    // Writes the range and the code of the potential to the output at once; only while the
    // modules are held, only for a potential within reach.
    void ComputePotentialSetting();
    std::int32_t AveragingWindowForMeasuring() const;
    // Whether the instrument can hold the electrode at the volts with this calibration.
    bool PotentialWithinReach(double volts) const;

    // The reactions to changed settings, each at once, during a run or not.
    void CurrentAxisChanged(); // the current range the next sampling step selects
    void PotentialChanged();   // the output setting, while the modules are held
    void DampingChanged();     // the averaging window
    void PeriodChanged();      // the running timer re-armed at the new period, and the window

    // Where every finished sample goes. A listener is called after the points have it.
    using SampleListener = std::function<void(const DataPoint&)>;
    void AddSampleListener(SampleListener listener) { listeners_.push_back(std::move(listener)); }

    // Every sampling step's measured current, before the step records it (or, paused or in
    // standby, only shows it). recorded: the step records a point (the run is Running).
    struct Reading {
        double time;    // seconds since the run's time zero
        double current; // amperes, without the current shift
        bool recorded;
    };
    using ReadingListener = std::function<void(const Reading&)>;
    void AddReadingListener(ReadingListener listener) {
        readingListeners_.push_back(std::move(listener));
    }

    // The moments of a run, each told where it happens among the module calls.
    enum class RunEvent {
        Measuring,     // a new run or a resumed one measures from now on
        NewRun,        // a new run: parameters stamped, points emptied, before the timer is armed
        Started,       // the new run is set up, its time zero taken
        Paused,        // a running run is paused (Pause from Running only)
        Waiting,       // Pause has ended: the modules are held and the run waits (paused, standby)
        Stopping,      // every Stop begins (also a Stop while Idle): the live drawing ends
        Stopped,       // a run or standby has ended, the held modules given back
        Ended,         // every Stop has ended (also a Stop while Idle)
        EndOfTimeAxis, // a run stopped at the time axis end ("Stop if max time"), after Ended
    };
    using RunListener = std::function<void(RunEvent)>;
    void AddRunListener(RunListener listener) { runListeners_.push_back(std::move(listener)); }

    // What the operator must be told, where it arises: modules refused or silent, a current
    // not measured, a potential out of reach; a run it ends has stopped before it is told.
    struct Problem {
        MessageCode code;
        std::string detail;
    };
    using ProblemListener = std::function<void(const Problem&)>;
    void AddProblemListener(ProblemListener listener) {
        problemListeners_.push_back(std::move(listener));
    }

    // The run as it stands.
    RunState state() const { return runState_; }
    // Seconds on the millisecond clock at the run's time zero.
    const Real6& runStartTime() const { return runStartTime_; }
    // Seconds since time zero of the latest sampling step.
    const Real6& elapsedTime() const { return elapsedTime_; }
    // Seconds on the millisecond clock at the last Pause of a run.
    const Real6& pauseTime() const { return pauseTime_; }
    // Amperes of the latest step, without the current shift.
    const Real6& lastCurrent() const { return lastCurrent_; }
    // Milliseconds of averaging per sampling step.
    std::int32_t averagingWindow() const { return averagingWindow_; }
    // The analog-output range carrying the potential, and its code for the calibrated
    // potential.
    std::uint8_t dacRange() const { return dacRange_; }
    std::uint16_t dacCode() const { return dacCode_; }
    // The NORB current range the sampling step selects.
    std::uint8_t currentRange() const { return currentRange_; }
    // The claimed timer channel, 0 = none.
    std::uint8_t timerChannel() const { return timerChannel_; }

    // A run that something else ends (a sequence, when its last peak is over) goes on past
    // the time axis's end, as with "Stop if max time" off.
    void SetEndsItself(bool endsItself) { endsItself_ = endsItself; }
    bool endsItself() const { return endsItself_; }
    // Whether the run stops at the time axis end ("Stop if max time", unless it ends itself).
    bool StopsAtAxisEnd() const;

private:
    void StopAsSilent(const char* module);
    // Why a claim was refused: the message and its line of detail, shown once the claim
    // lock is given back.
    struct ClaimRefusal {
        MessageCode code;
        std::string detail;
    };
    // The checks and the claims, while the instruments' claim lock is held.
    std::optional<ClaimRefusal> ClaimWhileLocked();

    void RecordSample(const DataPoint& point);
    void Tell(RunEvent event);
    void Tell(const Problem& problem);
    // The window timer at the measurement period: the one rule of its interval.
    void ArmTimerAtPeriod();
    // After a change of damping or period: the window of the measuring steps from both, but
    // while paused or in standby the window that fits the 300 ms tick.
    void FollowAveragingWindow();
    // Run and Pause from Idle: a potential the instrument cannot apply (from a data file or
    // a configuration written elsewhere) never reaches the output; false after the message.
    bool PotentialUsableForNewRun();

    WindowHost& host_;
    Instruments& instruments_;
    Settings& s_;
    const CalibrationTable& calibration_;
    Document& d_;
    RunQuestions& questions_;
    std::vector<SampleListener> listeners_;
    std::vector<ReadingListener> readingListeners_;
    std::vector<RunListener> runListeners_;
    std::vector<ProblemListener> problemListeners_;

    RunState runState_ = RunState::Idle;
    Real6 runStartTime_;
    Real6 elapsedTime_;
    Real6 pauseTime_;
    Real6 lastCurrent_;
    std::int32_t averagingWindow_ = 0;
    std::uint8_t dacRange_ = 0;
    std::uint16_t dacCode_ = 0;
    std::uint8_t currentRange_ = 0;
    std::uint8_t timerChannel_ = 0;
    bool endsItself_ = false;
};
