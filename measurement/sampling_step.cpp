// The sampling step, run by every tick of the window timer: one averaged measurement of the
// electrode current, and while Running one new DataPoint with its segment of the trace.
#include <cmath>
#include <string>

#include "app/command_ids.h"
#include "app/main_window.h"
#include "calibration/calibration_table.h"
#include "measurement/module_messages.h"
#include "measurement/run_timing.h"

namespace {
// A run stops here, short of the collection's capacity, so that the parameter record
// saving appends always fits behind the points.
constexpr std::size_t runPointLimit = 16300;

// A current as it is kept: the nearest 6-byte real. A module answering nonsense (a range
// factor of infinity) must not end the program; such a reading is kept at the format's
// limit, and an undefined one as 0.
Real6 StoredCurrent(double amperes) {
    if (std::isnan(amperes))
        return Real6();
    if (const auto r = Real6::fromDouble(amperes))
        return *r;
    return Real6::of(std::copysign(Real6::maxValue(), amperes));
}

std::string WithUnit(double value, const AxisRange& axis) {
    return FormatInAxisUnit(value, axis) + " " + axis.unitText.str();
}
} // namespace

void MainWindow::SamplingStep() {
    // A tick that was already on its way when the run stopped finds no modules to use.
    if (runState == RunState::Idle)
        return;
    AdcModule& adc = instruments_.Adc();
    DacModule& dac = instruments_.Dac();
    TimerModule& timers = instruments_.Timers();
    NorbModule& norb = instruments_.Norb();

    // A module that has stopped answering would give readings that mean nothing; recording
    // them would put false currents into the run. The run stops (its points stay) and the
    // operator is told, as at a run start.
    const char* silent = !adc.AdcReady() ? "ADC" : !norb.NorbReady() ? "NORB" : nullptr;
    if (silent) {
        Stop();
        ShowMessage(1, run::StoppedRunDetail(silent, points.pointCount()));
        return;
    }

    // The output settings again, every step: a potential or current range changed by a
    // dialog during the run takes effect here.
    dac.DacSelectRange(dacRange);
    dac.DacOutputCode(dacCode);
    norb.NorbSelectRange(currentRange);
    norb.NorbSetElectrodes(workingOptions.electrodes);

    // The point's time is taken before the averaging, from the module's clock, so late or
    // merged ticks show as uneven spacing, never as a wrong time.
    elapsedTime = Real6::of(run::SecondsBetween(
        runStartTime.value(), run::ClockSeconds(timers.TimerMilliseconds())));

    // As many conversions as the window allows, at least one. 64 bits: a 2 s window at the
    // module's conversion rate sums far more than 16-bit codes fit in 32 bits.
    std::int64_t count = 0;
    std::int64_t sum = 0;
    const std::int32_t t0 = timers.TimerMilliseconds();
    do {
        adc.AdcStartConversion();
        ++count;
        sum += adc.AdcReadRaw();
    } while (!run::AveragingWindowPassed(t0, timers.TimerMilliseconds(), averagingWindow));

    // The mean goes to the module unrounded.
    const Real6 volts =
        adc.AdcRawToVolts(Real6::of(static_cast<double>(sum) / static_cast<double>(count)));
    lastCurrent = StoredCurrent(
        CalibratedCurrent(calibration, volts.value(), currentRange, norb.NorbRangeFactor().value()));

    const double shift = workingParameters.currentShift.value();
    host_.setControlText(status::Current, WithUnit(lastCurrent.value() + shift, currentAxis));
    if (runState != RunState::Running)
        return;  // paused or standby: shown, not recorded

    host_.setControlText(status::Time, WithUnit(elapsedTime.value(), timeAxis));
    points.append(DataPoint{elapsedTime, lastCurrent});
    host_.setControlText(status::Points, std::to_string(points.pointCount()));
    if (runDC)
        PlotPoint(*runDC, elapsedTime.value(), lastCurrent.value());

    if (points.pointCount() >= runPointLimit) {
        Stop();
        return;
    }
    if (workingOptions.stopAtMaxTime && elapsedTime.value() >= timeAxis.max.value())
        Stop();
}
