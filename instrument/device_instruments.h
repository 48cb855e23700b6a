#pragma once
// One PotentiostatDevice (device.h) as the program's four modules, so that the sampling
// step, the calibration and the module check reach a real device exactly as they reach the
// rig:
//
//   DAC    the device's potential ranges and potential
//   NORB   its current ranges with the range factors the program expects (full scale
//          / 2 V: the program converts on the 2.0 V input range and chooses the range for
//          half the current axis, which puts the axis' edge at the full scale); on/off and
//          the electrodes connect the cell while it is on with its electrodes, and off sets
//          0 V
//   ADC    one input (number 2, the program's default), "Working electrode current": a
//          conversion is one reading
//   TIMERS the computer's monotonic clock in milliseconds, one channel
//
// Readings become input codes through the factor of the selected range. The mean of a
// step's codes loses what a 16-bit code cannot hold, so AdcRawToVolts, given the mean of
// every code handed out or of the measured ones only, gives the exact mean of the readings
// behind them. A lost reading, or one beyond its range's full scale with the converter's
// headroom, hands out the last code again, says so through AdcLastReadMeasured and is left
// out of that mean; a mean window whose readings were all lost makes AdcReady say no once.
//
// Holding: the device is held from the first module's name set to the last one cleared;
// until then the owner queries name another program that holds it.

#include "instrument/device.h"
#include "instrument/modules.h"

#include <memory>
#include <optional>
#include <string>

// A reading beyond its range's full scale by more than this share is none the device can
// give: a converter ends at its full scale (a little more with a board's gain trim).
constexpr double readingHeadroom = 0.02;

class DeviceInstruments : public Instruments,
                          public AdcModule,
                          public DacModule,
                          public TimerModule,
                          public NorbModule {
public:
    explicit DeviceInstruments(std::unique_ptr<PotentiostatDevice> device);

    AdcModule& Adc() override { return *this; }
    DacModule& Dac() override { return *this; }
    TimerModule& Timers() override { return *this; }
    NorbModule& Norb() override { return *this; }

    PotentiostatDevice& device() { return *device_; }
    // Why the device was last not ready or a reading was lost.
    std::string Problem();
    std::string DeviceWording() override;
    std::string DeviceProblem() override { return Problem(); }
    // Handed to a device-timed device; others convert when asked.
    void SetSampling(double periodSeconds, std::int32_t windowMilliseconds) override;

#include "instrument/module_overrides.inc"

private:
    void SetOwner(std::string& slot, const CountedString& owner);
    CountedString OwnerOf(const std::string& slot);
    void ApplyOutput();
    DeviceRange CurrentRange();
    double Factor(const DeviceRange& range) const;
    void StartMean();

    std::unique_ptr<PotentiostatDevice> device_;
    bool holding_ = false;
    std::string adcOwner_, dacOwner_, norbOwner_, timerOwner_;
    std::string problem_; // of the last reading, when the adapter refused it

    bool converting_ = false;
    std::uint16_t lastCode_ = 32768;
    bool lastReadMeasured_ = false;
    double lastVolts_ = 0;
    // Since the last mean: the codes handed out (a lost reading hands out the last code
    // again), the codes of the readings the device did give, and those readings.
    double sumCodes_ = 0, sumMeasuredCodes_ = 0, sumVolts_ = 0;
    long long count_ = 0, readings_ = 0;

    std::size_t voltRange_ = 0;
    double requestedVolts_ = 0;
    bool on_ = false;
    bool electrodesOn_ = false;
    std::size_t currRange_ = 0;
};
