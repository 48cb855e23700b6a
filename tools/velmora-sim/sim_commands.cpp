/*
 * Carries out the commands that show or change the rig state kept in the state file. Each one
 * checks its words in full first, so a usage error leaves the file alone, and then hands a change
 * to RigStateFile::Update, mostly through Apply. The status command only reads. The return values
 * are 0 for done, 1 for a state that could not be read or written or a module already held, and 2
 * for wrong usage.
 */
#include "sim_commands.h"

#include "core/number_text.h"
#include "instrument/ranges.h"
#include "instrument/simulated/rig_clock.h"
#include "instrument/simulated/rig_figures.h"
#include "instrument/simulated/state_file.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <unistd.h>

namespace {

// A state that could not be read or written: the file and the reason, and nothing changed.
int CannotWrite(const RigStateFile& file) {
    if (!file.problem().empty())
        std::fprintf(stderr, "velmora-sim: %s; nothing changed\n", file.problem().c_str());
    else
        std::fprintf(stderr, "velmora-sim: cannot write %s\n", file.statePath().c_str());
    return 1;
}

// "all" or one module name.
std::optional<std::vector<RigModule>> ParseModules(const std::string& word) {
    if (word == "all" || word == "ALL")
        return std::vector<RigModule>(allRigModules.begin(), allRigModules.end());
    if (const auto module = RigModuleFromName(word))
        return std::vector<RigModule>{*module};
    return std::nullopt;
}

int UnknownModule(const std::string& word) {
    return UsageError("unknown module '" + word + "' (ADC, DAC, NORB, TIMERS or all)");
}

// A plain decimal number, nothing before or after it.
std::optional<double> ParseNumber(const std::string& text) {
    // The cast matters because isspace is undefined for a negative char.
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0])))
        return std::nullopt;
    const auto value = ReadPointNumber(text);
    // Infinity and NaN stop here, so the callers' range tests deal with finite numbers only.
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    return value;
}

// Every holder slot of the modules: the ADC, DAC or NORB holder, or all timer channels.
std::vector<RigHolder*> HoldersOf(RigState& state, const std::vector<RigModule>& modules) {
    // The pointers lead into the given state, so they are good only as long as it is; the callers
    // use them inside the change they pass to Update.
    std::vector<RigHolder*> holders;
    for (RigModule module : modules) {
        // No single holder means the module is the timers, whose channels each have a holder of
        // their own.
        if (RigHolder* holder = state.holderOf(module))
            holders.push_back(holder);
        else
            for (RigHolder& channel : state.timerHolders)
                holders.push_back(&channel);
    }
    return holders;
}

std::string Describe(const RigHolder& holder) {
    if (!holder.held())
        return "free";
    return holder.name + " (pid " + std::to_string(holder.process.pid) + ")";
}

// The signals that end a waiting hold. They are blocked before the hold is taken, so one
// that comes the moment after "held by" is printed still finds the hold to release.
sigset_t EndingSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGHUP);
    return signals;
}

} // namespace

int Apply(const std::function<void(RigState&)>& change) {
    RigStateFile file;
    // Stays false unless Update reports the write, so a change that did not reach the file returns
    // 1.
    bool written = false;
    file.Update(change, &written);
    return written ? 0 : CannotWrite(file);
}

int UsageError(const std::string& message) {
    std::fprintf(stderr, "velmora-sim: %s\n", message.c_str());
    return 2;
}

