// The Setup menu's "&Potential calibration" (601) and "&Current calibration" (602).
//
// Both hold the four modules for as long as their dialog is open: the dialog drives the
// output and the potentiostat directly, and no other program may move them meanwhile.
// norb.cal is written in the start directory, which both commands make current first, as
// the program has always done; it stays current afterwards.
#include <filesystem>
#include <system_error>

#include "app/main_window.h"
#include "calibration/current_calibration_dialog.h"
#include "calibration/potential_calibration_dialog.h"

namespace {

// Makes the directory current; the operator's message when it cannot be.
std::optional<std::string> EnterDirectory(const std::string& directory) {
    std::error_code error;
    std::filesystem::current_path(directory, error);
    if (error)
        return "The start directory " + directory + " could not be made current: " +
               error.message() + ". The calibration is not started.";
    return std::nullopt;
}

// The part both commands share once the modules are held: into the start directory, the
// dialog, and the modules released whatever happened (output to 0 V, potentiostat off).
void RunWithModulesHeld(MainWindow& window, Dialog& dialog) {
    if (const auto problem = EnterDirectory(window.startDirectory)) {
        // Nothing has changed yet.
        window.host().messageBox(*problem, MainWindow::title, MessageIcon::Stop,
                                 MessageButtons::Ok);
        window.ReleaseModules();
        return;
    }
    window.host().runDialog(dialog);
    window.ReleaseModules();
    window.Redraw();
}

CalibrationSaver SaverFor(const MainWindow& window) {
    return [&window](const CalibrationTable& table) {
        return SaveCalibration(window.startDirectory, table);
    };
}

} // namespace

void MainWindow::PotentialCalibration() {
    if (!ClaimModules())
        return;
    PotentialCalibrationDialog dialog(instruments(), calibration, SaverFor(*this));
    RunWithModulesHeld(*this, dialog);
}

void MainWindow::CurrentCalibration() {
    if (!ClaimModules())
        return;
    // The analog input on the channel the operator chose, on its 2 V range; prepared before
    // it is configured, the other way round from a run's set-up.
    AdcModule& adc = instruments().Adc();
    adc.AdcPrepare();
    adc.AdcConfigure(workingOptions.adcInput, Real6::of(2.0));
    CurrentCalibrationDialog dialog(instruments(), calibration, SaverFor(*this));
    RunWithModulesHeld(*this, dialog);
}
