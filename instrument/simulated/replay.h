#pragma once
// A recorded run played back by the simulated cell: the currents of a stored trace, at the
// times they were recorded (scaled by a speed, repeated when asked), interpolated linearly at
// whatever moments the rig converts. While a replay is on, it stands in for the flow cell
// (its injections, baseline and drift); the converter still adds its noise and the current
// still flows only while the potentiostat is on with its electrodes connected.
//
// "velmora-sim replay" writes the trace as a small CSV file beside the shared state
// (DIR/replay.csv) and names it in the state; every program on the rig starts playing it
// from the moment it sees that request, on its own clock.
//
// replay.csv: lines "time,current" (seconds since the run's time zero, amperes without the
// current shift), in recorded order, numbers in C notation; lines starting with '#' are
// comments ("# source: NAME" names the file it came from).

#include <optional>
#include <string>
#include <vector>

struct ReplaySample {
    double time = 0;    // seconds
    double current = 0; // amperes
};

class ReplayTrace {
public:
    // The samples of a replay file's text; nothing when no line holds a sample or the times
    // run backwards.
    static std::optional<ReplayTrace> Parse(const std::string& text);

    // Amperes `seconds` after the replay began: the first current before the first recorded
    // time, linear between two samples, the last current after the end; with `loop` the
    // trace starts over after its last sample.
    double CurrentAt(double seconds, bool loop) const;

    double lastTime() const { return samples_.back().time; }
    std::size_t size() const { return samples_.size(); }
    const std::string& source() const { return source_; }

private:
    std::vector<ReplaySample> samples_;
    std::string source_;
};

// The text of a replay file, the source named in its first line.
std::string FormatReplayTrace(const std::vector<ReplaySample>& samples, const std::string& source);

// DIR/replay.csv of a rig directory.
std::string ReplayTracePath(const std::string& rigDirectory);
