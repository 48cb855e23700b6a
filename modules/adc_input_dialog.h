#pragma once
// The choice of the analog input that carries the potentiostat's current signal. The list
// shows the inputs the module names, from its first to its last input number; position p
// stands for input AdcFirstInput + p. Nothing reaches the module here: the input is
// configured at the next run set-up or current calibration.

#include <cstdint>
#include <string>

#include "framework/dialog.h"
#include "instrument/modules.h"

class AdcInputDialog : public Dialog {
public:
    static constexpr int inputList = 101;

    AdcInputDialog(AdcModule& adc, std::uint8_t input) : adc_(adc), input_(input) {}

    std::string templateName() const override { return "ADC_INPUT"; }
    void setup(DialogHost& host) override;
    bool ok(DialogHost& host) override;

    // The input number as the dialog left it.
    std::uint8_t input() const { return input_; }

private:
    AdcModule& adc_;
    std::uint8_t input_;
};
