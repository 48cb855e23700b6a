/*
 * Plays the device without a clock of its own: the caller hands in received lines and the time,
 * and gets back the lines to send. Receive collects a script between "e" and an empty line;
 * RunScript then reads it in one pass and sets up the measuring loop. Due turns that loop into
 * packages as their moments pass, each made by Package from the cell's current, the noise and the
 * range. They share the running flag, the cell switch and the loop's times, so an abort in Receive
 * also stops Due.
 */
#include "methodscript_device.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace {

// White noise of one sample as a share of the range's full scale.
constexpr double noiseOfFullScale = 0.001;

// "100m", "2", "-0.25", "5u": a MethodSCRIPT number with an optional SI prefix.
std::optional<double> Number(const std::string& text) {
    if (text.empty())
        return std::nullopt;
    double factor = 1;
    std::string digits = text;
    const char last = text.back();
    const std::string prefixes = "afpnumkMG";
    const double factors[] = {1e-18, 1e-15, 1e-12, 1e-9, 1e-6, 1e-3, 1e3, 1e6, 1e9};
    // The two tables go by the same index: "100m" finds m at 5, takes 1e-3 and leaves "100", which
    // gives 0.1. A prefix with no digits before it fails in from_chars below.
    if (const auto at = prefixes.find(last); at != std::string::npos) {
        factor = factors[at];
        digits.pop_back();
    }
    double value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return value * factor;
}

// A value as a package variable carries it: seven hex digits of the value in units of the
// smallest prefix that holds it, offset by 2^27, and the prefix.
std::string Encoded(double value) {
    const char prefixes[] = {'a', 'f', 'p', 'n', 'u', 'm', ' '};
    const double factors[] = {1e-18, 1e-15, 1e-12, 1e-9, 1e-6, 1e-3, 1.0};
    constexpr double limit = 134217727.0; // 2^27 - 1
    for (int i = 0; i < 7; ++i) {
        // 1e-6 A is too large in a and f and fits in p as 1000000 units, so it goes out as
        // 80F4240p; -1e-6 gives 7F0BDC0p and zero 8000000a. The limit keeps the offset sum between
        // 1 and FFFFFFF, which is what seven digits hold.
        const double units = std::round(value / factors[i]);
        if (std::fabs(units) <= limit) {
            char text[16];
            std::snprintf(
                text, sizeof text, "%07llX%c",
                static_cast<unsigned long long>(static_cast<long long>(units) + 0x8000000LL),
                prefixes[i]);
            return text;
        }
    }
    // Reached by NaN too, since it fails the comparison with the limit. Eight characters, as wide
    // as an encoded number.
    return "     nan";
}

std::string Shortest(double value) {
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

} // namespace

EmulatedMethodScript::EmulatedMethodScript(std::uint64_t seed) : cell_(seed), noise_(seed) {}

std::vector<std::string> EmulatedMethodScript::Receive(const std::string& raw, double now) {
    std::string line = raw;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    if (faults.silent)
        return {};
    // Tested before the commands, so while a script is coming in a "t" or "Z" is one more script
    // line; only the empty line ends it.
    if (inScript_) {
        if (!line.empty()) {
            script_.push_back(line);
            return {};
        }
        inScript_ = false;
        return RunScript(now);
    }
    if (line == "t")
        return {"tespico1.2", "#velmora-sim*"};
    if (line == "e") {
        if (running_)
            return {"!0005"}; // busy
        inScript_ = true;
        script_.clear();
        return {"e"};
    }
    if (line == "Z") {
        if (!running_)
            return {"Z!0006"};
        running_ = false;
        cellOn_ = false; // on_finished: cell_off
        return {"Z", "*", ""};
    }
    if (line.empty())
        return {};
    return {line.substr(0, 1) + "!0001"}; // a command it does not know
}

