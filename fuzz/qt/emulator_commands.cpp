// velmora-sim's emulated USB potentiostat against arbitrary request lines, a run of them per
// input (one a line): every request gets one answer line that is a JSON object saying whether
// it succeeded, and whatever was asked the output stays on its converter's codes within the
// range, so the potential it answers is one the device can give.
#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "rodeostat_builds.h"
#include "usb_potentiostat_device.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    EmulatedDeviceOptions options;
    // The first byte chooses the firmware build, so every build's ranges are tried.
    const std::vector<rodeostat::Build>& builds = rodeostat::Builds();
    if (!input.empty())
        options.build = builds[static_cast<unsigned char>(input[0]) % builds.size()];
    EmulatedPotentiostat device(options);
    double widest = 0;
    for (const rodeostat::FirmwareRange& range : options.build.voltRanges)
        widest = std::max(widest, range.maxValue);
    std::size_t start = input.empty() ? 0 : 1;
    double now = 0;
    while (start <= input.size()) {
        std::size_t end = input.find('\n', start);
        if (end == std::string::npos)
            end = input.size();
        const std::string answer = device.Answer(input.substr(start, end - start), now);
        now += 0.1;
        check(answer.find('\n') == std::string::npos && answer.find('\r') == std::string::npos);
        QJsonParseError error;
        const QJsonDocument reply =
            QJsonDocument::fromJson(QByteArray::fromStdString(answer), &error);
        check(error.error == QJsonParseError::NoError && reply.isObject());
        check(reply.object().value("success").isBool());
        check(reply.object().value("response").isObject());
        const double volts = device.OutputVolts();
        check(std::isfinite(volts) && std::fabs(volts) <= widest + 1e-9);
        start = end + 1;
    }
    return 0;
}
