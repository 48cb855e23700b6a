#pragma once
// A double of the four modules for tests of the program's call orders.
//
// Every call is appended to `calls` as one line: the operation's name, then its arguments
// separated by single spaces; strings in double quotes, reals in the shortest of %.10g,
// bytes and codes in decimal. For example:
//   NorbSelectRange 3
//   TimerWait 10
//   AdcSetOwner "Velmora"
//   DacOutputVolts 0
// Queries are recorded too ("AdcReady", "TimerMilliseconds"). The answers come from the
// public `answers`, which a test sets before (or between) calls. The double keeps the little
// state a caller would notice: owners set are the owners answered, the selected ranges give
// DacCurrentRange and NorbRangeFactor, and the millisecond clock moves.

#include "instrument/modules.h"

#include <array>
#include <functional>
#include <initializer_list>
#include <set>
#include <string>
#include <string_view>
#include <vector>

struct RecordedAnswers {
    bool adcReady = true;
    bool dacReady = true;
    bool timerReady = true;
    bool norbReady = true;

    std::string adcName = "ADC";
    std::string dacName = "DAC";
    std::string timerName = "TIMERS";
    std::string norbName = "NORB";

    // What the owner queries answer; the SetOwner operations change them.
    std::string adcOwner;
    std::string dacOwner;
    std::string norbOwner;
    // Channels 1 to timerChannels; element 0 is unused. TimerFindFree gives the first
    // channel with an empty owner.
    std::array<std::string, 9> timerOwners{};
    std::uint8_t timerChannels = 4;

    std::uint8_t firstInput = 1;
    std::uint8_t lastInput = 4;
    double adcRangeVolts = 2.0;
    // AdcReadRaw answers nextRaw() when set, otherwise rawCode.
    std::uint16_t rawCode = 32768;
    std::function<std::uint16_t()> nextRaw;
    // AdcLastReadMeasured answers this after each read (not recorded: it asks the module
    // nothing).
    std::function<bool()> readMeasured;

    // Range number first + i has full scale dacRangeLimits[i] volts.
    std::uint8_t dacFirstRange = 0;
    std::vector<double> dacRangeLimits{0.5, 1.0, 2.0, 5.0};

    // Range number first + i has the factor norbRangeFactors[i] amperes per volt; a range
    // covers the currents up to its factor x 1 V.
    std::uint8_t norbFirstRange = 0;
    std::vector<double> norbRangeFactors{1e-9, 1e-8, 1e-7, 1e-6, 1e-5, 1e-4, 1e-3, 1e-2};
    std::set<int> electrodeCounts{2, 3, 4};
    double maxPotential = 2.5;

    // The millisecond clock: every TimerMilliseconds call answers `milliseconds` and then
    // advances it by millisecondsPerRead, so a loop paced by the clock ends; TimerWait
    // advances it by the wait.
    std::int32_t milliseconds = 0;
    std::int32_t millisecondsPerRead = 1;
};

class RecordingInstruments final : public Instruments,
                                   public AdcModule,
                                   public DacModule,
                                   public TimerModule,
                                   public NorbModule {
public:
    RecordedAnswers answers;
    std::vector<std::string> calls;
    // Called with each call's line as it is recorded, before the call takes effect: a test
    // can let another program act between two calls (claim a module in the middle of a
    // claim sequence, for example).
    std::function<void(const std::string& call)> onCall;

    // The calls without those of the named operations, for example without the averaging
    // loop's AdcStartConversion, AdcReadRaw and TimerMilliseconds.
    std::vector<std::string> CallsExcept(std::initializer_list<std::string_view> names) const;
    // How many calls an operation received.
    std::size_t CountOf(std::string_view name) const;
    void ClearCalls() { calls.clear(); }

    AdcModule& Adc() override { return *this; }
    DacModule& Dac() override { return *this; }
    TimerModule& Timers() override { return *this; }
    NorbModule& Norb() override { return *this; }

    // The selected ranges and input, as the last calls left them.
    std::uint8_t selectedNorbRange() const { return norbRange_; }
    std::uint16_t outputCode() const { return outputCode_; }

#include "instrument/module_overrides.inc"

private:
    void Record(std::string line) {
        calls.push_back(std::move(line));
        if (onCall)
            onCall(calls.back());
    }
    double DacLimit(std::uint8_t range) const;
    double NorbFactor(std::uint8_t range) const;
    std::uint8_t DacRangeOf(double volts) const;
    std::uint8_t NorbRangeOf(double amperes) const;

    std::uint8_t dacRange_ = 0;
    std::uint8_t norbRange_ = 0;
    std::uint16_t outputCode_ = 32768;
    std::uint16_t lastRaw_ = 32768;
};
