// The wire protocol of the emulated USB potentiostat, request by request, as a plain serial
// client sees it: one JSON line in, one answer line out, the command echoed in "response".
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QSerialPort>

#include <cstdlib>

#include "support/temp_dir.h"
#include "support/usb_emulator.h"

namespace {

QByteArray Exchange(QSerialPort& port, const QByteArray& request) {
    port.write(request + "\n");
    port.waitForBytesWritten(1000);
    QByteArray answer;
    QDeadlineTimer deadline(2000);
    while (!answer.contains('\n') && !deadline.hasExpired())
        if (port.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            answer += port.readAll();
    return answer;
}

TEST(UsbPotentiostatProtocol, AnswersEveryRequestAsTheDeviceDoes) {
    TempDir rig, here;
    setenv("VELMORA_SIM_DIR", rig.path().c_str(), 1);
    UsbEmulator emulator(here.path(), {"--id", "4711"});
    ASSERT_FALSE(emulator.port().empty());
    QSerialPort port(QString::fromStdString(emulator.port()));
    port.setBaudRate(QSerialPort::Baud115200);
    ASSERT_TRUE(port.open(QIODevice::ReadWrite)) << port.errorString().toStdString();

    struct Case {
        const char* request;
        const char* answer; // a pattern of the whole line
    };
    // In order: the device keeps its settings from one request to the next.
    const Case cases[] = {
        {R"({"command":"getVersion"})",
         R"(\{"success":true,"response":\{"command":"getVersion","version":"FW0\.1\.0"\}\})"},
        {R"({"command":"getVariant"})",
         R"(\{"success":true,"response":\{"command":"getVariant","variant":"10V_microAmpV0\.2"\}\})"},
        {R"({"command":"getDeviceId"})",
         R"(\{"success":true,"response":\{"command":"getDeviceId","deviceId":4711\}\})"},
        // At power-on: the 1V range and the 10uA current range.
        {R"({"command":"getVoltRange"})",
         R"(\{"success":true,"response":\{"command":"getVoltRange","voltRange":"1V"\}\})"},
        {R"({"command":"getCurrRange"})",
         R"(\{"success":true,"response":\{"command":"getCurrRange","currRange":"10uA"\}\})"},
        {R"({"command":"setVoltRange","voltRange":"2V"})",
         R"(\{"success":true,"response":\{"command":"setVoltRange","voltRange":"2V"\}\})"},
        // A range it does not have: refused, the old one answered.
        {R"({"command":"setVoltRange","voltRange":"3V"})",
         R"(\{"success":false,"message":"voltRange, 3V, not found","response":\{"command":"setVoltRange","voltRange":"2V"\}\})"},
        // The 12-bit output on +-2 V gives the nearest code below: 0.099145 V for 0.1 V,
        // written as the firmware's JSON library writes a float.
        {R"({"command":"setVolt","v":0.1})",
         R"(\{"success":true,"response":\{"command":"setVolt","v":0\.099145\}\})"},
        {R"({"command":"getVolt"})",
         R"(\{"success":true,"response":\{"command":"getVolt","v":0\.099145\}\})"},
        // Beyond the range: held at its end.
        {R"({"command":"setVolt","v":7})",
         R"(\{"success":true,"response":\{"command":"setVolt","v":2\}\})"},
        {R"({"command":"setVolt"})",
         R"(\{"success":false,"message":"json does not contain key: v","response":\{"command":"setVolt"\}\})"},
        {R"({"command":"setVolt","v":"high"})",
         R"(\{"success":false,"message":"unable to convert volt to float","response":\{"command":"setVolt"\}\})"},
        {R"({"command":"setCurrRange","currRange":"1uA"})",
         R"(\{"success":true,"response":\{"command":"setCurrRange","currRange":"1uA"\}\})"},
        // The nanoampere ranges belong to another variant.
        {R"({"command":"setCurrRange","currRange":"60nA"})",
         R"(\{"success":false,"message":"currRange, 60nA, not found","response":\{"command":"setCurrRange","currRange":"1uA"\}\})"},
        {R"({"command":"setCurrRange"})",
         R"(\{"success":false,"message":"json does not contain key: currRange","response":\{"command":"setCurrRange"\}\})"},
        // A reading in microamperes as a float of at most six decimals, within the 1uA
        // range; the cell is not connected yet, so it is the converter's noise around 0.
        {R"({"command":"getCurr"})",
         R"(\{"success":true,"response":\{"command":"getCurr","i":-?(0|0?\.\d{1,6}|1|\d\.\d{1,5}e-\d)\}\})"},
        // The V0.2 board's electrode switch, open at power-on.
        {R"({"command":"getAllElectConnected"})",
         R"(\{"success":true,"response":\{"command":"getAllElectConnected","connected":false\}\})"},
        {R"({"command":"setAllElectConnected","connected":true})",
         R"(\{"success":true,"response":\{"command":"setAllElectConnected","connected":true\}\})"},
        {R"({"command":"setAllElectConnected","connected":1})",
         R"(\{"success":false,"message":"unable to convert 'connected' to bool","response":\{"command":"setAllElectConnected"\}\})"},
        {R"({"command":"getHardwareVersion"})",
         R"(\{"success":true,"response":\{"command":"getHardwareVersion","version":"V0\.2"\}\})"},
        {R"({"command":"frobnicate"})",
         R"(\{"success":false,"message":"command, frobnicate, not found","response":\{\}\})"},
        {R"({"volt":1})",
         R"(\{"success":false,"message":"CommandTable: command not found","response":\{\}\})"},
        {R"(getCurr please)",
         R"(\{"success":false,"message":"unable to parse json","response":\{\}\})"},
    };
    for (const Case& c : cases) {
        const QByteArray answer = Exchange(port, c.request);
        EXPECT_TRUE(answer.endsWith("\r\n")) << c.request << " -> " << answer.toStdString();
        const QRegularExpression pattern(QRegularExpression::anchoredPattern(c.answer));
        EXPECT_TRUE(pattern.match(QString::fromLatin1(answer.trimmed())).hasMatch())
            << c.request << "\n  gave " << answer.trimmed().toStdString() << "\n  want "
            << c.answer;
    }
    unsetenv("VELMORA_SIM_DIR");
}

} // namespace
