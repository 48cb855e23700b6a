/*
 * Answers one JSON request line with one JSON answer line, keeping the output code, both ranges
 * and the electrode switch between requests. Answer parses the line, picks a branch by the
 * command's name and builds the text through Reply, Field and Quoted. The potential is never
 * stored: setVolt keeps a converter code, and OutputVolts works the volts out from that code and
 * the present range, so getVolt, Report and the cell's current agree. Reading also draws from a
 * noise generator, so getCurr can change the readings that follow.
 */
#include "usb_potentiostat_device.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr int dacMaxCode = 4095; // 12-bit output converter on every board
// White noise of one reading, as a fraction of the current range's full scale.
constexpr double noiseOfFullScale = 0.005;

// Narrowed to single precision before formatting, so the digits are those of a float and not of a
// double.
std::string Float(double value) {
    return rodeostat::FirmwareFloat(static_cast<float>(value));
}

// A JSON string: quotes, backslashes and control characters escaped.
std::string Quoted(const std::string& text) {
    std::string out = "\"";
    // Unsigned, since a signed char would make UTF-8 bytes negative and the test below 0x20 would
    // escape them as control characters.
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
    // Without a command the fields are dropped too, which leaves an empty response object:
    // {"success":false,"message":"unable to parse json","response":{}}.
    if (!command.empty()) {
        line += "\"command\":" + Quoted(command);
        if (!fields.empty())
            line += "," + fields;
    }
    return line + "}}";
}

// The value goes in as raw JSON: text must pass through Quoted first, while numbers, true and
// false go in as they are.
std::string Field(const char* key, const std::string& value) {
    return std::string("\"") + key + "\":" + value;
}

} // namespace

EmulatedPotentiostat::EmulatedPotentiostat(const EmulatedDeviceOptions& options)
    : options_(options), cell_(options.seed), noise_(options.seed) {
    cell_.SetSchedule(options.scheduleSeconds);
    cell_.SetSeries(options.seriesStart, options.series);
    // At power-on: the first output range at 0 V, the build's first current range, the
    // electrode switch open.
    dacCode_ = dacMaxCode / 2;
    // 4095 / 2 truncates to 2047, so the output rests half a step below zero, about -0.24 mV on a
    // range of 1 V. If no name matches the build's start range, index 0 stays.
    const auto& ranges = options_.build.currRanges;
    for (std::size_t i = 0; i < ranges.size(); ++i)
        if (ranges[i].name == options_.build.startCurrRange)
            currRange_ = i;
}

double EmulatedPotentiostat::OutputVolts() const {
    // The firmware's range arithmetic on the output's sign: code 0 is the range's low end.
    const float r = static_cast<float>(options_.build.voltRanges[voltRange_].maxValue);
    // With r = 1, code 0 gives -1 V and code 4095 gives +1 V. The cast keeps the division from
    // being done in integers, which would give 0 for every code below 4095.
    return -(r - (static_cast<float>(dacCode_) / dacMaxCode) * (2 * r));
}

std::string EmulatedPotentiostat::Report() const {
    return std::string("cell ") + (CellConnected() ? "connected" : "open") + ", output " +
           Float(OutputVolts()) + " V, range " + options_.build.currRanges[currRange_].name;
}

