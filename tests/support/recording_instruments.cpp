/*
 * Plays the four instrument modules for tests: an operation writes its line through Record, then
 * answers from `answers` or updates the little state kept here. Because Record runs the onCall
 * hook before the rest of the body, a change the hook makes to `answers` already shows in that
 * same call's result. Range numbers become list entries, and back, through private helpers that
 * log nothing, so one operation leaves at most one line. The selected range decides later code
 * conversions and current factors, so a test has to select before it converts.
 */
#include "support/recording_instruments.h"

#include "instrument/ranges.h"

#include <algorithm>
#include <cmath>

#include "core/number_text.h"

namespace {

std::string Quoted(const CountedString& text) {
    return "\"" + text.str() + "\"";
}

std::string Number(double value) {
    return PointGeneral(value, 10);
}

std::string Number(Real6 value) {
    return Number(value.value());
}

std::string Byte(std::uint8_t value) {
    return std::to_string(value);
}

} // namespace

std::vector<std::string>
RecordingInstruments::CallsExcept(std::initializer_list<std::string_view> names) const {
    std::vector<std::string> kept;
    for (const std::string& call : calls) {
        // The name ends at the first space. A line without arguments has no space: find gives npos
        // and substr keeps the whole line.
        const std::string_view name = std::string_view(call).substr(0, call.find(' '));
        if (std::find(names.begin(), names.end(), name) == names.end())
            kept.push_back(call);
    }
    return kept;
}

// Compares whole names, so counting NorbSelectRange leaves out the NorbSelectRangeFor lines.
std::size_t RecordingInstruments::CountOf(std::string_view name) const {
    return static_cast<std::size_t>(
        std::count_if(calls.begin(), calls.end(), [&](const std::string& c) {
            return std::string_view(c).substr(0, c.find(' ')) == name;
        }));
}

// Full scale of a range number, or 0 for a number outside the list. With the default answers range
// 2 gives 2 V, and range 4 gives 0.
double RecordingInstruments::DacLimit(std::uint8_t range) const {
    // The subtraction is done in int, so a range below the first one turns negative and is caught
    // instead of wrapping.
    const int i = range - answers.dacFirstRange;
    if (i < 0 || i >= static_cast<int>(answers.dacRangeLimits.size()))
        return 0.0;
    return answers.dacRangeLimits[static_cast<std::size_t>(i)];
}

double RecordingInstruments::NorbFactor(std::uint8_t range) const {
    const int i = range - answers.norbFirstRange;
    if (i < 0 || i >= static_cast<int>(answers.norbRangeFactors.size()))
        return 0.0;
    return answers.norbRangeFactors[static_cast<std::size_t>(i)];
}

// SmallestCovering gives a place in the list; adding the first range number undoes the subtraction
// in DacLimit.
std::uint8_t RecordingInstruments::DacRangeOf(double volts) const {
    return static_cast<std::uint8_t>(answers.dacFirstRange +
                                     ranges::SmallestCovering(answers.dacRangeLimits, volts));
}

// Amperes can be compared with factors in A/V because a range reaches its factor times 1 V.
std::uint8_t RecordingInstruments::NorbRangeOf(double amperes) const {
    return static_cast<std::uint8_t>(answers.norbFirstRange +
                                     ranges::SmallestCovering(answers.norbRangeFactors, amperes));
}

// ADC

bool RecordingInstruments::AdcReady() {
    Record("AdcReady");
    return answers.adcReady;
}
CountedString RecordingInstruments::AdcModuleName() {
    Record("AdcModuleName");
    return CountedString(answers.adcName);
}
// The line is recorded first, so onCall still sees the previous owner, and an owner the hook
// writes is replaced here.
void RecordingInstruments::AdcSetOwner(const CountedString& owner) {
    Record("AdcSetOwner " + Quoted(owner));
    answers.adcOwner = owner.str();
}
CountedString RecordingInstruments::AdcOwner() {
    Record("AdcOwner");
    return CountedString(answers.adcOwner);
}
std::uint8_t RecordingInstruments::AdcFirstInput() {
    Record("AdcFirstInput");
    return answers.firstInput;
}
std::uint8_t RecordingInstruments::AdcLastInput() {
    Record("AdcLastInput");
    return answers.lastInput;
}
CountedString RecordingInstruments::AdcInputName(std::uint8_t input) {
    Record("AdcInputName " + Byte(input));
    return CountedString("Input " + std::to_string(input));
}
CountedString RecordingInstruments::AdcRangeName(std::uint8_t input, Real6 rangeVolts) {
    Record("AdcRangeName " + Byte(input) + " " + Number(rangeVolts));
    return CountedString(ranges::WithPrefix(answers.adcRangeVolts, "V"));
}
// Changes no state: later readings are still scaled by answers.adcRangeVolts, whatever range is
// asked for here.
void RecordingInstruments::AdcConfigure(std::uint8_t input, Real6 rangeVolts) {
    Record("AdcConfigure " + Byte(input) + " " + Number(rangeVolts));
}
void RecordingInstruments::AdcPrepare() {
    Record("AdcPrepare");
}
void RecordingInstruments::AdcStartConversion() {
    Record("AdcStartConversion");
}
std::uint16_t RecordingInstruments::AdcReadRaw() {
    Record("AdcReadRaw");
    // nextRaw runs once per read. AdcReadVolts draws from the same source, so mixed reads share
    // one sequence.
    lastRaw_ = answers.nextRaw ? answers.nextRaw() : answers.rawCode;
    return lastRaw_;
}
Real6 RecordingInstruments::AdcReadVolts() {
    Record("AdcReadVolts");
    lastRaw_ = answers.nextRaw ? answers.nextRaw() : answers.rawCode;
    return Real6::of(ranges::CodeToVolts(lastRaw_, answers.adcRangeVolts));
}
bool RecordingInstruments::AdcLastReadMeasured() {
    return !answers.readMeasured || answers.readMeasured();
}
Real6 RecordingInstruments::AdcRawToVolts(Real6 meanCode) {
    Record("AdcRawToVolts " + Number(meanCode));
    return Real6::of(ranges::CodeToVolts(meanCode.value(), answers.adcRangeVolts));
}

