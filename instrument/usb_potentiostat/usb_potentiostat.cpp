// The USB potentiostat's link: identification, holding the port, readiness.
#include "instrument/usb_potentiostat/usb_potentiostat.h"

#include "instrument/serial_port/port_lock.h"

namespace usbpot {
namespace {

// A device id is a number; a version or variant a text. Either may come as the other.
std::string Text(const QJsonValue& value) {
    if (value.isDouble())
        return std::to_string(static_cast<long long>(value.toDouble()));
    return value.toString().toStdString();
}

} // namespace

UsbPotentiostat::UsbPotentiostat(std::string device)
    : link_(std::move(device)), model_(*ModelOf(defaultVariant)) {}

UsbPotentiostat::~UsbPotentiostat() {
    if (Holding()) {
        // A program that ends while measuring leaves the cell disconnected and at 0 V.
        if (model_.electrodeSwitch())
            link_.Request("setAllElectConnected", {{"connected", false}});
        link_.Request("setVolt", {{"v", 0.0}});
    }
}

std::optional<QJsonObject> UsbPotentiostat::Send(const char* command, const QJsonObject& fields) {
    if (!Holding() || !healthy_)
        return std::nullopt;
    auto response = link_.Request(command, fields);
    if (!response) {
        healthy_ = false;
        problem_ = link_.problem();
    }
    return response;
}

bool UsbPotentiostat::AskIdentity() {
    const auto variant = link_.Request("getVariant");
    const auto version = variant ? link_.Request("getVersion") : std::nullopt;
    const auto id = version ? link_.Request("getDeviceId") : std::nullopt;
    if (!id) {
        problem_ = link_.problem();
        return false;
    }
    Identity who{Text(version->value("version")),
                 Text(variant->value("variant")),
                 Text(id->value("deviceId")),
                 {}};
    auto model = ModelOf(who.variant);
    if (!model) {
        problem_ = "the device is of a variant this driver does not know (\"" + who.variant + "\")";
        return false;
    }
    // FW0.0.7 named a V0.2 board V0.1 for a while; firmware from FW0.0.7 on tells the
    // board itself when asked (a V0.1 board does not know the question).
    if (!model->electrodeSwitch() && who.version.starts_with("FW"))
        if (const auto board = link_.Request("getHardwareVersion"))
            if (const std::string v = HardwareVersionOf(Text(board->value("version"))); !v.empty())
                model->hardwareVersion = v;
    who.model = *model;
    identity_ = who;
    model_ = std::move(*model);
    if (currRange_ >= model_.currentRanges.size())
        currRange_ = 0;
    if (voltRange_ >= model_.potentialRanges.size())
        voltRange_ = 0;
    return true;
}

OpenResult UsbPotentiostat::Identify() {
    if (Holding()) {
        healthy_ = AskIdentity();
        return OpenResult::Opened;
    }
    const OpenResult opened = link_.Open();
    if (opened == OpenResult::Absent)
        problem_ = "no device answers at " + device();
    else if (opened == OpenResult::HeldByOther)
        problem_ = device() + " is used by another program";
    if (opened != OpenResult::Opened)
        return opened;
    const bool answered = AskIdentity();
    link_.Close();
    return answered ? OpenResult::Opened : OpenResult::Absent;
}

bool UsbPotentiostat::Ready() {
    if (Holding()) {
        if (!healthy_) {
            // One more question before the link is given up: a single lost answer should
            // not end a run the device is still serving. After a question that got no
            // answer the next is asked only readyCacheMs later: a caller that paces itself
            // by asking (the calibration asks ten times a reading) would otherwise wait a
            // whole timeout at every question of a device that has gone.
            const auto now = std::chrono::steady_clock::now();
            if (now - lastFailedProbe_ < std::chrono::milliseconds(readyCacheMs))
                return false;
            healthy_ = link_.Request("getVersion").has_value();
            if (!healthy_) {
                lastFailedProbe_ = std::chrono::steady_clock::now();
                problem_ = link_.problem();
            }
        }
        return healthy_;
    }
    const auto now = std::chrono::steady_clock::now();
    if (now - lastLook_ < std::chrono::milliseconds(readyCacheMs))
        return lastLookReady_;
    const OpenResult result = Identify();
    lastLook_ = std::chrono::steady_clock::now();
    lastLookReady_ =
        result == OpenResult::HeldByOther || (result == OpenResult::Opened && identity_);
    return lastLookReady_;
}

// The port is taken by Hold and given back by Release; another program's hold keeps it out.
bool UsbPotentiostat::Hold(const std::string&) {
    if (Holding())
        return true;
    if (link_.Open() != OpenResult::Opened) {
        problem_ = device() + " could not be taken: " + link_.problem();
        return false;
    }
    holding_ = true;
    // What the device was left at by whoever used it last is not known.
    sentVoltRange_.reset();
    sentVolts_.reset();
    sentCurrRange_.reset();
    sentConnected_.reset();
    connected_ = false;
    potential_ = 0;
    healthy_ = AskIdentity();
    return true;
}

void UsbPotentiostat::Release() {
    link_.Close();
    holding_ = false;
    healthy_ = false;
    lastLook_ = {};
}

std::string UsbPotentiostat::OtherHolder() {
    if (Holding())
        return {};
    if (const auto pid = serialport::OtherHolder(device()))
        return serialport::OtherProgram(*pid);
    return {};
}

} // namespace usbpot
