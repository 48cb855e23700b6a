#pragma once
// The four plug-in instrument modules as the program sees them: the analog input (ADC),
// the analog output (DAC), the timer module (TIMERS) and the NORB potentiostat.
//
// Every operation keeps the name and the types of the module libraries: Booleans as bool,
// bytes as std::uint8_t, reals as Real6 by value, names as counted strings, converter
// codes as unsigned 16-bit, the millisecond count as signed 32-bit. The operations report
// no errors; their results are used as they come.
//
// Ready, name, owner, input, range and range-for-value queries may be made at any time.
// Everything else is for the program that holds all four modules: it found every holder
// name empty and set its own (see the owner operations), and it empties them when done.
//
// The program reaches the modules only through Instruments, so a test hands it a
// recording double and a driver for real hardware can be added without touching it.

#include "core/real6.h"
#include "core/text.h"

#include <cstdint>
#include <string>

class AdcModule {
public:
    virtual ~AdcModule() = default;

    virtual bool AdcReady() = 0;
    virtual CountedString AdcModuleName() = 0;
    // A name claims the module, an empty string releases it.
    virtual void AdcSetOwner(const CountedString& owner) = 0;
    // Empty when the module is free.
    virtual CountedString AdcOwner() = 0;

    virtual std::uint8_t AdcFirstInput() = 0;
    virtual std::uint8_t AdcLastInput() = 0;
    virtual CountedString AdcInputName(std::uint8_t input) = 0;
    virtual CountedString AdcRangeName(std::uint8_t input, Real6 rangeVolts) = 0;

    // The program always configures the 2.0 V range.
    virtual void AdcConfigure(std::uint8_t input, Real6 rangeVolts) = 0;
    // Once per set-up: after AdcConfigure for a run, before it for current calibration.
    virtual void AdcPrepare() = 0;
    virtual void AdcStartConversion() = 0;
    // The code of the conversion last started.
    virtual std::uint16_t AdcReadRaw() = 0;
    // The same in volts.
    virtual Real6 AdcReadVolts() = 0;
    // Whether the conversion last read gave a reading. When the module did not answer it,
    // AdcReadRaw and AdcReadVolts hand out what they had before, which measures nothing.
    virtual bool AdcLastReadMeasured() = 0;
    // A mean code (not rounded) in volts on the configured range.
    virtual Real6 AdcRawToVolts(Real6 meanCode) = 0;
};

class DacModule {
public:
    virtual ~DacModule() = default;

    virtual bool DacReady() = 0;
    virtual CountedString DacModuleName() = 0;
    virtual void DacSetOwner(const CountedString& owner) = 0;
    virtual CountedString DacOwner() = 0;

    virtual std::uint8_t DacFirstRange() = 0;
    virtual std::uint8_t DacLastRange() = 0;
    virtual CountedString DacRangeName(std::uint8_t range) = 0;
    // Full scale of a range in volts.
    virtual Real6 DacRangeLimit(std::uint8_t range) = 0;
    // The number and the name of a range covering the volts.
    virtual std::uint8_t DacRangeFor(Real6 volts) = 0;
    virtual CountedString DacRangeNameFor(Real6 volts) = 0;

    virtual void DacSelectRangeFor(Real6 volts) = 0;
    virtual void DacSelectRange(std::uint8_t range) = 0;
    virtual std::uint8_t DacCurrentRange() = 0;
    // Code of the volts on the selected range.
    virtual std::uint16_t DacVoltsToCode(Real6 volts) = 0;
    virtual void DacOutputCode(std::uint16_t code) = 0;
    virtual void DacOutputVolts(Real6 volts) = 0;
};

class TimerModule {
public:
    virtual ~TimerModule() = default;

    virtual bool TimerReady() = 0;
    virtual CountedString TimerModuleName() = 0;
    // A free channel, 0 when none is free.
    virtual std::uint8_t TimerFindFree() = 0;
    virtual void TimerSetOwner(std::uint8_t channel, const CountedString& owner) = 0;
    // A rising count; only differences between two readings mean anything.
    virtual std::int32_t TimerMilliseconds() = 0;
    // Returns after the delay.
    virtual void TimerWait(Real6 milliseconds) = 0;
};

class NorbModule {
public:
    virtual ~NorbModule() = default;

    virtual bool NorbReady() = 0;
    virtual CountedString NorbModuleName() = 0;
    virtual void NorbSetOwner(const CountedString& owner) = 0;
    virtual CountedString NorbOwner() = 0;

    // Whether the configuration with 2, 3 or 4 electrodes exists.
    virtual bool NorbHasElectrodes(std::uint8_t count) = 0;
    virtual void NorbSetElectrodes(std::uint8_t count) = 0;
    // Idle state, and into operation.
    virtual void NorbOff() = 0;
    virtual void NorbOn() = 0;
    virtual void NorbElectrodesOn() = 0;
    virtual void NorbElectrodesOff() = 0;

    virtual std::uint8_t NorbFirstRange() = 0;
    virtual std::uint8_t NorbLastRange() = 0;
    virtual CountedString NorbRangeName(std::uint8_t range) = 0;
    // Amperes per volt: current = converter volts x factor.
    virtual Real6 NorbRangeFactorOf(std::uint8_t range) = 0;
    // The same for the selected range.
    virtual Real6 NorbRangeFactor() = 0;
    // The range, and its name, covering the amperes.
    virtual std::uint8_t NorbRangeFor(Real6 amperes) = 0;
    virtual CountedString NorbRangeNameFor(Real6 amperes) = 0;
    virtual void NorbSelectRange(std::uint8_t range) = 0;
    virtual void NorbSelectRangeFor(Real6 amperes) = 0;
    // The highest potential the module applies, in volts.
    virtual Real6 NorbMaxPotential() = 0;
};

// Hands the program its four modules. The program keeps one for its whole life.
class Instruments {
public:
    virtual ~Instruments() = default;

    virtual AdcModule& Adc() = 0;
    virtual DacModule& Dac() = 0;
    virtual TimerModule& Timers() = 0;
    virtual NorbModule& Norb() = 0;

    // For the operator's messages about a real device: what it is and where ("The USB
    // potentiostat on /dev/ttyACM0"), and why it last failed ("the device answered getCurr
    // with an answer that is not JSON"). Empty for modules that are named by their
    // libraries' names (the rig).
    virtual std::string DeviceWording() { return {}; }
    virtual std::string DeviceProblem() { return {}; }
    // A claim is one step: from BeginClaim to EndClaim no other program's claim (nor a
    // velmora-sim hold) comes between this program's look at the holder names and its own
    // names set, so two programs started at the same moment cannot both find the modules
    // free. False, with the reason in *problem, when that cannot be promised; nothing may
    // be claimed then (EndClaim is not called). Instruments whose claim is already one step
    // (a device whose port is taken by one lock) need not do anything.
    virtual bool BeginClaim(std::string* problem) {
        (void)problem;
        return true;
    }
    virtual void EndClaim() {}

    // The run's time base, told whenever it changes: a sampling step every periodSeconds,
    // averaging conversions for windowMilliseconds. Modules that convert when asked need
    // nothing of it; a device that measures by itself times its samples to it.
    virtual void SetSampling(double /*periodSeconds*/, std::int32_t /*windowMilliseconds*/) {}
};
