// The Setup menu's "&ADC setup" and the Help menu's "&Module info".
#include "modules/module_commands.h"

#include "modules/adc_input_dialog.h"
#include "modules/module_test_dialog.h"

namespace modules {

void AdcSetup(WindowHost& host, Instruments& instruments, Settings& settings) {
    AdcInputDialog dialog(instruments.Adc(), settings.options().adcInput);
    // Cancel leaves the input as it was; it is stored by "Config write".
    if (host.runDialog(dialog) == IDOK)
        settings.SetAdcInput(dialog.input());
}

void ModuleInfo(WindowHost& host, Instruments& instruments, Redrawer& graph) {
    ModuleTestDialog dialog(instruments);
    host.runDialog(dialog);
    graph.Redraw();
}

} // namespace modules
