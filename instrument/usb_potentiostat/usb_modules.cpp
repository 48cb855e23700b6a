// The USB potentiostat's four modules, operation by operation.
#include "instrument/usb_potentiostat/usb_potentiostat.h"

#include "instrument/ranges.h"

#include <QJsonValue>

#include <charconv>
#include <cmath>
#include <thread>

namespace usbpot {
namespace {

constexpr std::uint8_t currentInput = 2; // where the program reads the current by default
constexpr std::uint8_t timerChannel = 1;

std::string ReadingText(double microamperes) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, microamperes).ptr;
    return std::string(text, end);
}

} // namespace

// ---- ADC: the working electrode current ----

void UsbPotentiostat::StartMean() {
    sumCodes_ = sumMeasuredCodes_ = sumVolts_ = 0;
    count_ = readings_ = 0;
}

bool UsbPotentiostat::AdcReady() {
    // Conversions since the last mean that all lost their readings measured nothing, even
    // when the device answers again now: said once, and the mean starts over.
    if (count_ > 0 && readings_ == 0) {
        StartMean();
        return false;
    }
    return Ready();
}
CountedString UsbPotentiostat::AdcModuleName() {
    return CountedString(identity_ ? "USB current input, id " + identity_->deviceId
                                   : std::string("USB current input"));
}
void UsbPotentiostat::AdcSetOwner(const CountedString& owner) {
    SetOwner(adcOwner_, owner);
}
CountedString UsbPotentiostat::AdcOwner() {
    return OwnerOf(adcOwner_);
}
std::uint8_t UsbPotentiostat::AdcFirstInput() {
    return currentInput;
}
std::uint8_t UsbPotentiostat::AdcLastInput() {
    return currentInput;
}
CountedString UsbPotentiostat::AdcInputName(std::uint8_t input) {
    return input == currentInput ? CountedString("Working electrode current") : CountedString();
}
CountedString UsbPotentiostat::AdcRangeName(std::uint8_t, Real6) {
    return CountedString(ranges::WithPrefix(inputRangeVolts, "V"));
}
// One input, one range: nothing to configure, but a new set-up starts a new mean.
void UsbPotentiostat::AdcConfigure(std::uint8_t, Real6) {
    StartMean();
}
void UsbPotentiostat::AdcPrepare() {
    AdcConfigure(currentInput, Real6::of(inputRangeVolts));
}

void UsbPotentiostat::AdcStartConversion() {
    converting_ = true;
}

std::uint16_t UsbPotentiostat::AdcReadRaw() {
    if (converting_) {
        converting_ = false;
        lastReadMeasured_ = false;
        if (const auto answer = Send("getCurr")) {
            // An answer whose "i" is no number, or none a 6-byte real can hold, measured
            // nothing: it is left out as a lost reading is, never taken for zero.
            // A reading beyond what the range can give (the converter ends at its full
            // scale) is no measurement either.
            const QJsonValue i = answer->value("i");
            const bool reachable = i.isDouble() && WithinReach(i.toDouble(), CurrentRange());
            const double volts =
                reachable ? ReadingToVolts(i.toDouble(), CurrentRange()) : std::nan("");
            if (Real6::fromDouble(volts)) {
                lastVolts_ = volts;
                lastCode_ = VoltsToInputCode(lastVolts_);
                sumVolts_ += lastVolts_;
                sumMeasuredCodes_ += lastCode_;
                ++readings_;
                lastReadMeasured_ = true;
            } else if (i.isDouble()) {
                problem_ = "it answered getCurr with " + ReadingText(i.toDouble()) +
                           " uA, beyond the " + CurrentRange().name + " range";
            } else {
                problem_ = "it answered getCurr without a current";
            }
        }
        sumCodes_ += lastCode_;
        ++count_;
    }
    return lastCode_;
}

Real6 UsbPotentiostat::AdcReadVolts() {
    AdcReadRaw();
    return Real6::of(lastVolts_);
}

bool UsbPotentiostat::AdcLastReadMeasured() {
    return lastReadMeasured_;
}

Real6 UsbPotentiostat::AdcRawToVolts(Real6 meanCode) {
    double volts = ranges::CodeToVolts(meanCode.value(), inputRangeVolts);
    // The mean of the codes handed out since the last mean, or of the measured ones: give the
    // mean of the readings the device gave in that time. A lost reading's repeated code is no
    // measurement (where every reading was lost, the module is not ready until the next mean).
    const auto isMeanOf = [&](double sum, long long n) {
        return n > 0 && std::fabs(meanCode.value() - sum / static_cast<double>(n)) < 1e-6;
    };
    if (readings_ > 0 && (isMeanOf(sumCodes_, count_) || isMeanOf(sumMeasuredCodes_, readings_)))
        volts = sumVolts_ / static_cast<double>(readings_);
    StartMean();
    return Real6::of(volts);
}

