#pragma once
// The device contract: what a driver for a real potentiostat implements, in SI units, with
// the program's module interfaces left to one adapter (device_instruments.h). A device sets
// its potential and output range, chooses a current range by its full scale, reads the
// current with a flag for a lost reading, connects and disconnects the cell, answers
// whether it is ready without blocking, and is held and released under a holder's name;
// optionally it measures by itself at the program's period (device-timed samples).
//
// Calls other than the queries (names, ready, problem, holder, ranges) come only while the
// device is held. Standard C++ only.

#include <cstdint>
#include <string>
#include <vector>

struct DeviceRange {
    std::string name; // as the device names it: "1uA", "100 nA", "2V"
    double fullScale; // volts or amperes
};

struct CurrentReading {
    double amperes = 0;
    // The device gave no reading: no answer, an answer that is not one, a package lost.
    bool lost = true;
};

class PotentiostatDevice {
public:
    virtual ~PotentiostatDevice() = default;

    // For the operator: the potentiostat (about 30 characters), its current input, its
    // output; where it is ("/dev/ttyACM0"; empty for a device without a port).
    virtual std::string Name() = 0;
    virtual std::string InputName() { return Name() + " input"; }
    virtual std::string OutputName() { return Name() + " output"; }
    virtual std::string Port() { return {}; }
    // What the operator calls it in a sentence: "USB potentiostat".
    virtual std::string Kind() { return "instrument"; }

    // From what the last exchange showed; asks the device only when that failed, and never
    // waits more than a reply's time.
    virtual bool Ready() = 0;
    // Why it was last not ready or lost a reading, a sentence without its full stop
    // ("the device did not answer getCurr within 250 ms"); empty when nothing went wrong.
    virtual std::string Problem() = 0;

    // The holder rule: the name of another program holding the device, empty when it is
    // free or held by this one. Hold takes it under the holder's name (false when it could
    // not: Problem says why); Release gives it back. A holder whose process has died counts
    // as free.
    virtual std::string OtherHolder() = 0;
    virtual bool Hold(const std::string& holder) = 0;
    virtual void Release() = 0;

    // Smallest first.
    virtual std::vector<DeviceRange> PotentialRanges() = 0;
    virtual void SetPotentialRange(std::size_t range) = 0;
    // Working against reference electrode, volts.
    virtual void SetPotential(double volts) = 0;
    virtual std::vector<DeviceRange> CurrentRanges() = 0;
    virtual void SetCurrentRange(std::size_t range) = 0;
    // One reading of the working electrode's current on the range set.
    virtual CurrentReading ReadCurrent() = 0;
    // The cell at the electrodes (a switch closed, or the potential applied) or not.
    virtual void ConnectCell(bool connected) = 0;
    // The electrode configurations it has (2, 3 or 4) and the one chosen.
    virtual std::vector<std::uint8_t> ElectrodeCounts() { return {3}; }
    virtual void SetElectrodes(std::uint8_t) {}

    // Optional: device-timed samples. A device that measures by itself at an interval says
    // so, and is told the program's time base whenever it changes: a sampling step every
    // periodSeconds, each averaging the readings of windowSeconds. It chooses its interval
    // from them, and ReadCurrent hands its timed readings as they come (the newest waiting,
    // else the next). A device that is not device-timed is read when the program asks.
    virtual bool DeviceTimed() { return false; }
    virtual void SetSampling(double /*periodSeconds*/, double /*windowSeconds*/) {}
};
