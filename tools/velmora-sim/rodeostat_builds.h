#pragma once
// The builds of the open USB potentiostat's firmware that velmora-sim can emulate, taken
// from the firmware's own sources (iorodeo/potentiostat, firmware/libraries/potentiostat),
// not from the program's driver: the emulator must be able to disagree with it.
//
// A build is what a board answers and how it converts: its getVariant and getVersion
// answers, its output and current ranges in the firmware's order with their ends, the bits
// of its input converter (16 on a Teensy, 12 on an ItsyBitsy M4), whether it has the V0.2
// electrode switch, what getHardwareVersion answers there, and the current range it starts
// on. instrument/usb_potentiostat/readme.md quotes each fact with its source.

#include <string>
#include <vector>

namespace rodeostat {

struct FirmwareRange {
    std::string name; // as the firmware names it: "1V", "60nA", "12000uA"
    double maxValue;  // its upper end (volts, microamperes); the lower end is -maxValue
};

struct Build {
    std::string variant;  // the getVariant answer
    std::string firmware; // the getVersion answer
    std::vector<FirmwareRange> voltRanges;
    std::vector<FirmwareRange> currRanges;
    std::string startCurrRange;
    int inputBits = 16;
    bool electrodeSwitch = false;
    std::string hardwareVersion; // the getHardwareVersion answer; empty: no such command
};

// Every build, oldest first.
const std::vector<Build>& Builds();
// The newest build that answers getVariant with the name (and getVersion with the firmware,
// when one is given); nullptr for none.
const Build* FindBuild(const std::string& variant, const std::string& firmware = {});
// Today's default build: 10V_microAmpV0.2, FW0.1.0.
const Build& DefaultBuild();
// "variant firmware" of every build, for a usage message.
std::string BuildList();

// A 32-bit float as the firmware's JSON library (ArduinoJson 5) writes it: at most six
// digits after the point less one for every digit of the integral part beyond the first,
// trailing zeros dropped, an exponent for values from 1e7 and up to 1e-5, "NaN" and
// "Infinity" (which are no JSON) for those.
std::string FirmwareFloat(float value);

} // namespace rodeostat
