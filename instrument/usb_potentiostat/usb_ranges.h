#pragma once
// The models of the open USB potentiostat as the device names them, and their ranges.
//
// The device answers getVariant with its model name. Over the firmware's life the name
// took these forms (the driver's readme quotes the sources):
//   microAmp, nanoAmp                        (2017)
//   microAmpV0.1, nanoAmpV0.1, milliAmpV0.1  (2017 to January 2019)
//   AD8250_microAmpV0.1, AD8251_nanoAmpV0.1  (2019 to 2021, firmware 0.0.5 and 0.0.6)
//   10V_microAmpV0.1 ... on a V0.2 board     (FW0.0.7 before its fix, April 2021)
//   10V_microAmpV0.2, 10V_milliAmpV0.2       (FW0.0.7, FW0.0.8)
//   10V_microAmpV0.2, 10V_10MilliAmpV0.2, 10V_24MilliAmpV0.2 (FW0.0.8 to FW0.1.0)
// that is: an optional voltage variant and "_", the current variant, an optional hardware
// version. The voltage variant sets the output ranges (AD8251 boards: 1, 2, 4, 8 V; all
// others 1, 2, 5, 10 V), the current variant the four current ranges, and a V0.2 board has
// an electrode switch, open at power-on.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace usbpot {

struct NamedRange {
    std::string name; // as the device names it
    double fullScale; // volts or amperes
};

struct Model {
    std::string voltageVariant;              // "10V", "AD8250", "AD8251"; empty on old firmware
    std::string currentVariant;              // "nanoAmp", "microAmp", "milliAmp", "10MilliAmp", ...
    std::string hardwareVersion;             // "V0.1", "V0.2"; empty on the oldest firmware
    std::vector<NamedRange> potentialRanges; // smallest first
    std::vector<NamedRange> currentRanges;   // smallest first
    // A V0.2 board: the electrodes are connected by setAllElectConnected.
    bool electrodeSwitch() const { return hardwareVersion == "V0.2"; }
};

// The model a getVariant answer names; nothing for a name this driver does not know.
std::optional<Model> ModelOf(std::string_view variant);
// A hardware version as getHardwareVersion answers it ("V0.2", "HW0.2"), in the form the
// model names carry ("V0.2"); empty when it is none.
std::string HardwareVersionOf(std::string_view answer);
// The model assumed until the device has told its own: today's microampere board.
constexpr std::string_view defaultVariant = "10V_microAmpV0.2";
// Every range name a model may have, for the operator.
std::vector<std::string> AllCurrentRangeNames();
std::vector<std::string> AllPotentialRangeNames();

} // namespace usbpot
