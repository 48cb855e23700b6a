// The hardware sequences of a run: claiming the four modules, setting them up for
// measuring, switching them off and giving them back, and the output setting of the
// electrode potential. The orders of the calls are those the modules need (and that other
// programs sharing the modules rely on); each step says why where it matters.
#include <optional>
#include <string>

#include "framework/messages.h"
#include "measurement/acquisition.h"
#include "measurement/module_messages.h"
#include "measurement/potential_reach.h"
#include "measurement/run_timing.h"

namespace {
// The analog input always works on its 2.0 V range: the NORB's current output spans it.
constexpr double adcRangeVolts = 2.0;

std::uint16_t PotentialCode(DacModule& dac, const CalibrationTable& calibration, double E,
                            std::uint8_t range) {
    return dac.DacVoltsToCode(Real6::of(CalibratedPotential(calibration, E, range)));
}
} // namespace

bool Acquisition::ClaimModules() {
    // The look at the holders and the claims are one step under the instrument's claim
    // lock (the rig's shared state lock, which velmora-sim's hold takes too): two programs
    // started at the same moment would otherwise both find every module free, and since
    // both claim under the same title, reading the names back cannot tell them apart.
    std::string lockProblem;
    if (!instruments_.BeginClaim(&lockProblem)) {
        Tell(Problem{MessageCode::SystemInUse, lockProblem});
        return false;
    }
    const std::optional<ClaimRefusal> refusal = ClaimWhileLocked();
    // The lock ends before any message: a box waiting for the operator would hold every
    // other program's claim meanwhile.
    instruments_.EndClaim();
    if (refusal)
        Tell(Problem{refusal->code, refusal->detail});
    return !refusal;
}

std::optional<Acquisition::ClaimRefusal> Acquisition::ClaimWhileLocked() {
    AdcModule& adc = instruments_.Adc();
    DacModule& dac = instruments_.Dac();
    TimerModule& timers = instruments_.Timers();
    NorbModule& norb = instruments_.Norb();

    // Every check comes before the first claim, so a failing check leaves no module held.
    // The checks stop at the first failure; its module is named under the message.
    const char* silent = !adc.AdcReady()        ? "ADC"
                         : !norb.NorbReady()    ? "NORB"
                         : !dac.DacReady()      ? "DAC"
                         : !timers.TimerReady() ? "TIMERS"
                                                : nullptr;
    if (silent) {
        const std::string device = instruments_.DeviceWording();
        return ClaimRefusal{
            MessageCode::SystemNotReady,
            device.empty() ? run::NotAnsweringDetail(silent)
                           : run::DeviceNotAnsweringDetail(device, instruments_.DeviceProblem())};
    }
    if (const CountedString holder = adc.AdcOwner(); !holder.empty())
        return ClaimRefusal{MessageCode::SystemInUse, run::HeldDetail("ADC", holder.str())};
    if (const CountedString holder = dac.DacOwner(); !holder.empty())
        return ClaimRefusal{MessageCode::SystemInUse, run::HeldDetail("DAC", holder.str())};
    if (const CountedString holder = norb.NorbOwner(); !holder.empty())
        return ClaimRefusal{MessageCode::SystemInUse, run::HeldDetail("NORB", holder.str())};
    timerChannel_ = timers.TimerFindFree();
    if (timerChannel_ == 0)
        return ClaimRefusal{MessageCode::SystemInUse, run::noFreeTimerChannel};

    const CountedString name(programTitle);
    norb.NorbSetOwner(name);
    adc.AdcSetOwner(name);
    dac.DacSetOwner(name);
    timers.TimerSetOwner(timerChannel_, name);

    // A program that claims without the lock (or a device port taken meanwhile) may have
    // claimed a module between our look and our claim; the libraries keep the first
    // holder's name then, and ours is silently not set. Reading the names back finds such
    // a lost race: the run does not start, and the modules we did get are given back, so
    // neither program is left half-claimed.
    const CountedString norbHolder = norb.NorbOwner();
    const CountedString adcHolder = adc.AdcOwner();
    const CountedString dacHolder = dac.DacOwner();
    const bool norbOurs = norbHolder == name;
    const bool adcOurs = adcHolder == name;
    const bool dacOurs = dacHolder == name;
    if (norbOurs && adcOurs && dacOurs)
        return std::nullopt;

    const CountedString none;
    if (norbOurs)
        norb.NorbSetOwner(none);
    if (adcOurs)
        adc.AdcSetOwner(none);
    if (dacOurs)
        dac.DacSetOwner(none);
    // The timer channel's holder cannot be read back; emptying it is what Stop would do.
    timers.TimerSetOwner(timerChannel_, none);
    timerChannel_ = 0;
    // The module lost, and who has it now (a name that was emptied meanwhile says nothing).
    const auto& [lostModule, lostTo] = !norbOurs  ? std::pair{"NORB", norbHolder.str()}
                                       : !adcOurs ? std::pair{"ADC", adcHolder.str()}
                                                  : std::pair{"DAC", dacHolder.str()};
    return ClaimRefusal{MessageCode::SystemInUse,
                        lostTo.empty() ? std::string() : run::HeldDetail(lostModule, lostTo)};
}