int StatusCommand(const Words& words) {
    if (!words.empty())
        return UsageError("status takes no arguments");
    RigStateFile file;
    RigState state = file.Read();
    if (!file.problem().empty()) {
        std::fprintf(stderr, "velmora-sim: %s\n", file.problem().c_str());
        return 1;
    }
    std::printf("state file: %s\n", file.statePath().c_str());
    for (RigModule module : allRigModules) {
        std::printf("%-7s %-10s ", RigModuleName(module),
                    state.readyOf(module) ? "ready" : "NOT READY");
        if (const RigHolder* holder = state.holderOf(module)) {
            std::printf("holder: %s\n", Describe(*holder).c_str());
            continue;
        }
        // Channels are numbered from 1 for the reader and from 0 in the array.
        for (int channel = 1; channel <= rigTimerChannels; ++channel)
            std::printf(
                "%schannel %d: %s", channel == 1 ? "" : ", ", channel,
                Describe(state.timerHolders[static_cast<std::size_t>(channel - 1)]).c_str());
        std::printf("\n");
    }
    // Rounded to a whole step of the voltmeter first and then turned into millivolts, so the
    // output shows no finer value than the meter could.
    const double shown = std::round(state.outputVolts / rig::voltmeterResolutionVolts) *
                         rig::voltmeterResolutionVolts * 1000.0;
    // The potential counts only while the process that set it lives; a value left in the file by
    // one that has ended is shown as 0.00 mV.
    if (ProcessAlive(state.outputProcess))
        std::printf("output potential: %s mV (voltmeter; set by pid %d)\n",
                    PointFixed(shown, 2).c_str(), state.outputProcess.pid);
    else
        std::printf("output potential: 0.00 mV (voltmeter; no program drives the output)\n");
    if (state.resistorOhms > 0)
        std::printf("cell: reference resistor %s\n",
                    ranges::WithPrefix(state.resistorOhms, "ohm").c_str());
    else
        std::printf("cell: flow cell\n");
    if (state.scheduleSeconds > 0 && !state.series.empty()) {
        // Where the list stands now, on the clock every program shares.
        const double since = SteadyRigClock().Seconds() - state.seriesStart;
        // The first injection falls at seriesStart itself, hence the added one. With a period of
        // 10 s and 25 s since the start, those at 0, 10 and 20 are made, so done is 3 and the
        // fourth comes in 3 * 10 - 25 = 5 s. Before the start done is 0 and the wait is the time
        // left until it.
        const double done = since < 0 ? 0 : std::floor(since / state.scheduleSeconds) + 1;
        std::printf("schedule: a list of %zu injections every %s s, ", state.series.size(),
                    PointGeneral(state.scheduleSeconds, 6).c_str());
        if (done >= static_cast<double>(state.series.size()))
            std::printf("all made\n");
        else
            std::printf("injection %s next in %s s\n", PointFixed(done + 1, 0).c_str(),
                        PointFixed(done * state.scheduleSeconds - since, 1).c_str());
        std::printf("list:");
        for (double c : state.series)
            std::printf(" %s", PointGeneral(c, 6).c_str());
        std::printf("\n");
        if (!state.matrix.empty()) {
            std::printf("matrix:");
            for (double f : state.matrix)
                std::printf(" %s", PointGeneral(f, 6).c_str());
            std::printf("\n");
        }
    } else if (state.scheduleSeconds > 0)
        std::printf("schedule: an injection every %s s\n",
                    PointGeneral(state.scheduleSeconds, 6).c_str());
    else
        std::printf("schedule: no automatic injections\n");
    if (state.sensitivity != 1.0)
        std::printf("electrode sensitivity: %s of a fresh one\n",
                    PointGeneral(state.sensitivity, 6).c_str());
    std::printf("injections requested: %llu\n", static_cast<unsigned long long>(state.injections));
    if (state.seed)
        std::printf("seed: %llu\n", static_cast<unsigned long long>(*state.seed));
    else
        std::printf("seed: random (a new one in every program)\n");
    PrintTrayStatus(state);
    PrintReplayStatus(state);
    return 0;
}