// Settings take effect as their lines are read, so a refusal further down leaves the earlier ones
// in place. The known words without a branch below are accepted and do nothing.
std::vector<std::string> EmulatedMethodScript::RunScript(double now) {
    const std::vector<std::string> known = {"var",
                                            "store_var",
                                            "set_pgstat_chan",
                                            "set_pgstat_mode",
                                            "set_max_bandwidth",
                                            "set_range_minmax",
                                            "set_range",
                                            "set_autoranging",
                                            "set_e",
                                            "cell_on",
                                            "cell_off",
                                            "meas_loop_ca",
                                            "pck_start",
                                            "pck_add",
                                            "pck_end",
                                            "endloop",
                                            "on_finished:",
                                            "timer_start",
                                            "timer_get"};
    std::optional<double> loopInterval, loopRun;
    for (std::size_t n = 0; n < script_.size(); ++n) {
        const auto w = Words(script_[n]);
        // Skipped lines still count in n, so the number in a refusal is that of the line as it was
        // sent.
        if (w.empty() || w[0][0] == '#')
            continue;
        if (faults.scriptError || std::find(known.begin(), known.end(), w[0]) == known.end())
            return {"!4004: Line " + std::to_string(n + 1) + ", Col 1"};
        if (w[0] == "set_e" && w.size() == 2 && Number(w[1]))
            potential_ = *Number(w[1]);
        if (w[0] == "set_range" && w.size() == 3 && w[1] == "ba" && Number(w[2]))
            rangeAmperes_ = *Number(w[2]);
        if (w[0] == "cell_on")
            cellOn_ = true;
        if (w[0] == "meas_loop_ca" && w.size() == 6) {
            if (Number(w[3]))
                potential_ = *Number(w[3]);
            loopInterval = Number(w[4]);
            loopRun = Number(w[5]);
            // Due steps forward by the interval, so one of zero or less would keep its loop from
            // ending.
            if (!loopInterval || *loopInterval <= 0 || !loopRun)
                return {"!4003: Line " + std::to_string(n + 1) + ", Col 1"};
        }
    }
    if (!loopInterval) {
        cellOn_ = false;
        return {""}; // a script without a loop ends at once
    }
    running_ = true;
    ++loops_;
    interval_ = *loopInterval;
    // The first package comes one interval after the start. With now 10, interval 0.5 and run 2,
    // packages fall at 10.5, 11 and 11.5, and the end at 12.
    nextPackage_ = now + interval_;
    endsAt_ = now + *loopRun;
    return {"M0000"};
}

std::string EmulatedMethodScript::Package(double now) {
    const double amperes = cellOn_ ? cell_.Current(now, potential_) : 0.0;
    double current = amperes + noiseOfFullScale * rangeAmperes_ * gauss_(noise_);
    // A fixed range ends a little beyond its full scale, and says so.
    const bool overload = std::fabs(current) > rangeAmperes_;
    // The overload is judged before this cut: on a 1 uA range a current of 3 uA goes out as 1.2 uA
    // with ",12".
    current = std::clamp(current, -1.2 * rangeAmperes_, 1.2 * rangeAmperes_);
    if (faults.garbled)
        return "Pb#" + Encoded(current).substr(3) + ";;,,";
    return "Pba" + Encoded(current) + (overload ? ",12" : ",10");
}

std::vector<std::string> EmulatedMethodScript::Due(double now) {
    std::vector<std::string> lines;
    if (!running_ || faults.silent)
        return lines;
    while (running_ && nextPackage_ <= now) {
        // Tested before the package is made, so one due exactly at the end is not sent.
        if (nextPackage_ >= endsAt_) {
            running_ = false;
            cellOn_ = false;
            lines.insert(lines.end(), {"*", ""});
            break;
        }
        // Made for its own due time, not for now, so a late call catches up with the currents of
        // the moments it missed.
        lines.push_back(Package(nextPackage_));
        nextPackage_ += interval_;
    }
    return lines;
}

std::string EmulatedMethodScript::Report() const {
    return std::string("cell ") + (cellOn_ ? "on" : "off") + ", potential " + Shortest(potential_) +
           " V, range " + Shortest(rangeAmperes_) + " A, interval " + Shortest(interval_) +
           " s, loops " + std::to_string(loops_);
}