// ---- DAC: the output potential ----

bool UsbPotentiostat::DacReady() {
    return Ready();
}
CountedString UsbPotentiostat::DacModuleName() {
    return CountedString(identity_ ? "USB output, id " + identity_->deviceId
                                   : std::string("USB output"));
}
void UsbPotentiostat::DacSetOwner(const CountedString& owner) {
    SetOwner(dacOwner_, owner);
}
CountedString UsbPotentiostat::DacOwner() {
    return OwnerOf(dacOwner_);
}
std::uint8_t UsbPotentiostat::DacFirstRange() {
    return 0;
}
std::uint8_t UsbPotentiostat::DacLastRange() {
    return static_cast<std::uint8_t>(PotentialRanges().size() - 1);
}
CountedString UsbPotentiostat::DacRangeName(std::uint8_t range) {
    return range < PotentialRanges().size() ? CountedString(PotentialRanges()[range].name)
                                            : CountedString();
}
Real6 UsbPotentiostat::DacRangeLimit(std::uint8_t range) {
    return range < PotentialRanges().size() ? Real6::of(PotentialRanges()[range].fullScale)
                                            : Real6();
}
std::uint8_t UsbPotentiostat::DacRangeFor(Real6 volts) {
    return static_cast<std::uint8_t>(PotentialRangeFor(PotentialRanges(), volts.value()));
}
CountedString UsbPotentiostat::DacRangeNameFor(Real6 volts) {
    return DacRangeName(DacRangeFor(volts));
}
void UsbPotentiostat::DacSelectRangeFor(Real6 volts) {
    DacSelectRange(DacRangeFor(volts));
}

void UsbPotentiostat::DacSelectRange(std::uint8_t range) {
    if (!Holding() || range >= PotentialRanges().size())
        return;
    voltRange_ = range;
    if (sentVoltRange_ == range)
        return;
    if (Send("setVoltRange",
             {{"voltRange", QString::fromStdString(PotentialRanges()[range].name)}})) {
        sentVoltRange_ = range;
        // The device keeps its converter's code across a range change, so the potential
        // changed with the range: it is sent again.
        sentVolts_.reset();
        ApplyOutput();
    }
}

std::uint8_t UsbPotentiostat::DacCurrentRange() {
    return static_cast<std::uint8_t>(voltRange_);
}
std::uint16_t UsbPotentiostat::DacVoltsToCode(Real6 volts) {
    return ranges::VoltsToCode(volts.value(), PotentialRanges()[voltRange_].fullScale);
}
void UsbPotentiostat::DacOutputCode(std::uint16_t code) {
    DacOutputVolts(Real6::of(ranges::CodeToVolts(code, PotentialRanges()[voltRange_].fullScale)));
}
void UsbPotentiostat::DacOutputVolts(Real6 volts) {
    if (!Holding())
        return;
    requestedVolts_ = volts.value();
    ApplyOutput();
}

// The program writes the output settings at every step; only a change goes to the device,
// which keeps its setting, so the step's time goes to conversions.
//
// A board with an electrode switch connects the cell only while it is on with its
// electrodes; with them off (a pause) it keeps the potential asked for at the open switch.
// A board without a switch holds its output at 0 V instead. Off is 0 V on every board. The switch
// closes after the potential is set and opens before it changes, so the cell never sees the
// potential of the last run.
void UsbPotentiostat::ApplyOutput() {
    const bool connect = on_ && electrodesOn_;
    const bool hasSwitch = model_.electrodeSwitch();
    if (hasSwitch && !connect && sentConnected_ != false &&
        Send("setAllElectConnected", {{"connected", false}}))
        sentConnected_ = false;
    const double target = on_ && (electrodesOn_ || hasSwitch) ? requestedVolts_ : 0.0;
    if (sentVolts_ != target && Send("setVolt", {{"v", target}}))
        sentVolts_ = target;
    if (hasSwitch && connect && sentConnected_ != true && sentVolts_ == target &&
        Send("setAllElectConnected", {{"connected", true}}))
        sentConnected_ = true;
}

// ---- NORB: current ranges, on and off ----

