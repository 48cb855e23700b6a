#pragma once
// One serial line to the USB potentiostat: JSON requests of one line each, answered by one
// line {"success": true|false, "message": ..., "response": {"command": ..., ...}}, at
// 115200 baud, 8 data bits, no parity, one stop bit.
//
// Every request waits at most replyTimeoutMs for its answer. A request without an answer
// in that time, or with an answer that is not JSON, not a success, or not for the command
// sent, fails; the line is then out of step (a late answer may still come), so it is
// flushed before the next request.
//
// Opening takes the port under the holder rule of serial_port/serial_port.h (Qt's serial
// port writes the lock file of the system's convention and refuses a port another program
// has locked; flock(2) is taken on the node).

#include <QByteArray>
#include <QJsonObject>
#include <QSerialPort>

#include <memory>
#include <optional>
#include <string>

namespace usbpot {

constexpr int replyTimeoutMs = 250;

enum class OpenResult { Opened, HeldByOther, Absent };

class SerialLink {
public:
    explicit SerialLink(std::string device);
    ~SerialLink();

    const std::string& device() const { return device_; }
    OpenResult Open();
    void Close();
    bool isOpen() const;

    // The response object of a successful answer to the command with the fields.
    std::optional<QJsonObject> Request(const char* command, const QJsonObject& fields = {});
    // Why the last request failed, for the operator and the log.
    const std::string& problem() const { return problem_; }

private:
    std::optional<QByteArray> ReadLine(int timeoutMs);

    std::string device_;
    std::unique_ptr<QSerialPort> port_;
    QByteArray pending_; // bytes after the last complete line
    bool outOfStep_ = false;
    std::string problem_;
};

} // namespace usbpot