// DAC

bool RecordingInstruments::DacReady() {
    Record("DacReady");
    return answers.dacReady;
}
CountedString RecordingInstruments::DacModuleName() {
    Record("DacModuleName");
    return CountedString(answers.dacName);
}
void RecordingInstruments::DacSetOwner(const CountedString& owner) {
    Record("DacSetOwner " + Quoted(owner));
    answers.dacOwner = owner.str();
}
CountedString RecordingInstruments::DacOwner() {
    Record("DacOwner");
    return CountedString(answers.dacOwner);
}
std::uint8_t RecordingInstruments::DacFirstRange() {
    Record("DacFirstRange");
    return answers.dacFirstRange;
}
std::uint8_t RecordingInstruments::DacLastRange() {
    Record("DacLastRange");
    // Four limits from range 0 give 0 + 4 - 1 = 3. The list must hold at least one limit for this
    // to be a real range.
    return static_cast<std::uint8_t>(answers.dacFirstRange + answers.dacRangeLimits.size() - 1);
}
CountedString RecordingInstruments::DacRangeName(std::uint8_t range) {
    Record("DacRangeName " + Byte(range));
    return CountedString(ranges::WithPrefix(DacLimit(range), "V"));
}
Real6 RecordingInstruments::DacRangeLimit(std::uint8_t range) {
    Record("DacRangeLimit " + Byte(range));
    return Real6::of(DacLimit(range));
}
std::uint8_t RecordingInstruments::DacRangeFor(Real6 volts) {
    Record("DacRangeFor " + Number(volts));
    return DacRangeOf(volts.value());
}
CountedString RecordingInstruments::DacRangeNameFor(Real6 volts) {
    Record("DacRangeNameFor " + Number(volts));
    return CountedString(ranges::WithPrefix(DacLimit(DacRangeOf(volts.value())), "V"));
}
void RecordingInstruments::DacSelectRangeFor(Real6 volts) {
    Record("DacSelectRangeFor " + Number(volts));
    dacRange_ = DacRangeOf(volts.value());
}
void RecordingInstruments::DacSelectRange(std::uint8_t range) {
    Record("DacSelectRange " + Byte(range));
    // Stored unchecked. With a number outside the list DacLimit gives 0, so later conversions get
    // a full scale of 0.
    dacRange_ = range;
}
std::uint8_t RecordingInstruments::DacCurrentRange() {
    Record("DacCurrentRange");
    return dacRange_;
}
// Converts in the range selected last (number 0 before a selection) and leaves the output code
// alone.
std::uint16_t RecordingInstruments::DacVoltsToCode(Real6 volts) {
    Record("DacVoltsToCode " + Number(volts));
    return ranges::VoltsToCode(volts.value(), DacLimit(dacRange_));
}
void RecordingInstruments::DacOutputCode(std::uint16_t code) {
    Record("DacOutputCode " + std::to_string(code));
    outputCode_ = code;
}
void RecordingInstruments::DacOutputVolts(Real6 volts) {
    Record("DacOutputVolts " + Number(volts));
    // Same conversion as DacVoltsToCode, done here directly so one line is logged. The code is not
    // worked out again when the range changes later.
    outputCode_ = ranges::VoltsToCode(volts.value(), DacLimit(dacRange_));
}

// TIMERS

