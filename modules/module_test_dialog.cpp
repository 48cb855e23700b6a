#include "modules/module_test_dialog.h"

namespace {
void ShowRow(DialogHost& host, int nameId, int statusId, const CountedString& name, bool ready) {
    host.setText(nameId, name.str());
    host.setText(statusId, ready ? "OK" : "not ready");
}
} // namespace

void ModuleTestDialog::setup(DialogHost& host) {
    // The timer ends with the dialog's window.
    host.setTimer(refreshTimer, refreshMilliseconds);
}

void ModuleTestDialog::timer(DialogHost& host, int) {
    AdcModule& adc = instruments_.Adc();
    DacModule& dac = instruments_.Dac();
    NorbModule& norb = instruments_.Norb();
    TimerModule& timers = instruments_.Timers();
    // Row by row, each module's name asked before its readiness.
    ShowRow(host, adcName, adcStatus, adc.AdcModuleName(), adc.AdcReady());
    ShowRow(host, dacName, dacStatus, dac.DacModuleName(), dac.DacReady());
    ShowRow(host, norbName, norbStatus, norb.NorbModuleName(), norb.NorbReady());
    ShowRow(host, timerName, timerStatus, timers.TimerModuleName(), timers.TimerReady());
}
