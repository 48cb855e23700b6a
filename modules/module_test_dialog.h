#pragma once
// "Test of modules used": the name of each of the four modules and whether it answers,
// refreshed every 400 ms while the dialog is open. It asks only ready and name queries, so
// it works during a run and while another program holds the modules.

#include <string>

#include "framework/dialog.h"
#include "instrument/modules.h"

class ModuleTestDialog : public Dialog {
public:
    static constexpr int refreshTimer = 0;
    static constexpr int refreshMilliseconds = 400;
    // Name and status text ids of the rows ADC, DAC, NORB, Timer.
    static constexpr int adcName = 101, adcStatus = 102;
    static constexpr int dacName = 103, dacStatus = 104;
    static constexpr int norbName = 105, norbStatus = 106;
    static constexpr int timerName = 107, timerStatus = 108;

    explicit ModuleTestDialog(Instruments& instruments) : instruments_(instruments) {}

    std::string templateName() const override { return "DEVICE_TEST_0"; }
    // The fields stay empty until the first tick.
    void setup(DialogHost& host) override;
    void timer(DialogHost& host, int timerId) override;

private:
    Instruments& instruments_;
};
