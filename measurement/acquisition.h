#pragma once
// The run: its state and fields, the modules it holds, its window timer, and the sampling step
// that each tick of the timer runs. One object, owned by the main window, which routes the
// Work commands and the timer to it and the dialogs' changed settings to its reactions.
//
// Every finished sample goes to RecordSample: the points, the status field and the live trace
// take it there, and whatever else follows a run listens there too.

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
#include "graph/window_graph.h"
#include "instrument/modules.h"
#include "settings/settings.h"

// The activity field after a run stopped at the time axis end (with the scrolling option).
inline constexpr const char* endOfTimeAxisText = "  End of time axis";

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
                const CalibrationTable& calibration, Document& document, WindowGraph& graph,
                RunQuestions& questions)
        : host_(host), instruments_(instruments), s_(settings), calibration_(calibration),
          d_(document), graph_(graph), questions_(questions) {}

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
    // Called at the end of every Stop, whatever ended the run (also a Stop while Idle).
    using StopListener = std::function<void()>;
    void AddStopListener(StopListener listener) { stopListeners_.push_back(std::move(listener)); }

    // The moments of a run that its listeners hear of besides the samples: a new run has
    // begun (its parameters stamped, its points emptied), a run is paused, a run or standby
    // has ended.
    enum class RunEvent { Started, Paused, Stopped };
    using RunListener = std::function<void(RunEvent)>;
    void AddRunListener(RunListener listener) { runListeners_.push_back(std::move(listener)); }

    // A run that something else ends (a sequence, when its last peak is over) goes on past
    // the time axis's end, as with "Stop if max time" off.
    bool endsItself = false;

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
    WindowGraph& graph_;
    RunQuestions& questions_;
    std::vector<SampleListener> listeners_;
    std::vector<StopListener> stopListeners_;
    std::vector<RunListener> runListeners_;
};
