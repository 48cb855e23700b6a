/*
 * Drives a two-position valve over a serial line by sending short commands and reading lines back.
 * The valve's reported position is the only proof used: opening succeeds only once it has answered
 * the question, and a move is finished only when the answer names the target. Received bytes
 * gather in one buffer until a line end, and the buffer is emptied before each question so that an
 * old reply cannot pass for a new one. Calls block until an answer or a timeout, and a failure
 * leaves its wording in a shared problem text that the next public request clears.
 */
#include "instrument/serial_valve/serial_valve.h"

#include "core/number_text.h"
#include "instrument/serial_port/port_lock.h"
#include "instrument/serial_port/serial_port.h"

#include <QDeadlineTimer>
#include <QThread>

#include <cctype>

namespace valve {

// Drops spaces, tabs and "=" and ignores case, so "cp = a" becomes "CPA" and gives 'A'. Exactly
// three characters must remain; "CPAB" is refused.
std::optional<char> ReadPositionAnswer(std::string_view answer) {
    std::string letters;
    for (char c : answer)
        if (c != ' ' && c != '\t' && c != '=')
            letters += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (letters.size() != 3 || !letters.starts_with("CP") ||
        (letters[2] != 'A' && letters[2] != 'B'))
        return std::nullopt;
    return letters[2];
}

SerialValve::SerialValve(std::string port, SerialValveOptions options)
    : port_(std::move(port)), options_(options) {}

SerialValve::~SerialValve() {
    Release();
}

// Which letter means inject depends on the plumbing set in the options, and load is the other one.
// With inject at 'A', load is 'B'.
char SerialValve::LetterOf(ValvePosition position) const {
    const char other = options_.injectPosition == 'A' ? 'B' : 'A';
    return position == ValvePosition::inject ? options_.injectPosition : other;
}

std::string SerialValve::Named(char letter) const {
    const ValvePosition p =
        letter == options_.injectPosition ? ValvePosition::inject : ValvePosition::load;
    return std::string(ValvePositionName(p)) + " (position " + letter + ")";
}

// A port already open counts as success without asking the valve again.
bool SerialValve::Open() {
    if (serial_ && serial_->isOpen())
        return true;
    problem_.clear();
    using Outcome = serialport::Taking::Outcome;
    serialport::Taking taking = serialport::Take(port_, QSerialPort::Baud9600);
    switch (taking.outcome) {
    case Outcome::Taken:
        break;
    case Outcome::Absent:
        problem_ = "no valve at " + port_ + ": the port is not there";
        return false;
    case Outcome::Held:
    case Outcome::NodeHeld:
        problem_ =
            "the valve on " + port_ + " is held by " + serialport::OtherProgram(taking.holder);
        return false;
    case Outcome::NotOpened:
        problem_ = port_ + " could not be opened: " + taking.errorString;
        return false;
    }
    serial_ = std::move(taking.port);
    pending_.clear();
    // An open port alone does not show that a valve is there. Release leaves problem_ alone, so
    // the reason set by the question survives the closing.
    if (!AskPosition()) {
        Release();
        return false;
    }
    return true;
}

// May be called at any time and more than once; the destructor relies on this. Dropping the buffer
// keeps half a line from one session out of the next.
void SerialValve::Release() {
    if (serial_)
        serial_->close();
    serial_.reset();
    pending_.clear();
}

// Adds the carriage return that ends a command and waits until the bytes are written. Success says
// nothing about the valve having understood.
bool SerialValve::Send(const char* command) {
    const QByteArray bytes = QByteArray(command) + '\r';
    if (!serial_ || serial_->write(bytes) != bytes.size() ||
        !serial_->waitForBytesWritten(options_.replyTimeoutMs)) {
        problem_ = std::string("the valve on ") + port_ + " could not be sent " + command +
                   (serial_ ? " (" + serial_->errorString().toStdString() + ")" : " (not open)");
        return false;
    }
    return true;
}

// Buffered bytes are searched before the clock is looked at, so a line already received is
// returned even with a timeout of 0. "CPA\r\n" gives "CPA" and leaves the "\n", which the next
// call skips as an empty line. Needs an open port, since serial_ is used without a check.
std::optional<std::string> SerialValve::ReadLine(int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        qsizetype end = -1;
        for (qsizetype i = 0; i < pending_.size(); ++i)
            if (pending_[i] == '\r' || pending_[i] == '\n') {
                end = i;
                break;
            }
        if (end >= 0) {
            std::string line = pending_.left(end).toStdString();
            pending_.remove(0, end + 1);
            if (line.empty())
                continue; // the LF of a CR LF
            return line;
        }
        // An answer is a few characters: a stream without a line end is no valve's.
        if (pending_.size() > 256)
            pending_.clear();
        if (deadline.hasExpired())
            return std::nullopt;
        if (serial_->bytesAvailable() == 0 && !serial_->waitForReadyRead(static_cast<int>(
                                                  std::max<qint64>(deadline.remainingTime(), 0))))
            return std::nullopt;
        pending_ += serial_->readAll();
    }
}

