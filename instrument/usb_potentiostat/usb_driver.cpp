/*
 * Offers the USB potentiostat to the program as a driver: it describes the device, lists candidate
 * ports and turns a chosen port into a set of instruments. Connect identifies the device first and
 * wraps it only if it is not absent.
 */
#include "instrument/usb_potentiostat/usb_driver.h"

#include "instrument/device_instruments.h"
#include "instrument/usb_potentiostat/usb_potentiostat.h"

#include "instrument/serial_port/serial_port.h"

namespace {

class UsbPotentiostatDriver final : public InstrumentDriver {
public:
    DriverDescription Describe() const override {
        DriverDescription d;
        d.key = "usb-potentiostat";
        d.name = "USB potentiostat (open hardware)";
        d.needsPort = true;
        d.connection = "Its serial port: /dev/ttyACM0, ... or velmora-sim's emulator.";
        // No device is open here, so the ranges cover all names rather than one board's.
        d.potentialRanges = usbpot::AllPotentialRangeNames();
        d.currentRanges = usbpot::AllCurrentRangeNames();
        return d;
    }

    std::vector<std::string> Ports() const override { return serialport::PortLocations(); }

    std::unique_ptr<Instruments> Connect(const std::string& port,
                                         std::string* problem) const override {
        auto device = std::make_unique<usbpot::UsbPotentiostat>(port);
        // A device another program holds is there; it is identified once this program
        // holds it.
        if (device->Identify() == usbpot::OpenResult::Absent) {
            // The text is copied out before the return destroys the device that owns it.
            if (problem)
                *problem = device->problem();
            return nullptr;
        }
        // Ownership of the device passes to the returned instruments.
        return std::make_unique<DeviceInstruments>(std::move(device));
    }
};

} // namespace

std::unique_ptr<InstrumentDriver> MakeUsbPotentiostatDriver() {
    return std::make_unique<UsbPotentiostatDriver>();
}

std::unique_ptr<InstrumentDriver> MakeDriver_usb_potentiostat() {
    return MakeUsbPotentiostatDriver();
}
