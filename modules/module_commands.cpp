// The Setup menu's "&ADC setup" and the Help menu's "&Module info".
#include "app/main_window.h"
#include "modules/adc_input_dialog.h"
#include "modules/module_test_dialog.h"

void MainWindow::AdcSetup() {
    AdcInputDialog dialog(instruments().Adc(), workingOptions.adcInput);
    // Cancel leaves the input as it was; it is stored by "Config write".
    if (host().runDialog(dialog) == IDOK)
        workingOptions.adcInput = dialog.input();
}

void MainWindow::ModuleInfo() {
    ModuleTestDialog dialog(instruments());
    host().runDialog(dialog);
    Redraw();
}
