// The Setup menu's "&Potential calibration" (601) and "&Current calibration" (602).
//
// Both hold the four modules for as long as their dialog is open: the dialog drives the
// output and the potentiostat directly, and no other program may move them meanwhile.
// norb.cal is written in the start directory, which both commands make current first, as
// the program has always done; it stays current afterwards.
#include <filesystem>
#include <system_error>

#include "calibration/calibration_commands.h"
#include "calibration/current_calibration_dialog.h"
#include "calibration/potential_calibration_dialog.h"
#include "core/file_io.h"

namespace {

// Makes the directory current; the operator's message when it cannot be.
std::optional<std::string> EnterDirectory(const std::string& directory) {
    std::error_code error;
    std::filesystem::current_path(directory, error);
    if (error)
        return "The start directory " + directory +
               " could not be made current: " + error.message() +
               ". The calibration is not started.";
    return std::nullopt;
}

// The part both commands share once the modules are held: into the start directory, the
// dialog, and the modules released whatever happened (output to 0 V, potentiostat off).
void RunWithModulesHeld(const calibration::CalibrationPlace& place, Dialog& dialog) {
    if (const auto problem = EnterDirectory(place.startDirectory)) {
        // Nothing has changed yet.
        place.host.messageBox(*problem, programTitle, MessageIcon::Stop, MessageButtons::Ok);
        place.followUp.ReleaseModules();
        return;
    }
    place.host.runDialog(dialog);
    place.followUp.ReleaseModules();
    place.followUp.Redraw();
}

CalibrationSaver SaverFor(const calibration::CalibrationPlace& place) {
    return [place](const CalibrationTable& table) {
        auto problem = SaveCalibration(place.startDirectory, table);
        // The main table still holds the corrections in use before.
        if (!problem)
            place.followUp.CalibrationSaved(JoinPath(place.startDirectory, calibrationFileName),
                                            place.table, table);
        return problem;
    };
}

} // namespace

namespace calibration {

void PotentialCalibration(const CalibrationPlace& place) {
    if (!place.followUp.ClaimModules())
        return;
    PotentialCalibrationDialog dialog(place.instruments, place.table, SaverFor(place));
    RunWithModulesHeld(place, dialog);
}

void CurrentCalibration(const CalibrationPlace& place, std::uint8_t adcInput) {
    if (!place.followUp.ClaimModules())
        return;
    // The analog input on the channel the operator chose, on its 2 V range; prepared before
    // it is configured, the other way round from a run's set-up.
    AdcModule& adc = place.instruments.Adc();
    adc.AdcPrepare();
    adc.AdcConfigure(adcInput, Real6::of(2.0));
    CurrentCalibrationDialog dialog(place.instruments, place.table, SaverFor(place));
    RunWithModulesHeld(place, dialog);
}

} // namespace calibration
