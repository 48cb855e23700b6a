#include "calibration/current_calibration_dialog.h"

#include <chrono>

#include "calibration/calibration_steps.h"
#include "core/units.h"

std::uint32_t SystemMilliseconds() {
    using namespace std::chrono;
    return static_cast<std::uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

CurrentCalibrationDialog::CurrentCalibrationDialog(Instruments& modules,
                                                   CalibrationTable& mainTable,
                                                   CalibrationSaver save, MillisecondClock clock)
    : CalibrationDialog(modules, mainTable, std::move(save)), clock_(std::move(clock)) {}

void CurrentCalibrationDialog::setup(DialogHost& host) {
    NorbModule& norb = modules_.Norb();

    CheckOneOf(host, idZeroOnly, idFull);
    host.setText(idResistor, "");

    // List position p stands for range first + p; ranges without a table entry are the
    // highest-numbered ones and are left out.
    host.clearList(idRangeList);
    for (int r = norb.NorbFirstRange(); r <= norb.NorbLastRange() && HasCalibrationEntry(r); ++r)
        host.addListItem(idRangeList, norb.NorbRangeName(static_cast<std::uint8_t>(r)).str());
    host.setListSelection(idRangeList, 0);

    mode_ = OnlyZeroing;
    selectedRange_ = norb.NorbFirstRange();
    norb.NorbSelectRange(selectedRange_);
    ShowRange(host);
}

void CurrentCalibrationDialog::ShowRange(DialogHost& host) {
    const double factor = modules_.Norb().NorbRangeFactorOf(selectedRange_).value();
    host.setText(idResistor, mode_ == Full ? SuggestedResistorText(SuggestedResistor(factor)) : "");
    if (HasCalibrationEntry(selectedRange_))
        ShowCorrections(host, idZeroEdit, idGainEdit, workTable_.currentZero[selectedRange_],
                        workTable_.currentGain[selectedRange_]);
}

bool CurrentCalibrationDialog::CommitEdits(DialogHost& host) {
    if (!HasCalibrationEntry(selectedRange_))
        return true;
    return CommitCorrections(host, idZeroEdit, idGainEdit, workTable_.currentZero[selectedRange_],
                             workTable_.currentGain[selectedRange_]);
}

void CurrentCalibrationDialog::StepChanged(DialogHost& host, int id) {
    if (id == idZeroOnly) {
        CheckOneOf(host, idZeroOnly, idFull);
        mode_ = OnlyZeroing;
    } else if (id == idFull) {
        CheckOneOf(host, idFull, idZeroOnly);
        mode_ = Full;
    }
    // Typed corrections belong to the range shown until now.
    if (!CommitEdits(host))
        Warn(host, correctionRefused);
    NorbModule& norb = modules_.Norb();
    const int position = host.listSelection(idRangeList);
    if (position >= 0)
        selectedRange_ = static_cast<std::uint8_t>(norb.NorbFirstRange() + position);
    norb.NorbSelectRange(selectedRange_);
    // Also replaces a typed resistance by the suggestion for this range.
    ShowRange(host);
}

bool CurrentCalibrationDialog::AcceptResistor(DialogHost& host, double& x) {
    Real6 ohms = referenceResistance_;
    if (!ParseResistance(host.text(idResistor).substr(0, valueEditChars), ohms)) {
        Warn(host, "Resistance value error");
        return false;
    }
    const double factor = modules_.Norb().NorbRangeFactorOf(selectedRange_).value();
    switch (CheckResistance(factor, ohms.value())) {
    case ResistanceCheck::TooLow:
        Warn(host, "Resistance value to low");
        return false;
    case ResistanceCheck::TooHigh:
        Warn(host, "Resistance value to high");
        return false;
    case ResistanceCheck::Accepted:
        break;
    }
    referenceResistance_ = ohms;
    x = ResistanceRatio(factor, ohms.value());
    return true;
}

void CurrentCalibrationDialog::WaitMoreThan(std::uint32_t milliseconds) {
    // Unsigned differences stay right across a wrap of the clock.
    const std::uint32_t start = clock_();
    while (clock_() - start <= milliseconds) {
    }
}

void CurrentCalibrationDialog::Execute(DialogHost& host) {
    if (!HasCalibrationEntry(selectedRange_))
        return; // no such range is ever listed
    double x = 1.0;
    if (mode_ == Full && !AcceptResistor(host, x))
        return;

    if (!CommitEdits(host)) {
        Warn(host, correctionRefused); // before anything is switched or measured
        return;
    }
    host.setText(idTitle, "Processing ...");

    AdcModule& adc = modules_.Adc();
    DacModule& dac = modules_.Dac();
    NorbModule& norb = modules_.Norb();

    // Potentiostat on at 0 V with the electrodes off: what the converter reads now is the
    // range's own offset.
    norb.NorbSelectRange(selectedRange_);
    norb.NorbOff();
    norb.NorbOn();
    dac.DacSelectRangeFor(Real6::of(0.1));
    dac.DacOutputVolts(
        Real6::saturated(CalibratedPotential(workTable_, 0.0, dac.DacCurrentRange())));
    WaitMoreThan(zeroSettling);
    Real6& zero = workTable_.currentZero[selectedRange_];
    const Real6 zeroBefore = zero;
    // Readings taken while a module stopped answering were not measured: nothing of them is
    // taken, and the operator is told as when a run ends on a silent module.
    const auto silent = [&](const std::optional<double>& mean) {
        if (mean && adc.AdcReady() && norb.NorbReady())
            return false;
        norb.NorbOff();
        Warn(host, moduleSilent);
        host.setText(idTitle, title);
        return true;
    };
    const std::optional<double> zeroMean = AverageVolts(adc, norb);
    if (silent(zeroMean))
        return;
    const double measuredZero = *zeroMean;
    // A converter that answers nonsense gives no zero that could correct anything.
    if (!CorrectionsUsable(measuredZero, workTable_.currentGain[selectedRange_].value())) {
        Warn(host, correctionRefused);
        host.setText(idTitle, title);
        return;
    }
    zero = Real6::of(measuredZero);

    if (mode_ == Full) {
        // 1 V across the reference resistor, which stands in place of the cell.
        dac.DacSelectRangeFor(Real6::of(1.1));
        dac.DacOutputVolts(
            Real6::saturated(CalibratedPotential(workTable_, 1.0, dac.DacCurrentRange())));
        norb.NorbElectrodesOn();
        norb.NorbSetElectrodes(2);
        WaitMoreThan(fullSettling);
        const std::optional<double> fullMean = AverageVolts(adc, norb);
        if (silent(fullMean)) {
            zero = zeroBefore;
            return;
        }
        const double v = *fullMean - zero.value();
        norb.NorbOff();
        // The accepted ratios and readings bound the gain far inside a usable correction.
        if (const auto gain = CurrentGainStep(x, v); gain && CorrectionsUsable(zero.value(), *gain))
            workTable_.currentGain[selectedRange_] = Real6::of(*gain);
        else
            Warn(host, "Reference resistor error"); // the new zero stays
    }

    host.setText(idTitle, title);
    ShowCorrections(host, idZeroEdit, idGainEdit, zero, workTable_.currentGain[selectedRange_]);
}