bool RecordingInstruments::TimerReady() {
    Record("TimerReady");
    return answers.timerReady;
}
CountedString RecordingInstruments::TimerModuleName() {
    Record("TimerModuleName");
    return CountedString(answers.timerName);
}
// Gives the lowest free channel or 0 for none, which works because channels start at 1. Nothing is
// claimed: the answer repeats until TimerSetOwner fills the channel.
std::uint8_t RecordingInstruments::TimerFindFree() {
    Record("TimerFindFree");
    // The cap keeps the index inside the array of 9: timerChannels = 12 searches channels 1 to 8.
    const std::size_t channels =
        std::min<std::size_t>(answers.timerChannels, answers.timerOwners.size() - 1);
    for (std::size_t channel = 1; channel <= channels; ++channel)
        if (answers.timerOwners[channel].empty())
            return static_cast<std::uint8_t>(channel);
    return 0;
}
void RecordingInstruments::TimerSetOwner(std::uint8_t channel, const CountedString& owner) {
    Record("TimerSetOwner " + Byte(channel) + " " + Quoted(owner));
    // Channel 0 and channels above 8 are logged but not stored. An empty owner frees the channel
    // for TimerFindFree.
    if (channel >= 1 && channel < answers.timerOwners.size())
        answers.timerOwners[channel] = owner.str();
}
std::int32_t RecordingInstruments::TimerMilliseconds() {
    Record("TimerMilliseconds");
    // The value before the step is the answer: from 0 with 1 per read, three calls give 0, 1 and
    // 2. The sum is done unsigned because signed overflow is undefined in C++.
    const std::int32_t now = answers.milliseconds;
    // The count wraps like the module's 32-bit counter.
    answers.milliseconds = static_cast<std::int32_t>(
        static_cast<std::uint32_t>(now) + static_cast<std::uint32_t>(answers.millisecondsPerRead));
    return now;
}
void RecordingInstruments::TimerWait(Real6 milliseconds) {
    Record("TimerWait " + Number(milliseconds));
    // Whole milliseconds only: 2.5 becomes 3, and a negative wait becomes 0 so the clock does not
    // run back.
    const double wait = std::max(0.0, std::round(milliseconds.value()));
    // Nothing sleeps; only the count moves. The cap of 2.0e9 keeps the value within what uint32_t
    // can hold, since converting a larger double is undefined.
    answers.milliseconds =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(answers.milliseconds) +
                                  static_cast<std::uint32_t>(std::min(wait, 2.0e9)));
}

// NORB

bool RecordingInstruments::NorbReady() {
    Record("NorbReady");
    return answers.norbReady;
}
CountedString RecordingInstruments::NorbModuleName() {
    Record("NorbModuleName");
    return CountedString(answers.norbName);
}
void RecordingInstruments::NorbSetOwner(const CountedString& owner) {
    Record("NorbSetOwner " + Quoted(owner));
    answers.norbOwner = owner.str();
}
CountedString RecordingInstruments::NorbOwner() {
    Record("NorbOwner");
    return CountedString(answers.norbOwner);
}
bool RecordingInstruments::NorbHasElectrodes(std::uint8_t count) {
    Record("NorbHasElectrodes " + Byte(count));
    return answers.electrodeCounts.count(count) != 0;
}
// Only logged: NorbHasElectrodes keeps answering from electrodeCounts, whatever was set.
void RecordingInstruments::NorbSetElectrodes(std::uint8_t count) {
    Record("NorbSetElectrodes " + Byte(count));
}
// The four on and off operations leave no state behind, so a test checks the switching order in
// `calls`.
void RecordingInstruments::NorbOff() {
    Record("NorbOff");
}
void RecordingInstruments::NorbOn() {
    Record("NorbOn");
}
void RecordingInstruments::NorbElectrodesOn() {
    Record("NorbElectrodesOn");
}
void RecordingInstruments::NorbElectrodesOff() {
    Record("NorbElectrodesOff");
}
std::uint8_t RecordingInstruments::NorbFirstRange() {
    Record("NorbFirstRange");
    return answers.norbFirstRange;
}
std::uint8_t RecordingInstruments::NorbLastRange() {
    Record("NorbLastRange");
    return static_cast<std::uint8_t>(answers.norbFirstRange + answers.norbRangeFactors.size() - 1);
}
CountedString RecordingInstruments::NorbRangeName(std::uint8_t range) {
    Record("NorbRangeName " + Byte(range));
    return CountedString(ranges::WithPrefix(NorbFactor(range), "A/V"));
}
Real6 RecordingInstruments::NorbRangeFactorOf(std::uint8_t range) {
    Record("NorbRangeFactorOf " + Byte(range));
    return Real6::of(NorbFactor(range));
}
Real6 RecordingInstruments::NorbRangeFactor() {
    Record("NorbRangeFactor");
    return Real6::of(NorbFactor(norbRange_));
}
std::uint8_t RecordingInstruments::NorbRangeFor(Real6 amperes) {
    Record("NorbRangeFor " + Number(amperes));
    return NorbRangeOf(amperes.value());
}
CountedString RecordingInstruments::NorbRangeNameFor(Real6 amperes) {
    Record("NorbRangeNameFor " + Number(amperes));
    return CountedString(ranges::WithPrefix(NorbFactor(NorbRangeOf(amperes.value())), "A/V"));
}
void RecordingInstruments::NorbSelectRange(std::uint8_t range) {
    Record("NorbSelectRange " + Byte(range));
    // Kept unchecked; a number outside the list makes NorbRangeFactor answer 0.
    norbRange_ = range;
}
void RecordingInstruments::NorbSelectRangeFor(Real6 amperes) {
    Record("NorbSelectRangeFor " + Number(amperes));
    norbRange_ = NorbRangeOf(amperes.value());
}
Real6 RecordingInstruments::NorbMaxPotential() {
    Record("NorbMaxPotential");
    return Real6::of(answers.maxPotential);
}
