#pragma once
// "Potentiostat" current calibration (dialog CALIBR_CURRENT, command 602).
//
// "Only zeroing" switches the potentiostat on with 0 V applied and the electrodes left
// off, and stores the converter voltage it then reads as the range's zero. "Full
// calibration" does the same, then applies 1.0 V across a reference resistor connected in
// place of the cell and stores expected / measured converter voltage as the range's gain.
// The dialog works on a copy of the main window's table; OK hands it back.
//
// The caller holds the four modules and has prepared and configured the analog input.

#include <cstdint>
#include <functional>
#include <string>

#include "calibration/calibration_dialog_parts.h"
#include "framework/dialog.h"
#include "instrument/modules.h"

// The system's millisecond clock (not the timer module's): the waits for the circuit to
// settle are measured on it. Only differences count; it may wrap.
using MillisecondClock = std::function<std::uint32_t()>;
std::uint32_t SystemMilliseconds();

class CurrentCalibrationDialog : public CalibrationDialog {
public:
    // Controls of CALIBR_CURRENT.
    static constexpr int idZeroOnly = idFirstStep; // radio "Only zeroing"
    static constexpr int idFull = idSecondStep;    // radio "Full calibration"
    static constexpr int idResistor = 103;         // "Reference resistor", with unit
    // idRangeList: "Current range"
    static constexpr int idTitle = 105;    // "Current calibration", busy indicator
    static constexpr int idZeroEdit = 106; // currentZero of the selected range
    static constexpr int idGainEdit = 107; // currentGain of the selected range

    static constexpr const char* title = "Current calibration";

    // Settling times after switching, in milliseconds: after the potentiostat is switched
    // on at 0 V, and after 1 V is put across the reference resistor.
    static constexpr std::uint32_t zeroSettling = 200;
    static constexpr std::uint32_t fullSettling = 400;

    enum Mode : std::uint8_t { OnlyZeroing = 0, Full = 1 };

    CurrentCalibrationDialog(Instruments& modules, CalibrationTable& mainTable,
                             CalibrationSaver save, MillisecondClock clock = SystemMilliseconds);

    std::string templateName() const override { return "CALIBR_CURRENT"; }
    void setup(DialogHost& host) override;

    Mode mode() const { return mode_; }
    std::uint8_t selectedRange() const { return selectedRange_; }
    double referenceResistance() const { return referenceResistance_.value(); }

protected:
    const char* caption() const override { return title; }
    const char* helpPage() const override { return "calibration.html#current"; }
    void StepChanged(DialogHost& host, int id) override;
    void Execute(DialogHost& host) override;
    bool CommitEdits(DialogHost& host) override;

private:
    void ShowRange(DialogHost& host);
    // Reads and checks the reference resistor; false (after the message) when it is unfit.
    bool AcceptResistor(DialogHost& host, double& x);
    void WaitMoreThan(std::uint32_t milliseconds);

    MillisecondClock clock_;
    Mode mode_ = OnlyZeroing;
    std::uint8_t selectedRange_ = 0;
    Real6 referenceResistance_; // ohms
};
