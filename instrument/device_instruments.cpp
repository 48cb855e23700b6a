// A device's contract as the four modules, operation by operation.
#include "instrument/device_instruments.h"

#include "instrument/ranges.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <thread>

namespace {

constexpr std::uint8_t currentInput = 2; // where the program reads the current by default
constexpr std::uint8_t timerChannel = 1;
// The program always reads the current on this input range.
constexpr double inputRangeVolts = 2.0;

std::string NumberText(double value) {
    char text[32];
    const auto end =
        std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6).ptr;
    return std::string(text, end);
}

template <typename Ranges> std::size_t Covering(const Ranges& ranges, double value, double share) {
    std::vector<double> limits;
    for (const DeviceRange& r : ranges)
        limits.push_back(r.fullScale * share);
    return ranges::SmallestCovering(limits, value);
}

} // namespace

DeviceInstruments::DeviceInstruments(std::unique_ptr<PotentiostatDevice> device)
    : device_(std::move(device)) {}

std::string DeviceInstruments::Problem() {
    const std::string own = device_->Problem();
    return problem_.empty() ? own : problem_;
}

std::string DeviceInstruments::DeviceWording() {
    const std::string port = device_->Port();
    return "The " + device_->Kind() + (port.empty() ? std::string() : " on " + port);
}

void DeviceInstruments::SetSampling(double periodSeconds, std::int32_t windowMilliseconds) {
    if (device_->DeviceTimed())
        device_->SetSampling(periodSeconds, windowMilliseconds / 1000.0);
}

// ---- holding ----

// The device is held from the first name set to the last one cleared. A name is kept only
// when the device could be taken; another program's hold keeps it out.
void DeviceInstruments::SetOwner(std::string& slot, const CountedString& owner) {
    const std::string name = owner.str();
    if (!name.empty() && !holding_) {
        if (!device_->Hold(name))
            return;
        holding_ = true;
        problem_.clear();
        on_ = electrodesOn_ = false;
    }
    if (!holding_)
        return;
    slot = name;
    if (adcOwner_.empty() && dacOwner_.empty() && norbOwner_.empty() && timerOwner_.empty()) {
        device_->Release();
        holding_ = false;
    }
}

CountedString DeviceInstruments::OwnerOf(const std::string& slot) {
    return CountedString(holding_ ? slot : device_->OtherHolder());
}

// ---- ADC: the working electrode current ----

void DeviceInstruments::StartMean() {
    sumCodes_ = sumMeasuredCodes_ = sumVolts_ = 0;
    count_ = readings_ = 0;
}

bool DeviceInstruments::AdcReady() {
    // Conversions since the last mean that all lost their readings measured nothing, even
    // when the device answers again now: said once, and the mean starts over.
    if (count_ > 0 && readings_ == 0) {
        StartMean();
        return false;
    }
    return device_->Ready();
}
CountedString DeviceInstruments::AdcModuleName() {
    return CountedString(device_->InputName());
}
void DeviceInstruments::AdcSetOwner(const CountedString& owner) {
    SetOwner(adcOwner_, owner);
}
CountedString DeviceInstruments::AdcOwner() {
    return OwnerOf(adcOwner_);
}
std::uint8_t DeviceInstruments::AdcFirstInput() {
    return currentInput;
}
std::uint8_t DeviceInstruments::AdcLastInput() {
    return currentInput;
}
CountedString DeviceInstruments::AdcInputName(std::uint8_t input) {
    return input == currentInput ? CountedString("Working electrode current") : CountedString();
}
CountedString DeviceInstruments::AdcRangeName(std::uint8_t, Real6) {
    return CountedString(ranges::WithPrefix(inputRangeVolts, "V"));
}
// One input, one range: nothing to configure, but a new set-up starts a new mean.
void DeviceInstruments::AdcConfigure(std::uint8_t, Real6) {
    StartMean();
}
void DeviceInstruments::AdcPrepare() {
    AdcConfigure(currentInput, Real6::of(inputRangeVolts));
}
void DeviceInstruments::AdcStartConversion() {
    converting_ = true;
}