void Acquisition::ReleaseModules() {
    // The electrode is brought to 0 V and the potentiostat to its idle state before the
    // modules are given up: once the names are empty another program may take them.
    DacModule& dac = instruments_.Dac();
    NorbModule& norb = instruments_.Norb();
    dac.DacOutputVolts(Real6());
    norb.NorbOff();
    const CountedString none;
    norb.NorbSetOwner(none);
    instruments_.Adc().AdcSetOwner(none);
    dac.DacSetOwner(none);
    instruments_.Timers().TimerSetOwner(timerChannel_, none);
    timerChannel_ = 0;
}

bool Acquisition::PotentialWithinReach(double volts) const {
    return run::PotentialWithinReach(instruments_, calibration_, volts);
}

void Acquisition::ComputePotentialSetting() {
    // Only potentials within reach get here (the dialogs refuse the others), so the range
    // volts and the calibrated value are reals the modules can take.
    DacModule& dac = instruments_.Dac();
    const double E = s_.potential().value();
    const std::uint8_t range = dac.DacRangeFor(Real6::of(E * rangeHeadroom));
    // Range and code are written together, now: the code of the old potential on another
    // range is another voltage (450 mV on the 0.5 V range read on the 5 V range is 4.5 V),
    // and it would stand on the electrode until the next sampling step, a whole period, or
    // through a pause. Going over by mid-scale, 0 V on every range, keeps even the moment
    // between the two calls inside the potentials asked for.
    if (range != dacRange_) {
        dac.DacOutputCode(dac.DacVoltsToCode(Real6()));
        dac.DacSelectRange(range);
        dacRange_ = range;
    }
    dacCode_ = PotentialCode(dac, calibration_, E, dacRange_);
    dac.DacOutputCode(dacCode_);
}

void Acquisition::SetUpHardware() {
    DacModule& dac = instruments_.Dac();
    NorbModule& norb = instruments_.Norb();
    TimerModule& timers = instruments_.Timers();
    AdcModule& adc = instruments_.Adc();

    const double E = s_.potential().value();
    const Real6 rangeVolts = Real6::of(E * rangeHeadroom);
    dac.DacSelectRangeFor(rangeVolts);
    // Half the larger current limit: the range's full scale then sits at the axis edge.
    currentRange_ = norb.NorbRangeFor(Real6::of(s_.currentAxis().maxAbs.value() / 2.0));
    dacRange_ = dac.DacRangeFor(rangeVolts);
    dacCode_ = PotentialCode(dac, calibration_, E, dacRange_);
    dac.DacSelectRange(dacRange_);
    dac.DacOutputCode(dacCode_);

    // The range is switched with the potentiostat idle, then it is put into operation.
    norb.NorbOff();
    norb.NorbSelectRange(currentRange_);
    norb.NorbOn();
    // The potentiostat settles before the electrodes are connected, and they before the
    // electrode configuration is chosen.
    timers.TimerWait(Real6::of(10));
    norb.NorbElectrodesOn();
    timers.TimerWait(Real6::of(5));
    norb.NorbSetElectrodes(s_.options().electrodes);

    adc.AdcConfigure(s_.options().adcInput, Real6::of(adcRangeVolts));
    adc.AdcPrepare();
}

std::int32_t Acquisition::AveragingWindowForMeasuring() const {
    return run::AveragingWindowFor(s_.parameters().damping.get(), s_.parameters().period.value());
}

void Acquisition::FollowAveragingWindow() {
    // A window computed for the old period would outlast a shortened one (2 s of averaging
    // in every 0.1 s tick): one point every 2 s and a frozen trace.
    const bool paused = runState_ == RunState::Standby || runState_ == RunState::Paused;
    averagingWindow_ = paused ? run::pausedAveragingWindow : AveragingWindowForMeasuring();
    // A device that measures by itself at an interval takes it from the step's time base.
    instruments_.SetSampling(paused ? run::pausedTimerInterval / 1000.0
                                    : s_.parameters().period.value(),
                             averagingWindow_);
}

bool Acquisition::PotentialUsableForNewRun() {
    if (PotentialWithinReach(s_.potential().value()))
        return true;
    Tell(Problem{MessageCode::InvalidPotential, {}});
    return false;
}
