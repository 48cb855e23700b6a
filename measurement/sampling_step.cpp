// The sampling step, run by every tick of the window timer: one averaged measurement of the
// electrode current, and while Running one new DataPoint with its segment of the trace.
#include <string>

#include "framework/messages.h"
#include "measurement/acquisition.h"
#include "measurement/module_messages.h"
#include "measurement/run_timing.h"

namespace {
// A run stops here, short of the collection's capacity, so that the parameter record
// saving appends always fits behind the points.
constexpr std::size_t runPointLimit = 16300;
} // namespace

// The run ends with its points kept; the message names the module, or the device in its
// own words with the reason it gave.
void Acquisition::StopAsSilent(const char* module) {
    Stop();
    const std::string device = instruments_.DeviceWording();
    Tell(Problem{MessageCode::SystemNotReady,
                 device.empty() ? run::StoppedRunDetail(module, d_.points().pointCount())
                                : run::DeviceStoppedRunDetail(device, instruments_.DeviceProblem(),
                                                              d_.points().pointCount())});
}

void Acquisition::SamplingStep() {
    // A tick that was already on its way when the run stopped finds no modules to use.
    if (runState_ == RunState::Idle)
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
        StopAsSilent(silent);
        return;
    }

    // The output settings again, every step: a potential or current range changed by a
    // dialog during the run takes effect here.
    dac.DacSelectRange(dacRange_);
    dac.DacOutputCode(dacCode_);
    norb.NorbSelectRange(currentRange_);
    norb.NorbSetElectrodes(s_.options().electrodes);

    // The point's time is taken before the averaging, from the module's clock, so late or
    // merged ticks show as uneven spacing, never as a wrong time.
    elapsedTime_ = Real6::of(
        run::SecondsBetween(runStartTime_.value(), run::ClockSeconds(timers.TimerMilliseconds())));

    // As many conversions as the window allows, at least one. 64 bits: a 2 s window at the
    // module's conversion rate sums far more than 16-bit codes fit in 32 bits. A conversion
    // the converter did not answer gave a code that measures nothing: it is no part of the
    // mean, even when the converter answers again before the window ends.
    std::int64_t count = 0;
    std::int64_t sum = 0;
    const std::int32_t t0 = timers.TimerMilliseconds();
    do {
        adc.AdcStartConversion();
        const std::uint16_t code = adc.AdcReadRaw();
        if (adc.AdcLastReadMeasured()) {
            ++count;
            sum += code;
        }
    } while (!run::AveragingWindowPassed(t0, timers.TimerMilliseconds(), averagingWindow_));
    // A converter that stopped answering during the window, or answered none of it, measured
    // nothing to record; this step records nothing and the run ends as above. It is asked
    // first either way: a converter that measured nothing forgets that window when asked.
    if (!adc.AdcReady() || count == 0) {
        StopAsSilent("ADC");
        return;
    }

    // The mean goes to the module unrounded.
    const Real6 volts =
        adc.AdcRawToVolts(Real6::of(static_cast<double>(sum) / static_cast<double>(count)));
    // A current that is no number, or beyond the 6-byte real (a module answering nonsense,
    // a range factor of infinity), was not measured: storing 0 or the format's limit in its
    // place would invent a point. The run ends as for a module that stops answering.
    const auto current = Real6::fromDouble(CalibratedCurrent(
        calibration_, volts.value(), currentRange_, norb.NorbRangeFactor().value()));
    if (!current) {
        Stop();
        Tell(Problem{MessageCode::SystemNotReady,
                     run::UnmeasurableCurrentDetail(d_.points().pointCount())});
        return;
    }
    lastCurrent_ = *current;

    // The reading is told before the point is recorded: a run longer than the time axis moves
    // the axis on before this step's fields and segment are drawn (the new frame blanks the
    // fields), and the current is shown in every state.
    const bool recorded = runState_ == RunState::Running;
    for (const ReadingListener& listener : readingListeners_)
        listener(Reading{elapsedTime_.value(), lastCurrent_.value(), recorded});
    if (!recorded)
        return; // paused or standby: shown, not recorded

    RecordSample(DataPoint{elapsedTime_, lastCurrent_});

    if (d_.points().pointCount() >= runPointLimit) {
        Stop();
        return;
    }
    if (StopsAtAxisEnd() && elapsedTime_.value() >= s_.timeAxis().max.value()) {
        Stop();
        Tell(RunEvent::EndOfTimeAxis);
    }
}

void Acquisition::RecordSample(const DataPoint& point) {
    d_.AddMeasuredPoint(point);
    for (const SampleListener& listener : listeners_)
        listener(point);
}

bool Acquisition::StopsAtAxisEnd() const {
    return s_.options().stopAtMaxTime && !endsItself_;
}