std::uint16_t DeviceInstruments::AdcReadRaw() {
    if (!converting_)
        return lastCode_;
    converting_ = false;
    lastReadMeasured_ = false;
    if (holding_) {
        const CurrentReading reading = device_->ReadCurrent();
        const DeviceRange range = CurrentRange();
        // A reading beyond what the range can give is no measurement either: never a
        // current, never taken for zero.
        const bool reachable =
            !reading.lost && std::isfinite(reading.amperes) &&
            std::fabs(reading.amperes) <= range.fullScale * (1 + readingHeadroom);
        const double volts = reachable ? reading.amperes / Factor(range) : std::nan("");
        if (Real6::fromDouble(volts)) {
            lastVolts_ = volts;
            lastCode_ = ranges::VoltsToCode(volts, inputRangeVolts);
            sumVolts_ += volts;
            sumMeasuredCodes_ += lastCode_;
            ++readings_;
            lastReadMeasured_ = true;
            problem_.clear();
        } else if (!reading.lost) {
            problem_ = "the device read " + NumberText(reading.amperes) + " A on its " +
                       range.name + " range, beyond its full scale";
        }
    }
    sumCodes_ += lastCode_;
    ++count_;
    return lastCode_;
}

Real6 DeviceInstruments::AdcReadVolts() {
    AdcReadRaw();
    return Real6::of(lastVolts_);
}
bool DeviceInstruments::AdcLastReadMeasured() {
    return lastReadMeasured_;
}

