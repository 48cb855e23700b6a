/*
 * Splits the sequence between the caller's thread and a worker. OnSample() compares the run's
 * clock with the plan and queues valve moves through Post(); Work() takes them in order and makes
 * the blocking calls. mutex_ guards the queue, moving_, quit_ and failed_. The other changing
 * state has no lock, so OnSample(), End() and the getters that read it belong on one thread.
 */
#include "sequence/sequence_engine.h"

namespace sequence {

std::optional<std::string> SequencePlan::Problem() const {
    if (rows.empty())
        return "The sample list has no rows to inject.";
    // Written as a negated comparison so that NaN, for which >= is false, is refused too.
    if (!(interval >= 1))
        return "The injection interval must be at least 1 s.";
    if (replicates < 1 || replicates > 20)
        return "Each row is injected 1 to 20 times.";
    if (!(rinse >= 0) || !(startDelay >= 0))
        return "The rinse time and the start delay are seconds from 0.";
    if (!(loopSeconds > 0) || loopSeconds >= interval)
        return "The valve must be back at load before the next injection.";
    return std::nullopt;
}

// worker_ is the last member declared, so the mutex, the queue and the flags exist before Work()
// uses them.
SequenceEngine::SequenceEngine(Injector& valve, SequencePlan plan)
    : valve_(valve), plan_(std::move(plan)), worker_([this] { Work(); }) {}

SequenceEngine::~SequenceEngine() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

void SequenceEngine::Post(Move move) {
    {
        std::lock_guard lock(mutex_);
        moves_.push_back(move);
    }
    wake_.notify_all();
}

void SequenceEngine::Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return quit_ || !moves_.empty(); });
        // quit_ alone does not end the loop: queued moves are made first, so the load End() queues
        // is still carried out when the engine is destroyed right after.
        if (moves_.empty())
            return; // quit with nothing left to do
        const Move move = moves_.front();
        moves_.pop_front();
        moving_ = true;
        lock.unlock();
        const bool moved = valve_.MoveTo(move.position);
        std::string why = moved ? std::string() : valve_.Problem();
        lock.lock();
        moving_ = false;
        if (!moved && !failed_) {
            failed_ = "The injection valve failed while row " + std::to_string(move.row + 1) +
                      " (" + plan_.rows[move.row] + ") was being injected: " + why + ".";
            moves_.clear();
        }
    }
}

SequenceEngine::Step SequenceEngine::OnSample(double runSeconds, double amperes) {
    if (ended_)
        return problem_.empty() ? Step::finished : Step::failed;
    {
        std::lock_guard lock(mutex_);
        if (failed_) {
            problem_ = *failed_;
            ended_ = true;
            return Step::failed;
        }
    }
    peak_.Sample(runSeconds, amperes);
    // Tested before the injection, which overwrites loadDue_: when one sample meets both, the load
    // is queued first and not lost.
    if (loadDue_ && runSeconds >= *loadDue_) {
        Post({ValvePosition::load, injections_.back().row});
        loadDue_.reset();
    }
    if (next_ < plan_.injectionCount() && runSeconds >= plan_.DueAt(next_)) {
        const std::size_t row = plan_.RowOf(next_);
        // One injection a sample at most: a late step does not make two at one moment.
        injections_.push_back({row, plan_.rows[row], runSeconds});
        Post({ValvePosition::inject, row});
        loadDue_ = runSeconds + plan_.loopSeconds;
        ++next_;
        peak_.Injected(runSeconds, next_ == plan_.injectionCount());
    }
    // After the last injection, with a top at 160 s, afterPeak 4 and the return at 163 s, the
    // first sample from 164 s ends the sequence, if EndsAt() has not come earlier.
    const auto back = peak_.backAt();
    const bool peakOver = back && runSeconds >= *peak_.topAt() + plan_.afterPeak;
    if (next_ >= plan_.injectionCount() && (peakOver || runSeconds >= plan_.EndsAt())) {
        End();
        return Step::finished;
    }
    return Step::going;
}

void SequenceEngine::End() {
    // Tests closed_ and not ended_, since a valve failure sets ended_ in OnSample() without coming
    // through here.
    if (closed_)
        return;
    closed_ = true;
    ended_ = true;
    std::lock_guard lock(mutex_);
    // What is queued goes; the valve goes back to load after the move under way.
    const bool failed = failed_.has_value();
    moves_.clear();
    // The clear may have dropped a waiting load, so a new one is queued; after a failure none is.
    if (!failed && !injections_.empty())
        moves_.push_back({ValvePosition::load, injections_.back().row});
    wake_.notify_all();
}

bool SequenceEngine::Busy() const {
    std::lock_guard lock(mutex_);
    // A move taken by the worker has left the queue, so moving_ stands for it until the valve's
    // call returns.
    return moving_ || !moves_.empty();
}

std::optional<std::size_t> SequenceEngine::rowInjected() const {
    if (injections_.empty())
        return std::nullopt;
    return injections_.back().row;
}

std::optional<double> SequenceEngine::nextDue() const {
    if (ended_ || next_ >= plan_.injectionCount())
        return std::nullopt;
    return plan_.DueAt(next_);
}

} // namespace sequence
