// The USB potentiostat's settings and readings, request by request.
#include "instrument/usb_potentiostat/usb_potentiostat.h"

#include <QJsonValue>

namespace usbpot {
namespace {

std::vector<DeviceRange> Ranges(const std::vector<NamedRange>& named) {
    std::vector<DeviceRange> out;
    for (const NamedRange& r : named)
        out.push_back({r.name, r.fullScale});
    return out;
}

} // namespace

std::string UsbPotentiostat::Name() {
    // The dialogs give a module name about 30 characters of room.
    if (!identity_)
        return "USB potentiostat " + device();
    // Firmware from FW0.0.7 on says "FW" itself.
    const std::string& fw = identity_->version;
    return "USB " + identity_->variant + (fw.starts_with("FW") ? " " : " fw ") + fw + " id " +
           identity_->deviceId;
}
std::string UsbPotentiostat::InputName() {
    return identity_ ? "USB current input, id " + identity_->deviceId
                     : std::string("USB current input");
}
std::string UsbPotentiostat::OutputName() {
    return identity_ ? "USB output, id " + identity_->deviceId : std::string("USB output");
}

std::vector<DeviceRange> UsbPotentiostat::PotentialRanges() {
    return Ranges(model_.potentialRanges);
}
std::vector<DeviceRange> UsbPotentiostat::CurrentRanges() {
    return Ranges(model_.currentRanges);
}

void UsbPotentiostat::SetPotentialRange(std::size_t range) {
    if (!Holding() || range >= model_.potentialRanges.size())
        return;
    voltRange_ = range;
    if (sentVoltRange_ == range)
        return;
    if (Send("setVoltRange",
             {{"voltRange", QString::fromStdString(model_.potentialRanges[range].name)}})) {
        sentVoltRange_ = range;
        // The device keeps its converter's code across a range change, so the potential
        // changed with the range: it is sent again.
        sentVolts_.reset();
        ApplyOutput();
    }
}

void UsbPotentiostat::SetPotential(double volts) {
    if (!Holding())
        return;
    potential_ = volts;
    ApplyOutput();
}

void UsbPotentiostat::ConnectCell(bool connected) {
    if (!Holding())
        return;
    connected_ = connected;
    ApplyOutput();
}

// A board with an electrode switch opens it before the potential changes and closes it
// after the potential is set; a board without one holds its output at 0 V while the cell is
// not connected.
void UsbPotentiostat::ApplyOutput() {
    const bool hasSwitch = model_.electrodeSwitch();
    if (hasSwitch && !connected_ && sentConnected_ != false &&
        Send("setAllElectConnected", {{"connected", false}}))
        sentConnected_ = false;
    const double target = connected_ || hasSwitch ? potential_ : 0.0;
    if (sentVolts_ != target && Send("setVolt", {{"v", target}}))
        sentVolts_ = target;
    if (hasSwitch && connected_ && sentConnected_ != true && sentVolts_ == target &&
        Send("setAllElectConnected", {{"connected", true}}))
        sentConnected_ = true;
}

void UsbPotentiostat::SetCurrentRange(std::size_t range) {
    if (!Holding() || range >= model_.currentRanges.size())
        return;
    currRange_ = range;
    if (sentCurrRange_ == range)
        return;
    if (Send("setCurrRange",
             {{"currRange", QString::fromStdString(model_.currentRanges[range].name)}}))
        sentCurrRange_ = range;
}

CurrentReading UsbPotentiostat::ReadCurrent() {
    CurrentReading reading;
    if (const auto answer = Send("getCurr")) {
        // An answer whose "i" is no number measured nothing: lost, never taken for zero.
        const QJsonValue i = answer->value("i");
        if (i.isDouble()) {
            reading.amperes = i.toDouble() * 1e-6;
            reading.lost = false;
        } else {
            problem_ = "the device answered getCurr without a current";
        }
    }
    return reading;
}

} // namespace usbpot