std::string EmulatedPotentiostat::Reading(double now) {
    const rodeostat::FirmwareRange& range = options_.build.currRanges[currRange_];
    const double m = range.maxValue; // microamperes
    // An open cell is not asked for its current at all; the noise below is still added.
    const double amperes = CellConnected() ? cell_.Current(now, OutputVolts()) : 0.0;
    const double current = amperes * 1e6 + noiseOfFullScale * m * gauss_(noise_);
    // One conversion of the input converter over the range, code 0 at its upper end,
    // saturating at both; the firmware turns the code back into a float.
    const int maxCode = (1 << options_.build.inputBits) - 1;
    // The scale runs backwards: with m = 10 and 12 bits, +10 gives code 0, -10 gives 4095, and
    // zero gives 2047.5, rounded to 2048, which reads back as about -0.0024.
    const double code = std::clamp(std::round(maxCode / (2 * m) * (m - current)), 0.0,
                                   static_cast<double>(maxCode));
    const float fm = static_cast<float>(m);
    return rodeostat::FirmwareFloat(fm - (static_cast<float>(code) / maxCode) * (2 * fm));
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
    // A command that is not a string becomes empty here and ends in the "not found" answer.
    const std::string command = message.value("command").toString().trimmed().toStdString();
    const auto ok = [&](const std::string& fields) { return Reply(true, "", command, fields); };
    const auto fail = [&](const std::string& why, const std::string& fields = {}) {
        return Reply(false, why, command, fields);
    };
    const rodeostat::Build& build = options_.build;
    // Both range fields are built before any branch changes a range, so a refused change answers
    // with the range still in force.
    const std::string voltRangeField =
        Field("voltRange", Quoted(build.voltRanges[voltRange_].name));
    const std::string currRangeField =
        Field("currRange", Quoted(build.currRanges[currRange_].name));
    // Finds a range by its name; the index or nothing.
    const auto find = [](const std::vector<rodeostat::FirmwareRange>& all,
                         const std::string& name) -> std::optional<std::size_t> {
        for (std::size_t i = 0; i < all.size(); ++i)
            if (all[i].name == name)
                return i;
        return std::nullopt;
    };

    if (command == "getVersion")
        return ok(Field("version", Quoted(build.firmware)));
    if (command == "getVariant")
        return ok(Field("variant", Quoted(build.variant)));
    if (command == "getDeviceId")
        return ok(Field("deviceId", std::to_string(options_.deviceId)));
    if (command == "getVolt")
        return ok(Field("v", Float(OutputVolts())));
    // A set reading text goes into the answer unquoted and skips Reading, so neither the cell nor
    // the noise generator is touched.
    if (command == "getCurr")
        return ok(Field("i", readingText_ ? *readingText_ : Reading(now)));
    if (command == "getVoltRange")
        return ok(voltRangeField);
    if (command == "getCurrRange")
        return ok(currRangeField);
    if (command == "setVolt") {
        if (!message.contains("v"))
            return fail("json does not contain key: v");
        // Any JSON number passes, whole ones included; a quoted "0.5" does not.
        if (!message.value("v").isDouble())
            return fail("unable to convert volt to float");
        const float r = static_cast<float>(build.voltRanges[voltRange_].maxValue);
        // Held as a real first: a huge v has no float.
        const float v = static_cast<float>(std::clamp(message.value("v").toDouble(), -1e6, 1e6));
        // The converter's code, truncated and held within its ends, as the firmware does,
        // with the output's sign.
        const float code = dacMaxCode / (2 * r) * (r + v);
        // The inner clamp comes before the cast because converting a float beyond int's range is
        // undefined. With r = 1 and v = 0.1 the code is 2252.25, kept as 2252, and the answer is
        // about 0.09988 V.
        dacCode_ = std::clamp(static_cast<int>(std::clamp(code, -1.0f, 1e6f)), 0, dacMaxCode);
        return ok(Field("v", Float(OutputVolts())));
    }
    if (command == "setVoltRange") {
        if (!message.contains("voltRange"))
            return fail("json does not contain key: voltRange");
        const std::string name = message.value("voltRange").toString().toStdString();
        const auto found = find(build.voltRanges, name);
        if (!found)
            return fail("voltRange, " + name + ", not found", voltRangeField);
        // The output code stays as it was, so the potential scales with the range: code 2252 gives
        // about 0.1 V at r = 1 and 0.2 V at r = 2. Holding the same potential takes a new setVolt.
        voltRange_ = *found;
        return ok(Field("voltRange", Quoted(name)));
    }
    if (command == "setCurrRange") {
        if (!message.contains("currRange"))
            return fail("json does not contain key: currRange");
        const std::string name = message.value("currRange").toString().toStdString();
        const auto found = find(build.currRanges, name);
        if (!found)
            return fail("currRange, " + name + ", not found", currRangeField);
        currRange_ = *found;
        return ok(Field("currRange", Quoted(name)));
    }
    // On a board without the switch these three commands fall through to the "not found" answer.
    if (build.electrodeSwitch) {
        if (command == "getHardwareVersion")
            return ok(Field("version", Quoted(build.hardwareVersion)));
        if (command == "getAllElectConnected")
            return ok(Field("connected", connected_ ? "true" : "false"));
        if (command == "setAllElectConnected") {
            if (!message.contains("connected"))
                return fail("json does not contain key: connected");
            if (!message.value("connected").isBool())
                return fail("unable to convert 'connected' to bool");
            // CellConnected reads this flag, so the next getCurr already follows the new setting.
            connected_ = message.value("connected").toBool();
            return ok(Field("connected", connected_ ? "true" : "false"));
        }
    }
    // The unknown name appears only in the message; the response object stays empty.
    return Reply(false, "command, " + command + ", not found", "", "");
}