int HoldCommand(const Words& words) {
    bool wait = false;
    Words rest;
    // Taking --wait out first lets it stand anywhere among the words.
    for (const std::string& word : words) {
        if (word == "--wait")
            wait = true;
        else
            rest.push_back(word);
    }
    if (rest.empty() || rest.size() > 2)
        return UsageError("usage: velmora-sim hold MODULE|all [NAME] [--wait]");
    const auto modules = ParseModules(rest[0]);
    if (!modules)
        return UnknownModule(rest[0]);
    const std::string name = CleanHolderName(rest.size() == 2 ? rest[1] : "velmora-sim");
    if (name.empty())
        return UsageError("the holder name must not be empty");
    // A hold lasts as long as the shell that asked for it, or with --wait as long as this
    // command runs.
    const ProcessIdentity holder = wait ? ThisProcess() : IdentityOf(static_cast<int>(getppid()));
    const sigset_t signals = EndingSignals();
    if (wait)
        sigprocmask(SIG_BLOCK, &signals, nullptr);

    RigStateFile file;
    std::string conflict;
    bool written = false;
    // The test and the taking happen in one update. The first pass looks at every slot wanted, so
    // a conflict on the last of them leaves the others untouched too. Slots this same process
    // already holds are no conflict and simply get the new name.
    file.Update(
        [&](RigState& state) {
            const std::vector<RigHolder*> holders = HoldersOf(state, *modules);
            for (const RigHolder* h : holders)
                if (h->held() && !(h->process == holder)) {
                    conflict = Describe(*h);
                    return; // all or nothing
                }
            for (RigHolder* h : holders)
                *h = RigHolder{name, holder};
        },
        &written);
    // Tested before the conflict, since without a written state there is nothing to say about who
    // holds what.
    if (!written)
        return CannotWrite(file);
    if (!conflict.empty()) {
        std::fprintf(stderr, "velmora-sim: already held by %s; nothing held\n", conflict.c_str());
        return 1;
    }
    std::printf("held by %s (pid %d)\n", name.c_str(), holder.pid);
    // Output into a pipe is buffered, and with --wait the command now blocks; without the flush a
    // program waiting for this line would not see it.
    std::fflush(stdout);
    if (!wait)
        return 0;
    int received = 0;
    // Takes the blocked signal as a value instead of letting it end the process, so the release
    // below still runs.
    sigwait(&signals, &received);
    file.Update([&](RigState& state) {
        for (RigHolder* h : HoldersOf(state, *modules))
            if (h->process == holder)
                *h = RigHolder{};
    });
    return 0;
}

int ReleaseCommand(const Words& words) {
    if (words.size() > 1)
        return UsageError("usage: velmora-sim release [MODULE|all]");
    const std::string word = words.empty() ? "all" : words[0];
    const auto modules = ParseModules(word);
    if (!modules)
        return UnknownModule(word);
    // Frees the slots whoever holds them, unlike the end of a waiting hold, which gives back only
    // its own.
    return Apply([&](RigState& state) {
        for (RigHolder* h : HoldersOf(state, *modules))
            *h = RigHolder{};
    });
}

int ReadyCommand(const Words& words) {
    if (words.size() != 2)
        return UsageError("usage: velmora-sim ready MODULE|all on|off");
    const auto modules = ParseModules(words[0]);
    if (!modules)
        return UnknownModule(words[0]);
    if (words[1] != "on" && words[1] != "off")
        return UsageError("ready wants on or off, not '" + words[1] + "'");
    const bool on = words[1] == "on";
    return Apply([&](RigState& state) {
        for (RigModule module : *modules)
            state.readyOf(module) = on;
    });
}

int InjectCommand(const Words& words) {
    if (!words.empty())
        return UsageError("inject takes no arguments");
    // A count and not a flag, so requests add up.
    return Apply([](RigState& state) { ++state.injections; });
}

// "2,4,6.5": concentrations of zero or more, at most a series' worth.
std::optional<std::vector<double>> ParseSeries(const std::string& text) {
    std::vector<double> series;
    std::size_t from = 0;
    for (;;) {
        const std::size_t comma = text.find(',', from);
        // Without a further comma the length is huge and substr stops at the end of the text. An
        // empty item, as in "2,,4" or after a trailing comma, is refused by ParseNumber.
        const auto c = ParseNumber(text.substr(from, comma - from));
        // The length is tested before the value is added, so a list of exactly maxSeriesLength
        // passes and one more is refused.
        if (!c || *c < 0 || series.size() == maxSeriesLength)
            return std::nullopt;
        series.push_back(*c);
        if (comma == std::string::npos)
            return series;
        from = comma + 1;
    }
}

int ScheduleCommand(const Words& words) {
    if (words.size() != 1 && words.size() != 2)
        return UsageError("usage: velmora-sim schedule SECONDS [LIST]");
    const auto seconds = ParseNumber(words[0]);
    // Below a second the peaks would run into one another; a day is a generous top.
    if (!seconds || (*seconds != 0 && (*seconds < 1 || *seconds > 86400)))
        return UsageError("bad schedule '" + words[0] + "': 0 (none) or 1 to 86400 seconds");
    std::vector<double> series;
    if (words.size() == 2) {
        const auto list = ParseSeries(words[1]);
        if (!list || *seconds == 0)
            return UsageError("bad list '" + words[1] + "': up to " +
                              std::to_string(maxSeriesLength) +
                              " concentrations of zero or more, separated by commas, with "
                              "SECONDS above zero");
        series = *list;
    }
    // The first injection of a list comes one period from now, time enough to start a run.
    const double start = SteadyRigClock().Seconds() + *seconds;
    // All four fields change together, so a schedule without a list also drops the old list. With
    // the clock at 100 and a period of 60, a new list has its injections at 160, 220 and so on.
    return Apply([&](RigState& state) {
        state.scheduleSeconds = *seconds;
        state.series = series;
        state.seriesStart = series.empty() ? 0.0 : start;
        state.matrix.clear(); // the factors were those of the old list's injections
    });
}

