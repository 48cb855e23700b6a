/*
 * Carries one request at a time over a serial port and hands back the matching response object.
 * Open must succeed before Request, which writes one JSON line, collects the reply through
 * ReadLine and lets ReadAnswer judge it. Bytes gather in pending_ until a newline completes a
 * line, and outOfStep_ carries a failure over to the next request, which then discards stale input
 * first.
 */
#include "instrument/usb_potentiostat/serial_link.h"

#include "instrument/serial_port/serial_port.h"
#include "instrument/usb_potentiostat/usb_answer.h"

#include <QDeadlineTimer>
#include <QJsonDocument>

namespace usbpot {

SerialLink::SerialLink(std::string device) : device_(std::move(device)) {}

SerialLink::~SerialLink() {
    Close();
}

bool SerialLink::isOpen() const {
    return port_ && port_->isOpen();
}

OpenResult SerialLink::Open() {
    if (isOpen())
        return OpenResult::Opened;
    using Outcome = serialport::Taking::Outcome;
    serialport::Taking taking = serialport::Take(device_, QSerialPort::Baud115200);
    switch (taking.outcome) {
    case Outcome::Taken:
        break;
    case Outcome::Absent:
        return OpenResult::Absent;
    case Outcome::NotOpened:
        problem_ = std::move(taking.errorString);
        // A permission error counts as held, so the caller can tell a port that is there from one
        // it cannot find; other open errors count as absent.
        return taking.error == QSerialPort::PermissionError ? OpenResult::HeldByOther
                                                            : OpenResult::Absent;
    case Outcome::Held:
    case Outcome::NodeHeld:
        return OpenResult::HeldByOther;
    }
    port_ = std::move(taking.port);
    pending_.clear();
    outOfStep_ = false;
    return OpenResult::Opened;
}

void SerialLink::Close() {
    if (port_)
        port_->close(); // drops the lock file and the node's flock
    port_.reset();
    pending_.clear();
}

std::optional<QByteArray> SerialLink::ReadLine(int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        if (const qsizetype end = pending_.indexOf('\n'); end >= 0) {
            QByteArray line = pending_.left(end);
            pending_.remove(0, end + 1);
            return line.trimmed();
        }
        // The clamp matters because Qt takes a negative timeout as waiting without end. A line
        // arriving in pieces shares the one deadline: if the first piece takes 100 of 250 ms, 150
        // remain.
        if (port_->bytesAvailable() == 0 && !port_->waitForReadyRead(static_cast<int>(
                                                std::max<qint64>(deadline.remainingTime(), 0))))
            return std::nullopt;
        pending_ += port_->readAll();
        if (deadline.hasExpired() && pending_.indexOf('\n') < 0)
            return std::nullopt;
    }
}

std::optional<QJsonObject> SerialLink::Request(const char* command, const QJsonObject& fields) {
    if (!isOpen()) {
        problem_ = "the port is not open";
        return std::nullopt;
    }
    if (outOfStep_) {
        // A late answer to a failed request must not be taken for this one's.
        port_->waitForReadyRead(0);
        port_->readAll();
        port_->clear(QSerialPort::Input);
        pending_.clear();
        outOfStep_ = false;
    }
    QJsonObject request = fields;
    // Inserted last, so the command replaces a field of the same name.
    request.insert("command", QString::fromLatin1(command));
    const QByteArray line = QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n';
    // Writing and answering each have their own timeout, so one request can block for about 500
    // ms.
    if (port_->write(line) != line.size() || !port_->waitForBytesWritten(replyTimeoutMs)) {
        problem_ = "the request could not be written (" + port_->errorString().toStdString() + ")";
        outOfStep_ = true;
        return std::nullopt;
    }
    const auto answer = ReadLine(replyTimeoutMs);
    if (!answer) {
        problem_ = std::string("the device did not answer ") + command + " within " +
                   std::to_string(replyTimeoutMs) + " ms";
        outOfStep_ = true;
        return std::nullopt;
    }
    Answer read = ReadAnswer(*answer, command);
    if (!read.response) {
        problem_ = std::move(read.problem);
        // A plain refusal was this command's answer, so the line stays in step and nothing is
        // flushed.
        outOfStep_ = read.outOfStep;
    }
    return read.response;
}

} // namespace usbpot
