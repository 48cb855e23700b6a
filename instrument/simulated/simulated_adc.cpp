// The simulated analog input module.
#include "instrument/simulated/simulated_instruments.h"

#include "instrument/ranges.h"

bool SimulatedRig::AdcReady() {
    return Ready(RigModule::Adc);
}
CountedString SimulatedRig::AdcModuleName() {
    return "ADC 4 x 16 bit (simulated)";
}
void SimulatedRig::AdcSetOwner(const CountedString& owner) {
    SetOwnerOf(RigModule::Adc, owner);
}
CountedString SimulatedRig::AdcOwner() {
    return OwnerOf(RigModule::Adc);
}
std::uint8_t SimulatedRig::AdcFirstInput() {
    return rig::firstInput;
}
std::uint8_t SimulatedRig::AdcLastInput() {
    return rig::lastInput;
}

CountedString SimulatedRig::AdcInputName(std::uint8_t input) {
    if (input < rig::firstInput || input > rig::lastInput)
        return {};
    std::string name = "Input " + std::to_string(input);
    if (input == rig::currentInput)
        name += " (NORB current)";
    return CountedString(name);
}

// The module has one range; every input and every asked-for range answer with it.
CountedString SimulatedRig::AdcRangeName(std::uint8_t, Real6) {
    return CountedString(ranges::WithPrefix(rig::adcRangeVolts, "V"));
}

void SimulatedRig::AdcConfigure(std::uint8_t input, Real6) {
    if (!Ready(RigModule::Adc))
        return;
    if (input >= rig::firstInput && input <= rig::lastInput)
        input_ = input;
}

// The conversion pipeline of this module needs no preparation; the call is accepted in
// every order.
void SimulatedRig::AdcPrepare() {}

void SimulatedRig::AdcStartConversion() {
    Refresh();
    conversionStart_ = clock_->Seconds();
    converting_ = true;
}

std::uint16_t SimulatedRig::AdcReadRaw() {
    if (!state_.readyOf(RigModule::Adc)) {
        lastReadMeasured_ = false;
        return 0; // a module that does not answer reads as nothing at all
    }
    if (converting_) {
        // The result is there only once the conversion time has passed since its start:
        // this paces a loop of conversions to the module's rate.
        const double done = conversionStart_ + rig::conversionSeconds;
        clock_->WaitUntil(done);
        lastCode_ = ranges::VoltsToCode(InputVolts(done), rig::adcRangeVolts);
        converting_ = false;
        lastReadMeasured_ = true;
    }
    return lastCode_;
}

Real6 SimulatedRig::AdcReadVolts() {
    return Real6::of(ranges::CodeToVolts(AdcReadRaw(), rig::adcRangeVolts));
}

bool SimulatedRig::AdcLastReadMeasured() {
    return lastReadMeasured_;
}

Real6 SimulatedRig::AdcRawToVolts(Real6 meanCode) {
    return Real6::of(ranges::CodeToVolts(meanCode.value(), rig::adcRangeVolts));
}
