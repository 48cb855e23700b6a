#include "usb_potentiostat_device.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr int dacMaxCode = 4095;     // 12-bit output converter
constexpr double ainMaxCode = 65535; // 16-bit input converter
constexpr int decimals = 5;          // digits after the point in the device's numbers
// White noise of one reading, as a fraction of the current range's full scale.
constexpr double noiseOfFullScale = 0.005;

// A JSON string: quotes, backslashes and control characters escaped.
std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char code[8];
            std::snprintf(code, sizeof code, "\\u%04x", c);
            out += code;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// The device's answer: success first, then the message of a failure, then the response
// object with the command echoed first.
std::string Reply(bool success, const std::string& message, const std::string& command,
                  const std::string& fields) {
    std::string line = std::string("{\"success\":") + (success ? "true" : "false");
    if (!message.empty())
        line += ",\"message\":" + Quoted(message);
    line += ",\"response\":{";
    if (!command.empty()) {
        line += "\"command\":" + Quoted(command);
        if (!fields.empty())
            line += "," + fields;
    }
    return line + "}}";
}

std::string Field(const char* key, const std::string& value) {
    return std::string("\"") + key + "\":" + value;
}

} // namespace

EmulatedPotentiostat::EmulatedPotentiostat(const EmulatedDeviceOptions& options)
    : options_(options), currentRanges_(usbpot::CurrentRangesOf(options.variant)),
      cell_(options.seed), noise_(options.seed) {
    cell_.SetSchedule(options.scheduleSeconds);
    // At power-on: the 1V range, 0 V, and the variant's usual current range.
    dacCode_ = dacMaxCode / 2;
    const std::string usual = options.variant.starts_with("milliAmp") ? "1000uA" : "10uA";
    for (std::size_t i = 0; i < currentRanges_.size(); ++i)
        if (currentRanges_[i].name == usual)
            currRange_ = i;
}

double EmulatedPotentiostat::OutputVolts() const {
    const double r = usbpot::PotentialRanges()[voltRange_].fullScale;
    return dacCode_ * 2.0 * r / dacMaxCode - r;
}

std::string EmulatedPotentiostat::Reading(double now) {
    const usbpot::NamedRange& range = currentRanges_[currRange_];
    const double fullScale = range.fullScale * 1e6; // microamperes
    const double amperes = cell_.Current(now, OutputVolts());
    const double current = amperes * 1e6 + noiseOfFullScale * fullScale * gauss_(noise_);
    // A 16-bit conversion over the range, saturating at its ends.
    const double code = std::clamp(std::round((fullScale - current) / (2 * fullScale) * ainMaxCode),
                                   0.0, ainMaxCode);
    return usbpot::FormatNumber(fullScale - code / ainMaxCode * 2 * fullScale, decimals);
}

std::string EmulatedPotentiostat::Answer(const std::string& request, double now) {
    QJsonParseError error;
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray::fromStdString(request), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return Reply(false, "unable to parse json", "", "");
    const QJsonObject message = document.object();
    if (!message.contains("command"))
        return Reply(false, "CommandTable: command not found", "", "");
    const std::string command = message.value("command").toString().trimmed().toStdString();
    const auto ok = [&](const std::string& fields) { return Reply(true, "", command, fields); };
    const auto fail = [&](const std::string& why, const std::string& fields = {}) {
        return Reply(false, why, command, fields);
    };
    const std::string voltRangeField =
        Field("voltRange", Quoted(usbpot::PotentialRanges()[voltRange_].name));
    const std::string currRangeField = Field("currRange", Quoted(currentRanges_[currRange_].name));

    if (command == "getVersion")
        return ok(Field("version", Quoted(options_.version)));
    if (command == "getVariant")
        return ok(Field("variant", Quoted(options_.variant)));
    if (command == "getDeviceId")
        return ok(Field("deviceId", std::to_string(options_.deviceId)));
    if (command == "getVolt")
        return ok(Field("v", usbpot::FormatNumber(OutputVolts(), decimals)));
    if (command == "getCurr")
        return ok(Field("i", readingText_ ? *readingText_ : Reading(now)));
    if (command == "getVoltRange")
        return ok(voltRangeField);
    if (command == "getCurrRange")
        return ok(currRangeField);
    if (command == "setVolt") {
        if (!message.contains("v"))
            return fail("json does not contain key: v");
        if (!message.value("v").isDouble())
            return fail("unable to convert volt to float");
        const double r = usbpot::PotentialRanges()[voltRange_].fullScale;
        const double v = message.value("v").toDouble();
        // The converter's code, truncated and held within its ends, as the firmware does
        // (held as a real first: a huge v has no int).
        dacCode_ = static_cast<int>(
            std::clamp(dacMaxCode / (2 * r) * (r + v), 0.0, static_cast<double>(dacMaxCode)));
        return ok(Field("v", usbpot::FormatNumber(OutputVolts(), decimals)));
    }
    if (command == "setVoltRange") {
        if (!message.contains("voltRange"))
            return fail("json does not contain key: voltRange");
        const std::string name = message.value("voltRange").toString().toStdString();
        const auto& all = usbpot::PotentialRanges();
        const auto found =
            std::find_if(all.begin(), all.end(), [&](auto& r) { return r.name == name; });
        if (found == all.end())
            return fail("voltRange, " + name + ", not found", voltRangeField);
        voltRange_ = static_cast<std::size_t>(found - all.begin());
        return ok(Field("voltRange", Quoted(name)));
    }
    if (command == "setCurrRange") {
        if (!message.contains("currRange"))
            return fail("json does not contain key: currRange");
        const std::string name = message.value("currRange").toString().toStdString();
        const auto found = std::find_if(currentRanges_.begin(), currentRanges_.end(),
                                        [&](auto& r) { return r.name == name; });
        if (found == currentRanges_.end())
            return fail("currRange, " + name + ", not found", currRangeField);
        currRange_ = static_cast<std::size_t>(found - currentRanges_.begin());
        return ok(Field("currRange", Quoted(name)));
    }
    return Reply(false, "command, " + command + ", not found", "", "");
}
