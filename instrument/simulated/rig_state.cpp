#include "instrument/simulated/rig_state.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <locale>
#include <sstream>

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

bool ReadFinite(std::istringstream& in, double& value) {
    double read = 0;
    if (!(in >> read) || !std::isfinite(read))
        return false;
    value = read;
    return true;
}

// "holder KEY PID START NAME..." with the name running to the end of the line.
void ReadHolder(RigState& state, std::istringstream& in) {
    std::string key;
    ProcessIdentity process;
    if (!(in >> key >> process.pid >> process.startTime))
        return;
    std::string name;
    std::getline(in, name);
    if (!name.empty() && name.front() == ' ')
        name.erase(0, 1);
    name = CleanHolderName(name);
    if (name.empty())
        return;
    RigHolder* holder = nullptr;
    if (key.size() == 6 && key.rfind("TIMER", 0) == 0) {
        const int channel = key[5] - '0';
        if (channel >= 1 && channel <= rigTimerChannels)
            holder = &state.timerHolders[static_cast<std::size_t>(channel - 1)];
    } else if (const auto module = RigModuleFromName(key)) {
        holder = state.holderOf(*module);
    }
    if (holder)
        *holder = RigHolder{name, process};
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

RigState ParseRigState(const std::string& text) {
    RigState state;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream in(line);
        in.imbue(std::locale::classic());
        std::string key;
        if (!(in >> key) || key[0] == '#')
            continue;
        if (key == "ready") {
            std::string name;
            int flag = 0;
            if (in >> name >> flag)
                if (const auto module = RigModuleFromName(name))
                    state.readyOf(*module) = flag != 0;
        } else if (key == "holder") {
            ReadHolder(state, in);
        } else if (key == "injections") {
            std::uint64_t count = 0;
            if (in >> count)
                state.injections = count;
        } else if (key == "schedule") {
            double seconds = 0;
            if (ReadFinite(in, seconds) && seconds >= 0)
                state.scheduleSeconds = seconds;
        } else if (key == "series") {
            double start = 0, c = 0;
            std::vector<double> series;
            if (ReadFinite(in, start)) {
                while (series.size() < maxSeriesLength && ReadFinite(in, c) && c >= 0)
                    series.push_back(c);
                // A list damaged at its first value is no list.
                state.seriesStart = series.empty() ? 0.0 : start;
                state.series = std::move(series);
            }
        } else if (key == "resistor") {
            double ohms = 0;
            if (ReadFinite(in, ohms) && ohms >= 0)
                state.resistorOhms = ohms;
        } else if (key == "seed") {
            std::uint64_t seed = 0;
            if (in >> seed)
                state.seed = seed;
        } else if (key == "replay") {
            // "replay GENERATION SPEED LOOP PATH..." with the path running to the line's end.
            std::uint64_t generation = 0;
            double speed = 0;
            int loop = 0;
            if (in >> generation && ReadFinite(in, speed) && speed > 0 && in >> loop) {
                std::string path;
                std::getline(in >> std::ws, path);
                state.replayGeneration = generation;
                state.replaySpeed = speed;
                state.replayLoop = loop != 0;
                state.replayFile = path;
            }
        } else if (key == "output") {
            double volts = 0;
            ProcessIdentity process;
            if (ReadFinite(in, volts) && in >> process.pid >> process.startTime) {
                state.outputVolts = volts;
                state.outputProcess = process;
            }
        }
    }
    return state;
}
