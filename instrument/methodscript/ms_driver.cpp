// The MethodSCRIPT potentiostat as a driver (key "methodscript").
#include "instrument/device_instruments.h"
#include "instrument/driver.h"
#include "instrument/methodscript/ms_device.h"

#include "instrument/serial_port/serial_port.h"

namespace {

class MethodScriptDriver final : public InstrumentDriver {
public:
    DriverDescription Describe() const override {
        DriverDescription d;
        d.key = "methodscript";
        d.name = "MethodSCRIPT potentiostat";
        d.needsPort = true;
        d.connection = "Its serial port at 230400 baud: /dev/ttyUSB0, ... or velmora-sim's "
                       "emulator.";
        d.potentialRanges = {"1 V"};
        // The current ranges come from the device code's own table, so what the operator is
        // offered follows that table without a second list to keep in step.
        for (const auto& r : mscript::PicoCurrentRanges())
            d.currentRanges.push_back(r.name);
        return d;
    }

    // Lists the serial ports there are, whatever is attached; whether a potentiostat answers on
    // one is settled in Connect.
    std::vector<std::string> Ports() const override { return serialport::PortLocations(); }

    std::unique_ptr<Instruments> Connect(const std::string& port,
                                         std::string* problem) const override {
        auto device = std::make_unique<mscript::MethodScriptDevice>(port);
        // A device another program holds is there; it is identified once this one holds it.
        if (!device->Identify() && device->OtherHolder().empty()) {
            // A caller that wants no reason may pass a null problem. The text is copied out here
            // because the device, still owned by this function, is destroyed on return.
            if (problem)
                *problem = device->problem();
            return nullptr;
        }
        // Ownership of the device passes to the returned instruments.
        return std::make_unique<DeviceInstruments>(std::move(device));
    }
};

} // namespace

std::unique_ptr<InstrumentDriver> MakeDriver_methodscript() {
    return std::make_unique<MethodScriptDriver>();
}
