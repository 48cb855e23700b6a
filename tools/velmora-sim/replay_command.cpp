// velmora-sim replay: the simulated cell plays a recorded run's currents.
//
//   velmora-sim replay FILE.fia [--speed X] [--loop]
//   velmora-sim replay off
//
// The data file is read and checked here, once; its samples go into DIR/replay.csv beside
// the shared state (a plain CSV, see instrument/simulated/replay.h), written whole before the
// state names it, so a rig never reads half a trace.
#include "sim_commands.h"

#include "core/file_io.h"
#include "core/number_text.h"
#include "datafile/data_file.h"
#include "instrument/simulated/replay.h"
#include "instrument/simulated/state_file.h"

#include <cmath>
#include <cstdio>
#include <optional>

namespace {

// The speed divides the trace's length in ReplayCommand's closing message, so zero, negative,
// infinite and NaN values all give nothing: "0.5" passes, "0" and "-2" do not.
std::optional<double> ParseSpeed(const std::string& text) {
    const auto value = ReadPointNumber(text);
    if (!value || !std::isfinite(*value) || !(*value > 0))
        return std::nullopt;
    return value;
}

// Only the written flag counts as success. It starts false, so a change that was not stored ends
// in exit status 1.
int Update(RigStateFile& file, const std::function<void(RigState&)>& change) {
    bool written = false;
    file.Update(change, &written);
    if (written)
        return 0;
    std::fprintf(stderr, "velmora-sim: cannot write %s\n", file.statePath().c_str());
    return 1;
}

} // namespace

int ReplayCommand(const Words& words) {
    // The word counts only when it stands alone; in "replay off --loop" it is taken for the path
    // of a data file.
    if (words.size() == 1 && words[0] == "off") {
        RigStateFile file;
        return Update(file, [](RigState& s) {
            ++s.replayGeneration;
            s.replayFile.clear();
        });
    }
    std::string path;
    double speed = 1.0;
    bool loop = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (words[i] == "--loop") {
            loop = true;
        } else if (words[i] == "--speed") {
            if (i + 1 >= words.size())
                return UsageError("--speed needs a number");
            // Stepping i uses up the number, so the next pass does not take it for the path.
            const auto value = ParseSpeed(words[++i]);
            if (!value)
                return UsageError("speed '" + words[i] + "' is not a number above 0");
            speed = *value;
        } else if (path.empty()) {
            path = words[i];
        } else {
            return UsageError("replay takes one data file");
        }
    }
    if (path.empty())
        return UsageError("replay needs a data file (or off)");

    const DataFileLoad load = LoadDataFile(path);
    if (!load.ok()) {
        std::fprintf(stderr, "velmora-sim: %s\n", load.error.message().c_str());
        return 1;
    }
    std::vector<ReplaySample> samples;
    for (const DataPoint& p : load.contents->points.points())
        samples.push_back({p.time.value(), p.current.value()});
    // The samples are formatted and parsed back, the same parse PrintReplayStatus relies on. This
    // comes before anything is written, so a refused file leaves the earlier trace and the state
    // as they were.
    if (!ReplayTrace::Parse(FormatReplayTrace(samples, path))) {
        std::fprintf(stderr, "velmora-sim: %s: its times run backwards\n", path.c_str());
        return 1;
    }

    RigStateFile file;
    const std::string tracePath = ReplayTracePath(file.directory());
    const std::string text = FormatReplayTrace(samples, path);
    if (const auto error = WriteFileAtomically(tracePath, text.data(), text.size())) {
        std::fprintf(stderr, "velmora-sim: %s\n", error->message().c_str());
        return 1;
    }
    const int status = Update(file, [&](RigState& s) {
        // The path depends on the directory alone, so a second replay stores the same name as the
        // first. The generation is what differs even when speed and loop are the same too.
        ++s.replayGeneration;
        s.replayFile = tracePath;
        s.replaySpeed = speed;
        s.replayLoop = loop;
    });
    // The length shown is playing time: a trace whose last sample is at 120 s, at speed 2, is said
    // to last 60 s.
    if (status == 0)
        std::printf("replaying %s: %zu samples, %s s at speed %s%s\n", path.c_str(), samples.size(),
                    PointGeneral(samples.back().time / speed, 6).c_str(),
                    PointGeneral(speed, 6).c_str(), loop ? ", looped" : "");
    return status;
}

// Reads the trace file anew, so status tells what can be read now. A failed read and a failed
// parse both leave trace empty and give the same line.
void PrintReplayStatus(const RigState& state) {
    std::string text;
    std::optional<ReplayTrace> trace;
    if (!state.replayFile.empty() && ReadSmallFile(state.replayFile, text) == 0)
        trace = ReplayTrace::Parse(text);
    if (state.replayFile.empty()) {
        std::printf("replay: none\n");
    } else if (!trace) {
        std::printf("replay: %s cannot be read; the flow cell plays on\n",
                    state.replayFile.c_str());
    } else {
        // Here the length is recorded time, not divided by the speed: the 120 s trace at speed 2
        // shows as 120 s.
        std::printf("replay: %s, %zu samples over %s s, at speed %s%s\n", trace->source().c_str(),
                    trace->size(), PointGeneral(trace->lastTime(), 6).c_str(),
                    PointGeneral(state.replaySpeed, 6).c_str(),
                    state.replayLoop ? ", looped" : ", once");
    }
}
