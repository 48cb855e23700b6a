#include "calibration/potential_calibration_dialog.h"

#include <cmath>

#include "calibration/calibration_steps.h"

PotentialCalibrationDialog::PotentialCalibrationDialog(Instruments& modules,
                                                       CalibrationTable& mainTable,
                                                       CalibrationSaver save)
    : CalibrationDialog(modules, mainTable, std::move(save)) {}

void PotentialCalibrationDialog::setup(DialogHost& host) {
    DacModule& dac = modules_.Dac();
    NorbModule& norb = modules_.Norb();

    mode_ = Zero;
    CheckOneOf(host, idZeroStep, idRangeStep);
    host.setText(idMeasured, "0");
    selectedRange_ = dac.DacFirstRange();
    host.setText(idNote, "");

    // Only ranges whose full scale the potentiostat can apply, and only those with an entry
    // in the table. Both tests leave out the highest-numbered ranges, so list position p
    // stays range first + p.
    host.clearList(idRangeList);
    const double maxPotential = norb.NorbMaxPotential().value();
    for (int r = dac.DacFirstRange(); r <= dac.DacLastRange(); ++r) {
        const auto range = static_cast<std::uint8_t>(r);
        if (dac.DacRangeLimit(range).value() < maxPotential && HasCalibrationEntry(r))
            host.addListItem(idRangeList, dac.DacRangeName(range).str());
    }
    host.setListSelection(idRangeList, 0);

    // A small current range: the voltmeter, not the cell, is what the output drives now.
    norb.NorbSelectRangeFor(Real6::of(0.0001));
    norb.NorbOff();
    norb.NorbOn();
    norb.NorbSetElectrodes(2);
    norb.NorbElectrodesOn();

    nominalPotential_ = Real6();
    ApplyNominal(0.0);
    ShowRangeCorrections(host);
}

void PotentialCalibrationDialog::ApplyNominal(double volts) {
    DacModule& dac = modules_.Dac();
    dac.DacSelectRange(selectedRange_);
    appliedVolts_ = CalibratedPotential(workTable_, volts, selectedRange_);
    // Usable corrections keep this a real the module takes; beyond its range it saturates.
    dac.DacOutputVolts(Real6::saturated(appliedVolts_));
}

std::string PotentialCalibrationDialog::NominalTextNow() {
    if (mode_ == Zero)
        return NominalText(true, 0.0);
    return NominalText(false, GainStepVolts(modules_.Dac().DacRangeLimit(selectedRange_).value()));
}

void PotentialCalibrationDialog::ApplyNominalText(DialogHost& host) {
    const std::string nominal = NominalTextNow();
    host.setText(idMeasured, nominal);
    nominalPotential_ = Real6::of(ReadEditNumber(nominal, valueEditChars).value_or(0.0) / 1000.0);
    ApplyNominal(nominalPotential_.value());
}

bool PotentialCalibrationDialog::CommitEdits(DialogHost& host) {
    if (!HasCalibrationEntry(selectedRange_))
        return true;
    return CommitCorrections(host, idZeroEdit, idGainEdit, workTable_.potentialZero[selectedRange_],
                             workTable_.potentialGain[selectedRange_]);
}

void PotentialCalibrationDialog::ShowRangeCorrections(DialogHost& host) {
    if (!HasCalibrationEntry(selectedRange_))
        return;
    ShowCorrections(host, idZeroEdit, idGainEdit, workTable_.potentialZero[selectedRange_],
                    workTable_.potentialGain[selectedRange_]);
}

void PotentialCalibrationDialog::StepChanged(DialogHost& host, int id) {
    if (id == idRangeList) {
        // What was typed belongs to the range that was shown: store it before switching.
        if (!CommitEdits(host))
            Warn(host, correctionRefused);
        const int position = host.listSelection(idRangeList);
        if (position >= 0)
            selectedRange_ = static_cast<std::uint8_t>(modules_.Dac().DacFirstRange() + position);
        ShowRangeCorrections(host);
    } else if (id == idZeroStep) {
        CheckOneOf(host, idZeroStep, idRangeStep);
        mode_ = Zero;
    } else {
        CheckOneOf(host, idRangeStep, idZeroStep);
        mode_ = Range;
    }
    ApplyNominalText(host);
}

void PotentialCalibrationDialog::Refuse(DialogHost& host, const std::string& message) {
    Warn(host, message);
    host.setText(idTitle, title);
}

void PotentialCalibrationDialog::Execute(DialogHost& host) {
    host.setText(idTitle, "Processing...");
    if (!CommitEdits(host)) {
        Refuse(host, correctionRefused);
        return;
    }

    const auto typed = ReadEditNumber(host.text(idMeasured), valueEditChars);
    const double measured = typed.value_or(0.0) / 1000.0; // volts
    if (!typed || (mode_ == Range && measured == 0.0) || !HasCalibrationEntry(selectedRange_)) {
        Refuse(host, "Invalid value of potential");
        return;
    }

    Real6& zero = workTable_.potentialZero[selectedRange_];
    Real6& gain = workTable_.potentialGain[selectedRange_];
    if (mode_ == Zero) {
        const auto newZero = PotentialZeroStep(zero.value(), gain.value(), measured);
        if (!newZero) {
            // Only a gain of 0, typed into Cal, gets here: no zero can be found through it.
            Refuse(host, "Invalid value of gain");
            return;
        }
        if (!CorrectionsUsable(*newZero, gain.value())) {
            Refuse(host, correctionRefused);
            return;
        }
        zero = Real6::of(*newZero);
    } else {
        // An output asked for more than its full scale stops at the full scale: the reading
        // then belongs to another value than the one the gain step assumes, and every
        // further step would raise the gain again on the same reading. With the nominal a
        // tenth below full scale only a gain far from 1, typed into Cal, gets here.
        if (std::fabs(appliedVolts_) > modules_.Dac().DacRangeLimit(selectedRange_).value()) {
            Refuse(host, "The corrected full scale is beyond the output range");
            return;
        }
        const auto newGain = PotentialGainStep(gain.value(), nominalPotential_.value(), measured);
        if (!newGain) {
            Refuse(host, "Invalid value of gain");
            return;
        }
        if (!CorrectionsUsable(zero.value(), *newGain)) {
            Refuse(host, correctionRefused);
            return;
        }
        gain = Real6::of(*newGain);
    }

    ApplyNominalText(host);
    ShowRangeCorrections(host);
    host.setText(idTitle, title);
}
