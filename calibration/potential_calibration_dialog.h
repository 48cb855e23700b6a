#pragma once
// "Potentiostat" potential calibration (dialog CALIBR_POTENTIAL, command 601).
//
// Range by range, the dialog applies a nominal potential through the present corrections
// and the operator types what an external voltmeter shows at the electrodes, in
// millivolts. Execute then corrects the range's zero (at nominal 0 V) or its gain (at the
// range's full scale) and applies the nominal potential again, so the corrected output is
// live at once. The dialog works on a copy of the main window's table; OK hands it back.
//
// The caller holds the four modules for the whole life of the dialog.

#include <cstdint>
#include <string>

#include "calibration/calibration_dialog_parts.h"
#include "framework/dialog.h"
#include "instrument/modules.h"

class PotentialCalibrationDialog : public CalibrationDialog {
public:
    // Controls of CALIBR_POTENTIAL.
    static constexpr int idZeroStep = idFirstStep;   // radio "Zero"
    static constexpr int idRangeStep = idSecondStep; // radio "Range"
    static constexpr int idMeasured = 103;           // "Real potential" in mV
    // idRangeList: "Potential range"
    static constexpr int idNote = 105;     // emptied at opening
    static constexpr int idTitle = 106;    // "Potential calibration", busy indicator
    static constexpr int idZeroEdit = 107; // potentialZero of the selected range
    static constexpr int idGainEdit = 108; // potentialGain of the selected range

    static constexpr const char* title = "Potential calibration";

    // The step Execute performs; the numbers are those the procedure has always used.
    enum Mode : std::uint8_t { Range = 0, Zero = 1 };

    PotentialCalibrationDialog(Instruments& modules, CalibrationTable& mainTable,
                               CalibrationSaver save);

    std::string templateName() const override { return "CALIBR_POTENTIAL"; }
    void setup(DialogHost& host) override;

    Mode mode() const { return mode_; }
    std::uint8_t selectedRange() const { return selectedRange_; }
    double nominalPotential() const { return nominalPotential_.value(); }

protected:
    const char* caption() const override { return title; }
    const char* helpPage() const override { return "calibration.html#potential"; }
    void StepChanged(DialogHost& host, int id) override;
    void Execute(DialogHost& host) override;
    bool CommitEdits(DialogHost& host) override;

private:
    void ApplyNominal(double volts);
    std::string NominalTextNow();
    void ApplyNominalText(DialogHost& host);
    void ShowRangeCorrections(DialogHost& host);
    // Shows a refusal of Execute; nothing has changed.
    void Refuse(DialogHost& host, const std::string& message);

    Mode mode_ = Zero;
    std::uint8_t selectedRange_ = 0;
    Real6 nominalPotential_;    // volts, the potential last applied
    double appliedVolts_ = 0.0; // what the output was given for it, corrections included
};