int MatrixCommand(const Words& words) {
    if (words.size() != 1)
        return UsageError("usage: velmora-sim matrix LIST|off");
    if (words[0] == "off")
        return Apply([](RigState& state) { state.matrix.clear(); });
    const auto factors = ParseSeries(words[0]);
    // ParseSeries allows zero, which is no valid factor, so each one is tested again here.
    if (!factors || !std::all_of(factors->begin(), factors->end(), RigResponseFactorAllowed))
        return UsageError("bad matrix '" + words[0] +
                          "': a factor above zero and at most 10 for each injection of the "
                          "list, separated by commas (1: the matrix leaves the response as it "
                          "is, 0.5 halves it), or off");
    return Apply([&](RigState& state) { state.matrix = *factors; });
}

int SensitivityCommand(const Words& words) {
    // Read only when there is exactly one word; the count is tested before the messages below use
    // words[0].
    const auto factor = words.size() == 1 ? ParseNumber(words[0]) : std::nullopt;
    if (words.size() != 1)
        return UsageError("usage: velmora-sim sensitivity FACTOR");
    if (!factor || !RigResponseFactorAllowed(*factor))
        return UsageError("bad sensitivity '" + words[0] +
                          "': above zero and at most 10 (1: a fresh electrode)");
    return Apply([&](RigState& state) { state.sensitivity = *factor; });
}

int ResistorCommand(const Words& words) {
    if (words.size() != 1)
        return UsageError("usage: velmora-sim resistor OHMS|off");
    if (words[0] == "off")
        return Apply([](RigState& state) { state.resistorOhms = 0; });
    std::string number = words[0];
    double scale = 1;
    if (!number.empty()) {
        const char suffix = number.back();
        // A scale of 1 also says that there is no suffix, and then the last character stays part
        // of the number. "2k" gives "2" and 1000, so 2000 ohms, and "1000G" just reaches the upper
        // limit.
        scale = suffix == 'k' ? 1e3 : suffix == 'M' ? 1e6 : suffix == 'G' ? 1e9 : 1;
        if (scale != 1)
            number.pop_back();
    }
    const auto value = ParseNumber(number);
    const double ohms = value ? *value * scale : 0;
    // A number that overflows to infinity with its suffix fails this test as well. The lower limit
    // keeps a real resistor apart from the 0 that stands for none.
    if (!value || !(ohms >= 1 && ohms <= 1e12))
        return UsageError("bad resistance '" + words[0] +
                          "': 1 ohm to 1000 G (suffix k, M or G), or off");
    return Apply([&](RigState& state) { state.resistorOhms = ohms; });
}

int SeedCommand(const Words& words) {
    if (words.size() != 1)
        return UsageError("usage: velmora-sim seed N|random");
    if (words[0] == "random")
        return Apply([](RigState& state) { state.seed.reset(); });
    const std::string& text = words[0];
    // strtoull would take leading blanks and signs, and would turn "-1" into the largest seed, so
    // only digits reach it.
    const bool digits = !text.empty() && text.size() <= 20 &&
                        text.find_first_not_of("0123456789") == std::string::npos;
    // strtoull sets errno only on failure, so an older value must be cleared first. The largest
    // seed has 20 digits, but so do numbers beyond it, which is why ERANGE is tested as well as
    // the length.
    errno = 0;
    const unsigned long long seed = digits ? std::strtoull(text.c_str(), nullptr, 10) : 0;
    if (!digits || errno == ERANGE)
        return UsageError("bad seed '" + text +
                          "': a whole number from 0 to 18446744073709551615, or random");
    // Zero is a seed like any other; random is the state with no seed at all.
    return Apply([&](RigState& state) { state.seed = seed; });
}
