#pragma once
// The sequence as the run goes: it hears each sample's moment and current (OnSample, from the
// run's sample listener), and when an injection is due it records it (row, name, that moment) and
// hands the valve's turn to inject to its own thread, and the turn back to load once the loop time
// has passed: a valve's call blocks up to about 2 s and never runs inside a sampling step. A
// valve that failed is heard at the next sample, and ends the sequence with the row it was
// injecting. After the last injection it ends once that injection's peak is back at the
// baseline (PeakReturn) and the plan's `afterPeak` has passed, or at the plan's latest end.
//
// The moments are the run's own seconds, so a paused run pauses the schedule with it.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "datafile/injection_record.h"
#include "instrument/injector.h"
#include "sequence/peak_return.h"
#include "sequence/sequence_plan.h"

namespace sequence {

class SequenceEngine {
public:
    // The valve is opened already and outlives the engine.
    SequenceEngine(Injector& valve, SequencePlan plan);
    ~SequenceEngine(); // waits for the valve's move under way, then lets the thread go

    enum class Step { going, finished, failed };
    // A sample at `runSeconds` of `amperes`: injects what is due, says when the sequence is
    // over or its valve has failed (Problem() then says which row and why).
    Step OnSample(double runSeconds, double amperes);
    // The run has ended: nothing more is injected; the valve goes back to load.
    void End();

    const std::vector<datafile::Injection>& injections() const { return injections_; }
    const SequencePlan& plan() const { return plan_; }
    bool ended() const { return ended_; }
    // "The injection valve failed while row 3 (S3) was being injected: REASON."
    const std::string& Problem() const { return problem_; }
    // The row last injected (0 the first), none before the first; the seconds of the run at
    // which the next injection is due, none after the last.
    std::optional<std::size_t> rowInjected() const;
    std::optional<double> nextDue() const;

    // Whether the valve's thread has a move queued or under way.
    bool Busy() const;
    // The watch on the last injection's peak.
    const PeakReturn& peakReturn() const { return peak_; }

private:
    struct Move {
        ValvePosition position;
        std::size_t row;
    };
    void Work();
    void Post(Move move);

    Injector& valve_;
    SequencePlan plan_;
    std::vector<datafile::Injection> injections_;
    std::size_t next_ = 0;          // the next injection's number
    std::optional<double> loadDue_; // when the valve goes back to load
    PeakReturn peak_;
    bool ended_ = false;
    bool closed_ = false; // End() has run
    std::string problem_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Move> moves_;            // under mutex_
    bool quit_ = false;                 // under mutex_
    bool moving_ = false;               // under mutex_: a move under way
    std::optional<std::string> failed_; // under mutex_: the failure's sentence
    std::thread worker_;
};

} // namespace sequence
