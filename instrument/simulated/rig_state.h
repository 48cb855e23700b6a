#pragma once
// What every program of the user shares about the simulated rig: the holder names of the
// modules, the faults and cell settings that velmora-sim sets, and the analog output as the
// program driving it left it. It lives in a small text file (see state_file.h); this half is
// the record and its text form, with no file access.
//
// The text form is one setting a line, "key value...", for example
//   holder ADC 4711 123456 Velmora
//   ready NORB 0
//   schedule 30
// The file is only ever written by FormatRigState; a line it would not write (an unknown
// key, a value velmora-sim refuses, words missing or left over) makes the whole text
// damaged, and a damaged state is never used in part: the holder rule cannot rest on half a
// file.

#include "instrument/simulated/process_identity.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

enum class RigModule { Adc, Dac, Timers, Norb };
constexpr std::array<RigModule, 4> allRigModules{RigModule::Adc, RigModule::Dac, RigModule::Norb,
                                                 RigModule::Timers};
const char* RigModuleName(RigModule module); // "ADC", "DAC", "TIMERS", "NORB"
std::optional<RigModule> RigModuleFromName(const std::string& name); // any case; "timer" too

constexpr int rigTimerChannels = 4;
// The longest list of injections a schedule keeps (a day's work of an autosampler).
constexpr std::size_t maxSeriesLength = 1000;

struct RigHolder {
    std::string name; // empty: free
    ProcessIdentity process;
    // A holder whose process has ended counts as free.
    bool held() const { return !name.empty() && ProcessAlive(process); }
    friend bool operator==(const RigHolder&, const RigHolder&) = default;
};

struct RigState {
    std::array<bool, 4> ready{true, true, true, true}; // by RigModule
    RigHolder adcHolder;
    RigHolder dacHolder;
    RigHolder norbHolder;
    std::array<RigHolder, rigTimerChannels> timerHolders; // channels 1 to 4

    // Injections asked for by "velmora-sim inject" since the file was made; a running
    // program injects once for every increase it sees.
    std::uint64_t injections = 0;
    // Seconds between automatic injections; 0 switches them off.
    double scheduleSeconds = 30.0;
    // A run of injections of known concentrations in place of the repeating standards
    // (velmora-sim schedule SECONDS LIST): injection j of the list at seriesStart + j x
    // scheduleSeconds on the rig's clock, none after the last. Empty: the standards.
    std::vector<double> series;
    double seriesStart = 0.0;
    // The matrix factor of each injection of the list (velmora-sim matrix LIST): the
    // fraction of its response its matrix leaves; empty, or beyond its end, 1.
    std::vector<double> matrix;
    // The electrode's sensitivity relative to a fresh one (velmora-sim sensitivity FACTOR).
    double sensitivity = 1.0;
    // The autosampler's tray: the concentrations that requested injections carry, in order.
    // Request number trayFrom + 1 + j (as `injections` counts them) takes tray[j]; a request
    // outside the tray carries the repeating standards. A 0 is a blank (no peak).
    std::vector<double> tray;
    std::uint64_t trayFrom = 0;
    // Ohms of the reference resistor in place of the cell; 0 for the cell.
    double resistorOhms = 0.0;
    // Seed of the rig's noise and drift; none for a new seed in every program.
    std::optional<std::uint64_t> seed;

    // A recorded run played by the cell (replay.h). Every new request counts up the
    // generation; a rig starts the trace when it sees a generation it has not played.
    std::uint64_t replayGeneration = 0;
    std::string replayFile; // the replay trace's path; empty: the flow cell as usual
    double replaySpeed = 1.0;
    bool replayLoop = false;

    // The true potential of the analog output, and the program that set it.
    double outputVolts = 0.0;
    ProcessIdentity outputProcess;

    bool& readyOf(RigModule module) { return ready[static_cast<std::size_t>(module)]; }
    bool readyOf(RigModule module) const { return ready[static_cast<std::size_t>(module)]; }
    // The holder of ADC, DAC or NORB; nullptr for TIMERS, which is held by channel.
    RigHolder* holderOf(RigModule module);

    friend bool operator==(const RigState&, const RigState&) = default;
};

std::string FormatRigState(const RigState& state);

struct RigStateParse {
    std::optional<RigState> state; // none when the text is damaged
    std::string problem;           // then why: "line 3: bad schedule '-3'"
};
RigStateParse ParseRigState(const std::string& text);

// The ranges velmora-sim accepts, kept by the file as well.
constexpr double rigMaxScheduleSeconds = 86400;
constexpr double rigMinResistorOhms = 1;
constexpr double rigMaxResistorOhms = 1e12;
bool RigScheduleAllowed(double seconds); // 0 (none) or 1 to 86400 seconds
bool RigResistorAllowed(double ohms);    // 0 (the cell) or 1 ohm to 1000 Gohm
// A matrix factor or the electrode's sensitivity: above zero, at most 10.
constexpr double rigMaxResponseFactor = 10;
bool RigResponseFactorAllowed(double factor);

// A holder name as the file can keep it: one line, at most 255 characters.
std::string CleanHolderName(const std::string& name);