std::optional<char> SerialValve::AskPosition() {
    if (!serial_) {
        problem_ = "the valve on " + port_ + " is not open";
        return std::nullopt;
    }
    // What came before the question (a late answer, an action command's reply) is no answer
    // to it.
    serial_->readAll();
    pending_.clear();
    if (!Send("CP"))
        return std::nullopt;
    // One deadline covers all lines read for this question, so a device that keeps sending other
    // text cannot stretch the wait line by line. Lines that are no position are skipped, and the
    // last is kept for the message.
    QDeadlineTimer deadline(options_.replyTimeoutMs);
    std::string last;
    while (const auto line =
               ReadLine(static_cast<int>(std::max<qint64>(deadline.remainingTime(), 0)))) {
        if (const auto letter = ReadPositionAnswer(*line))
            return letter;
        last = *line;
    }
    // Kept without the port's name so that MoveTo can set it inside a sentence of its own.
    silence_ = last.empty() ? "it did not answer CP (current position) within " +
                                  std::to_string(options_.replyTimeoutMs) + " ms"
                            : "it answered '" + last + "' to CP, no position A or B";
    problem_ = "the valve on " + port_ + ": " + silence_;
    return std::nullopt;
}

std::optional<ValvePosition> SerialValve::Position() {
    problem_.clear();
    const auto letter = AskPosition();
    if (!letter)
        return std::nullopt;
    return *letter == options_.injectPosition ? ValvePosition::inject : ValvePosition::load;
}

// Asks first and sends nothing when the valve is already there. Otherwise it sends "GOA" or "GOB"
// and judges the move by repeated position questions, not by the command's reply, which
// AskPosition throws away.
bool SerialValve::MoveTo(ValvePosition position) {
    problem_.clear();
    const char target = LetterOf(position);
    auto now = AskPosition();
    if (!now)
        return false;
    if (*now == target)
        return true;
    const std::string command = std::string("GO") + target;
    if (!Send(command.c_str()))
        return false;
    // The limit is looked at only between polls, so the call can outlast it by one pause and one
    // question. An answer that arrives in that last poll still counts.
    QDeadlineTimer deadline(options_.moveTimeoutMs);
    while (!deadline.hasExpired()) {
        // Blocks the calling thread between questions.
        QThread::msleep(static_cast<unsigned long>(options_.pollMs));
        now = AskPosition();
        if (!now) {
            problem_ =
                "the valve on " + port_ + " was moving to " + Named(target) + " when " + silence_;
            return false;
        }
        if (*now == target)
            return true;
    }
    // Here now holds a letter in every case: the loop returns on a missing answer, and if it never
    // ran, the first answer still stands.
    problem_ = "the valve on " + port_ + " did not reach " + Named(target) + " within " +
               PointGeneral(options_.moveTimeoutMs / 1000.0, 3) + " s; it still reports " +
               Named(*now);
    return false;
}

} // namespace valve