bool UsbPotentiostat::NorbReady() {
    return Ready();
}
CountedString UsbPotentiostat::NorbModuleName() {
    // The dialogs give a module name about 30 characters of room.
    if (!identity_)
        return CountedString("USB potentiostat " + device());
    // Firmware from FW0.0.7 on says "FW" itself.
    const std::string& fw = identity_->version;
    return CountedString("USB " + identity_->variant + (fw.starts_with("FW") ? " " : " fw ") + fw +
                         " id " + identity_->deviceId);
}
void UsbPotentiostat::NorbSetOwner(const CountedString& owner) {
    SetOwner(norbOwner_, owner);
}
CountedString UsbPotentiostat::NorbOwner() {
    return OwnerOf(norbOwner_);
}
// A three-electrode potentiostat; two electrodes are its counter and reference joined at
// the cell, which the device does not see.
bool UsbPotentiostat::NorbHasElectrodes(std::uint8_t count) {
    return count == 2 || count == 3;
}
void UsbPotentiostat::NorbSetElectrodes(std::uint8_t count) {
    if (NorbHasElectrodes(count))
        electrodes_ = count;
}
void UsbPotentiostat::NorbOff() {
    if (!Holding())
        return;
    on_ = false;
    electrodesOn_ = false;
    ApplyOutput();
}
void UsbPotentiostat::NorbOn() {
    if (!Holding())
        return;
    on_ = true;
    ApplyOutput();
}
void UsbPotentiostat::NorbElectrodesOn() {
    if (!Holding())
        return;
    electrodesOn_ = true;
    ApplyOutput();
}
void UsbPotentiostat::NorbElectrodesOff() {
    if (!Holding())
        return;
    electrodesOn_ = false;
    ApplyOutput();
}
std::uint8_t UsbPotentiostat::NorbFirstRange() {
    return 0;
}
std::uint8_t UsbPotentiostat::NorbLastRange() {
    return static_cast<std::uint8_t>(model_.currentRanges.size() - 1);
}
CountedString UsbPotentiostat::NorbRangeName(std::uint8_t range) {
    return range < model_.currentRanges.size() ? CountedString(model_.currentRanges[range].name)
                                               : CountedString();
}
Real6 UsbPotentiostat::NorbRangeFactorOf(std::uint8_t range) {
    return range < model_.currentRanges.size() ? Real6::of(RangeFactor(model_.currentRanges[range]))
                                               : Real6();
}
Real6 UsbPotentiostat::NorbRangeFactor() {
    return Real6::of(RangeFactor(CurrentRange()));
}
std::uint8_t UsbPotentiostat::NorbRangeFor(Real6 amperes) {
    return static_cast<std::uint8_t>(CurrentRangeFor(model_.currentRanges, amperes.value()));
}
CountedString UsbPotentiostat::NorbRangeNameFor(Real6 amperes) {
    return NorbRangeName(NorbRangeFor(amperes));
}
void UsbPotentiostat::NorbSelectRange(std::uint8_t range) {
    if (!Holding() || range >= model_.currentRanges.size())
        return;
    currRange_ = range;
    if (sentCurrRange_ == range)
        return;
    if (Send("setCurrRange",
             {{"currRange", QString::fromStdString(model_.currentRanges[range].name)}}))
        sentCurrRange_ = range;
}
void UsbPotentiostat::NorbSelectRangeFor(Real6 amperes) {
    NorbSelectRange(NorbRangeFor(amperes));
}
Real6 UsbPotentiostat::NorbMaxPotential() {
    return Real6::of(PotentialRanges().back().fullScale);
}

const NamedRange& UsbPotentiostat::CurrentRange() const {
    return model_.currentRanges[currRange_];
}

// ---- TIMERS: the computer's clock ----

bool UsbPotentiostat::TimerReady() {
    return true;
}
CountedString UsbPotentiostat::TimerModuleName() {
    return "Computer clock, 1 ms";
}
// The port's lock is the instrument's holder; the clock has one channel for whoever holds it.
std::uint8_t UsbPotentiostat::TimerFindFree() {
    return timerChannel;
}
void UsbPotentiostat::TimerSetOwner(std::uint8_t channel, const CountedString& owner) {
    if (channel == timerChannel)
        SetOwner(timerOwner_, owner);
}
std::int32_t UsbPotentiostat::TimerMilliseconds() {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count();
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(ms));
}
void UsbPotentiostat::TimerWait(Real6 milliseconds) {
    if (milliseconds.value() > 0)
        std::this_thread::sleep_for(
            std::chrono::duration<double, std::milli>(milliseconds.value()));
}

} // namespace usbpot
