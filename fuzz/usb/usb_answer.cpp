// The USB potentiostat's answer lines against arbitrary bytes: the first byte picks the
// command the answer is read for, the rest is the line. An answer is taken as that
// command's response or refused with a problem of bounded length that names the command;
// a model name in a getVariant answer is known with its ranges in order, or not known.
#include <cstdint>
#include <string>

#include "../fuzz_check.h"
#include "instrument/usb_potentiostat/usb_answer.h"
#include "instrument/usb_potentiostat/usb_ranges.h"

#include <QJsonValue>

namespace {

const char* const commands[] = {
    "getVariant",   "getVersion",   "getDeviceId",          "getCurr",           "setVolt",
    "setVoltRange", "setCurrRange", "setAllElectConnected", "getHardwareVersion"};

template <typename Ranges> bool Ascending(const Ranges& ranges) {
    for (std::size_t i = 1; i < ranges.size(); ++i)
        if (!(ranges[i - 1].fullScale < ranges[i].fullScale))
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const char* command = commands[data[0] % (sizeof commands / sizeof commands[0])];
    const QByteArray line(reinterpret_cast<const char*>(data + 1),
                          static_cast<qsizetype>(size - 1));
    const usbpot::Answer a = usbpot::ReadAnswer(line, command);
    check(a.response.has_value() == a.problem.empty());
    if (!a.response) {
        check(a.problem.find(command) != std::string::npos);
        check(a.problem.size() < 2 * usbpot::longestQuotedMessage + 200);
        return 0;
    }
    check(!a.outOfStep);
    check(a.response->value("command").toString() == QLatin1String(command));
    if (std::string(command) == "getVariant") {
        const auto model = usbpot::ModelOf(a.response->value("variant").toString().toStdString());
        if (model) {
            check(model->currentRanges.size() == 4 && Ascending(model->currentRanges));
            check(model->potentialRanges.size() == 4 && Ascending(model->potentialRanges));
        }
    }
    return 0;
}
