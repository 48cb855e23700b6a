#include "instrument/simulated/rig_state.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <locale>
#include <sstream>
#include <type_traits>

#include "core/number_text.h"

namespace {

const char* HolderKey(RigModule module) {
    return RigModuleName(module);
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Read by every program of the user, whatever the language of its desktop: the point.
std::string Number(double value) {
    return PointGeneral(value, 17);
}

void WriteHolder(std::ostringstream& out, const std::string& key, const RigHolder& holder) {
    if (holder.name.empty())
        return;
    out << "holder " << key << ' ' << holder.process.pid << ' ' << holder.process.startTime << ' '
        << holder.name << '\n';
}

// The words of one line after its key, read strictly: every one must be there and whole,
// and none may be left over.
class Words {
public:
    explicit Words(std::istringstream& in) : in_(in) {}
    template <typename T> bool next(T& value) {
        std::string word;
        if (!(in_ >> word))
            return false;
        // A stream reads "-3" into an unsigned number as a huge one; no count is negative.
        if constexpr (std::is_unsigned_v<T>)
            if (word.front() == '-')
                return false;
        std::istringstream one(word);
        T read{};
        if (!(one >> read) || !(one >> std::ws).eof())
            return false;
        value = read;
        return true;
    }
    bool finite(double& value) { return next(value) && std::isfinite(value); }
    bool done() { return (in_ >> std::ws).eof(); }
    // The rest of the line as concentrations, each at least zero, at most a schedule's worth.
    bool concentrations(std::vector<double>& list) {
        double c = 0;
        list.clear();
        while (!done()) {
            if (list.size() >= maxSeriesLength || !finite(c) || c < 0)
                return false;
            list.push_back(c);
        }
        return true;
    }
    // The rest of the line after one space: a holder's name may hold spaces.
    std::string rest() {
        std::string text;
        std::getline(in_, text);
        if (!text.empty() && text.front() == ' ')
            text.erase(0, 1);
        return text;
    }

private:
    std::istringstream& in_;
};

// "holder KEY PID START NAME..." with the name running to the end of the line.
bool ReadHolder(RigState& state, std::istringstream& in) {
    Words words(in);
    std::string key;
    ProcessIdentity process;
    if (!(in >> key) || !words.next(process.pid) || !words.next(process.startTime) ||
        process.pid <= 0 || process.startTime < 0)
        return false;
    const std::string name = words.rest();
    if (name.empty() || name != CleanHolderName(name))
        return false;
    RigHolder* holder = nullptr;
    if (key.size() == 6 && key.rfind("TIMER", 0) == 0) {
        const int channel = key[5] - '0';
        if (channel >= 1 && channel <= rigTimerChannels)
            holder = &state.timerHolders[static_cast<std::size_t>(channel - 1)];
    } else if (const auto module = RigModuleFromName(key);
               module && key == RigModuleName(*module)) {
        holder = state.holderOf(*module);
    }
    if (!holder)
        return false;
    *holder = RigHolder{name, process};
    return true;
}

// One line into the state; false when it is not a line FormatRigState writes.
bool ReadLine(RigState& state, const std::string& key, std::istringstream& in) {
    Words words(in);
    if (key == "ready") {
        std::string name;
        int flag = 0;
        const auto module = (in >> name) ? RigModuleFromName(name) : std::nullopt;
        if (!module || name != RigModuleName(*module) || !words.next(flag) ||
            (flag != 0 && flag != 1))
            return false;
        state.readyOf(*module) = flag != 0;
        return words.done();
    }
    if (key == "holder")
        return ReadHolder(state, in);
    if (key == "injections")
        return words.next(state.injections) && words.done();
    // A number in the range velmora-sim accepts for it, and nothing after it.
    auto allowed = [&](bool (*accepts)(double), double& target) {
        double value = 0;
        if (!words.finite(value) || !accepts(value))
            return false;
        target = value;
        return words.done();
    };
    if (key == "schedule")
        return allowed(RigScheduleAllowed, state.scheduleSeconds);
    if (key == "resistor")
        return allowed(RigResistorAllowed, state.resistorOhms);
    if (key == "sensitivity")
        return allowed(RigResponseFactorAllowed, state.sensitivity);
    if (key == "matrix") {
        // "matrix F1 F2 ...": a factor for each injection of the list, none empty.
        double f = 0;
        std::vector<double> matrix;
        while (!words.done()) {
            if (matrix.size() >= maxSeriesLength || !words.finite(f) ||
                !RigResponseFactorAllowed(f))
                return false;
            matrix.push_back(f);
        }
        if (matrix.empty())
            return false;
        state.matrix = std::move(matrix);
        return true;
    }
    if (key == "seed") {
        std::uint64_t seed = 0;
        if (!words.next(seed))
            return false;
        state.seed = seed;
        return words.done();
    }
    if (key == "tray") {
        // "tray FROM C1 C2 ...": what the requests after the FROMth carry.
        std::uint64_t from = 0;
        std::vector<double> tray;
        if (!words.next(from) || !words.concentrations(tray) || tray.empty())
            return false;
        state.trayFrom = from;
        state.tray = std::move(tray);
        return true;
    }
    if (key == "series") {
        // "series START C1 C2 ...": the concentrations of a schedule of standards, each at
        // least zero; a damaged or empty list is no list.
        double start = 0;
        std::vector<double> series;
        if (!words.finite(start) || !words.concentrations(series))
            return false;
        if (series.empty())
            return false;
        state.seriesStart = start;
        state.series = std::move(series);
        return true;
    }
    if (key == "replay") {
        // "replay GENERATION SPEED LOOP PATH..." with the path running to the line's end.
        // Requests count from 1; generation 0 is "no replay", which is never written, so a
        // line that says it is damaged.
        std::uint64_t generation = 0;
        double speed = 0;
        int loop = 0;
        if (!words.next(generation) || generation == 0 || !words.finite(speed) || speed <= 0 ||
            !words.next(loop) || (loop != 0 && loop != 1))
            return false;
        // An empty path is "replay off": the request that ends a replay.
        const std::string path = words.rest();
        state.replayGeneration = generation;
        state.replaySpeed = speed;
        state.replayLoop = loop != 0;
        state.replayFile = path;
        return true;
    }
    if (key == "output") {
        double volts = 0;
        ProcessIdentity process;
        if (!words.finite(volts) || !words.next(process.pid) || !words.next(process.startTime))
            return false;
        state.outputVolts = volts;
        state.outputProcess = process;
        return words.done();
    }
    return false;
}

} // namespace

const char* RigModuleName(RigModule module) {
    switch (module) {
    case RigModule::Adc:
        return "ADC";
    case RigModule::Dac:
        return "DAC";
    case RigModule::Timers:
        return "TIMERS";
    case RigModule::Norb:
        return "NORB";
    }
    return "";
}

std::optional<RigModule> RigModuleFromName(const std::string& name) {
    const std::string lower = Lower(name);
    if (lower == "timer")
        return RigModule::Timers;
    for (RigModule module : allRigModules)
        if (lower == Lower(RigModuleName(module)))
            return module;
    return std::nullopt;
}

RigHolder* RigState::holderOf(RigModule module) {
    switch (module) {
    case RigModule::Adc:
        return &adcHolder;
    case RigModule::Dac:
        return &dacHolder;
    case RigModule::Norb:
        return &norbHolder;
    case RigModule::Timers:
        return nullptr;
    }
    return nullptr;
}

std::string CleanHolderName(const std::string& name) {
    std::string clean;
    for (char c : name)
        if (c != '\n' && c != '\r' && c != '\0')
            clean += c;
    if (clean.size() > 255)
        clean.resize(255);
    return clean;
}

std::string FormatRigState(const RigState& state) {
    std::ostringstream out;
    out.imbue(std::locale::classic()); // whatever the process's C++ locale: no grouping
    out << "# velmora-sim shared state\n";
    for (RigModule module : allRigModules)
        out << "ready " << RigModuleName(module) << ' ' << (state.readyOf(module) ? 1 : 0) << '\n';
    WriteHolder(out, HolderKey(RigModule::Adc), state.adcHolder);
    WriteHolder(out, HolderKey(RigModule::Dac), state.dacHolder);
    WriteHolder(out, HolderKey(RigModule::Norb), state.norbHolder);
    for (int channel = 1; channel <= rigTimerChannels; ++channel)
        WriteHolder(out, "TIMER" + std::to_string(channel),
                    state.timerHolders[static_cast<std::size_t>(channel - 1)]);
    out << "injections " << state.injections << '\n';
    out << "schedule " << Number(state.scheduleSeconds) << '\n';
    if (!state.series.empty()) {
        out << "series " << Number(state.seriesStart);
        for (double c : state.series)
            out << ' ' << Number(c);
        out << '\n';
    }
    if (!state.matrix.empty()) {
        out << "matrix";
        for (double f : state.matrix)
            out << ' ' << Number(f);
        out << '\n';
    }
    if (state.sensitivity != 1.0)
        out << "sensitivity " << Number(state.sensitivity) << '\n';
    if (!state.tray.empty()) {
        out << "tray " << state.trayFrom;
        for (double c : state.tray)
            out << ' ' << Number(c);
        out << '\n';
    }
    out << "resistor " << Number(state.resistorOhms) << '\n';
    if (state.seed)
        out << "seed " << *state.seed << '\n';
    if (state.replayGeneration != 0)
        out << "replay " << state.replayGeneration << ' ' << Number(state.replaySpeed) << ' '
            << (state.replayLoop ? 1 : 0) << ' ' << state.replayFile << '\n';
    out << "output " << Number(state.outputVolts) << ' ' << state.outputProcess.pid << ' '
        << state.outputProcess.startTime << '\n';
    return out.str();
}

bool RigScheduleAllowed(double seconds) {
    return seconds == 0 || (seconds >= 1 && seconds <= rigMaxScheduleSeconds);
}

bool RigResistorAllowed(double ohms) {
    return ohms == 0 || (ohms >= rigMinResistorOhms && ohms <= rigMaxResistorOhms);
}

bool RigResponseFactorAllowed(double factor) {
    return factor > 0 && factor <= rigMaxResponseFactor;
}

RigStateParse ParseRigState(const std::string& text) {
    RigState state;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        std::istringstream in(line);
        in.imbue(std::locale::classic());
        std::string key;
        if (!(in >> key) || key[0] == '#')
            continue;
        if (!ReadLine(state, key, in)) {
            std::string shown = line.substr(0, 60);
            for (char& c : shown)
                if (static_cast<unsigned char>(c) < ' ')
                    c = '?';
            return {std::nullopt, "line " + std::to_string(number) +
                                      " is not a setting of the "
                                      "rig: '" +
                                      shown + "'"};
        }
    }
    return {state, {}};
}
