/*
 * Starts one timer and, on its ticks, asks the modules for their names and readiness and writes
 * the answers into the dialog's text fields. No answer is kept between ticks.
 */
#include "modules/module_test_dialog.h"

namespace {
const char* StatusText(bool ready) {
    return ready ? "OK" : "not ready";
}
} // namespace

void ModuleTestDialog::setup(DialogHost& host) {
    // The timer ends with the dialog's window.
    host.setTimer(refreshTimer, refreshMilliseconds);
}

void ModuleTestDialog::timer(DialogHost& host, int) {
    // The modules are fetched again at each tick, so no reference to one is held between ticks.
    AdcModule& adc = instruments_.Adc();
    DacModule& dac = instruments_.Dac();
    NorbModule& norb = instruments_.Norb();
    TimerModule& timers = instruments_.Timers();
    // Row by row, each module's name before its readiness.
    host.setText(adcName, adc.AdcModuleName().str());
    host.setText(adcStatus, StatusText(adc.AdcReady()));
    host.setText(dacName, dac.DacModuleName().str());
    host.setText(dacStatus, StatusText(dac.DacReady()));
    host.setText(norbName, norb.NorbModuleName().str());
    host.setText(norbStatus, StatusText(norb.NorbReady()));
    host.setText(timerName, timers.TimerModuleName().str());
    host.setText(timerStatus, StatusText(timers.TimerReady()));
}