Real6 DeviceInstruments::AdcRawToVolts(Real6 meanCode) {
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

bool DeviceInstruments::DacReady() {
    return device_->Ready();
}
CountedString DeviceInstruments::DacModuleName() {
    return CountedString(device_->OutputName());
}
void DeviceInstruments::DacSetOwner(const CountedString& owner) {
    SetOwner(dacOwner_, owner);
}
CountedString DeviceInstruments::DacOwner() {
    return OwnerOf(dacOwner_);
}
std::uint8_t DeviceInstruments::DacFirstRange() {
    return 0;
}
std::uint8_t DeviceInstruments::DacLastRange() {
    return static_cast<std::uint8_t>(device_->PotentialRanges().size() - 1);
}
CountedString DeviceInstruments::DacRangeName(std::uint8_t range) {
    const auto all = device_->PotentialRanges();
    return range < all.size() ? CountedString(all[range].name) : CountedString();
}
Real6 DeviceInstruments::DacRangeLimit(std::uint8_t range) {
    const auto all = device_->PotentialRanges();
    return range < all.size() ? Real6::of(all[range].fullScale) : Real6();
}
std::uint8_t DeviceInstruments::DacRangeFor(Real6 volts) {
    return static_cast<std::uint8_t>(Covering(device_->PotentialRanges(), volts.value(), 1.0));
}
CountedString DeviceInstruments::DacRangeNameFor(Real6 volts) {
    return DacRangeName(DacRangeFor(volts));
}
void DeviceInstruments::DacSelectRangeFor(Real6 volts) {
    DacSelectRange(DacRangeFor(volts));
}
void DeviceInstruments::DacSelectRange(std::uint8_t range) {
    if (!holding_ || range >= device_->PotentialRanges().size())
        return;
    voltRange_ = range;
    device_->SetPotentialRange(range);
    ApplyOutput();
}
std::uint8_t DeviceInstruments::DacCurrentRange() {
    return static_cast<std::uint8_t>(voltRange_);
}
std::uint16_t DeviceInstruments::DacVoltsToCode(Real6 volts) {
    const auto all = device_->PotentialRanges();
    return ranges::VoltsToCode(volts.value(), all[std::min(voltRange_, all.size() - 1)].fullScale);
}
void DeviceInstruments::DacOutputCode(std::uint16_t code) {
    const auto all = device_->PotentialRanges();
    DacOutputVolts(
        Real6::of(ranges::CodeToVolts(code, all[std::min(voltRange_, all.size() - 1)].fullScale)));
}
void DeviceInstruments::DacOutputVolts(Real6 volts) {
    if (!holding_)
        return;
    requestedVolts_ = volts.value();
    ApplyOutput();
}

// The cell is connected while the potentiostat is on with its electrodes; off is 0 V. The
// connection opens before the potential changes and closes after it is set, so the cell
// never sees a potential that was not asked for. The device sends only what changed.
void DeviceInstruments::ApplyOutput() {
    const bool connect = on_ && electrodesOn_;
    if (!connect)
        device_->ConnectCell(false);
    device_->SetPotential(on_ ? requestedVolts_ : 0.0);
    if (connect)
        device_->ConnectCell(true);
}

// ---- NORB: current ranges, on and off ----

bool DeviceInstruments::NorbReady() {
    return device_->Ready();
}
CountedString DeviceInstruments::NorbModuleName() {
    return CountedString(device_->Name());
}
void DeviceInstruments::NorbSetOwner(const CountedString& owner) {
    SetOwner(norbOwner_, owner);
}
CountedString DeviceInstruments::NorbOwner() {
    return OwnerOf(norbOwner_);
}
bool DeviceInstruments::NorbHasElectrodes(std::uint8_t count) {
    for (const std::uint8_t c : device_->ElectrodeCounts())
        if (c == count)
            return true;
    return false;
}
void DeviceInstruments::NorbSetElectrodes(std::uint8_t count) {
    if (holding_ && NorbHasElectrodes(count))
        device_->SetElectrodes(count);
}
void DeviceInstruments::NorbOff() {
    if (!holding_)
        return;
    on_ = electrodesOn_ = false;
    ApplyOutput();
}
void DeviceInstruments::NorbOn() {
    if (!holding_)
        return;
    on_ = true;
    ApplyOutput();
}
void DeviceInstruments::NorbElectrodesOn() {
    if (!holding_)
        return;
    electrodesOn_ = true;
    ApplyOutput();
}
void DeviceInstruments::NorbElectrodesOff() {
    if (!holding_)
        return;
    electrodesOn_ = false;
    ApplyOutput();
}
std::uint8_t DeviceInstruments::NorbFirstRange() {
    return 0;
}
std::uint8_t DeviceInstruments::NorbLastRange() {
    return static_cast<std::uint8_t>(device_->CurrentRanges().size() - 1);
}
CountedString DeviceInstruments::NorbRangeName(std::uint8_t range) {
    const auto all = device_->CurrentRanges();
    return range < all.size() ? CountedString(all[range].name) : CountedString();
}
double DeviceInstruments::Factor(const DeviceRange& range) const {
    return range.fullScale / inputRangeVolts;
}
Real6 DeviceInstruments::NorbRangeFactorOf(std::uint8_t range) {
    const auto all = device_->CurrentRanges();
    return range < all.size() ? Real6::of(Factor(all[range])) : Real6();
}
Real6 DeviceInstruments::NorbRangeFactor() {
    return Real6::of(Factor(CurrentRange()));
}
std::uint8_t DeviceInstruments::NorbRangeFor(Real6 amperes) {
    // A range covers up to its factor x 1 V: half its full scale.
    return static_cast<std::uint8_t>(Covering(device_->CurrentRanges(), amperes.value(), 0.5));
}
CountedString DeviceInstruments::NorbRangeNameFor(Real6 amperes) {
    return NorbRangeName(NorbRangeFor(amperes));
}
void DeviceInstruments::NorbSelectRange(std::uint8_t range) {
    if (!holding_ || range >= device_->CurrentRanges().size())
        return;
    currRange_ = range;
    device_->SetCurrentRange(range);
}
void DeviceInstruments::NorbSelectRangeFor(Real6 amperes) {
    NorbSelectRange(NorbRangeFor(amperes));
}
Real6 DeviceInstruments::NorbMaxPotential() {
    return Real6::of(device_->PotentialRanges().back().fullScale);
}
DeviceRange DeviceInstruments::CurrentRange() {
    const auto all = device_->CurrentRanges();
    return all[std::min(currRange_, all.size() - 1)];
}

// ---- TIMERS: the computer's clock ----

bool DeviceInstruments::TimerReady() {
    return true;
}
CountedString DeviceInstruments::TimerModuleName() {
    return "Computer clock, 1 ms";
}
// The device's hold is the instrument's; the clock has one channel for whoever holds it.
std::uint8_t DeviceInstruments::TimerFindFree() {
    return timerChannel;
}
void DeviceInstruments::TimerSetOwner(std::uint8_t channel, const CountedString& owner) {
    if (channel == timerChannel)
        SetOwner(timerOwner_, owner);
}
std::int32_t DeviceInstruments::TimerMilliseconds() {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count();
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(ms));
}
void DeviceInstruments::TimerWait(Real6 milliseconds) {
    if (milliseconds.value() > 0)
        std::this_thread::sleep_for(
            std::chrono::duration<double, std::milli>(milliseconds.value()));
}
