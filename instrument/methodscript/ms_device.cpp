#include "instrument/methodscript/ms_device.h"

#include "instrument/methodscript/ms_package.h"
#include "instrument/serial_port/serial_port.h"

#include <QDeadlineTimer>
#include <QFileInfo>

#include <charconv>
#include <cmath>

namespace mscript {
namespace {

// A number as a script takes it: plain decimal with up to nine digits after the point,
// scaled to an SI prefix ("100m" for 0.1) only where that keeps it exact.
std::string ScriptNumber(double value) {
    char text[48];
    const auto end =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 9).ptr;
    std::string s(text, end);
    while (!s.empty() && s.back() == '0')
        s.pop_back();
    if (!s.empty() && s.back() == '.')
        s.pop_back();
    return s == "-0" || s.empty() ? "0" : s;
}

} // namespace

const std::vector<PicoRange>& PicoCurrentRanges() {
    static const std::vector<PicoRange> ranges{
        {"100 nA", "100n", 100e-9}, {"2 uA", "2u", 2e-6},       {"4 uA", "4u", 4e-6},
        {"8 uA", "8u", 8e-6},       {"16 uA", "16u", 16e-6},    {"32 uA", "32u", 32e-6},
        {"63 uA", "63u", 63e-6},    {"125 uA", "125u", 125e-6}, {"250 uA", "250u", 250e-6},
        {"500 uA", "500u", 500e-6}, {"1 mA", "1m", 1e-3},       {"5 mA", "5m", 5e-3},
    };
    return ranges;
}

double LoopInterval(double periodSeconds, double windowSeconds) {
    if (!std::isfinite(windowSeconds) || windowSeconds < 0 || windowSeconds > 3600)
        return defaultIntervalSeconds;
    // Half the window in whole milliseconds, a half rounded up.
    const long windowMs = std::lround(windowSeconds * 1000);
    double interval = static_cast<double>((windowMs + 1) / 2) / 1000.0;
    if (std::isfinite(periodSeconds) && periodSeconds > 0)
        interval = std::min(interval, periodSeconds);
    return std::max(interval, shortestIntervalSeconds);
}

MethodScriptDevice::MethodScriptDevice(std::string port) : port_(std::move(port)) {}

MethodScriptDevice::~MethodScriptDevice() {
    if (holding_)
        Abort(); // its on_finished turns the cell off
    Close();
}

bool MethodScriptDevice::Open() {
    if (serial_ && serial_->isOpen())
        return true;
    if (!QFileInfo::exists(QString::fromStdString(port_))) {
        problem_ = "no device answers at " + port_;
        return false;
    }
    auto serial = serialport::PortAt(port_, 230400);
    if (!serial->open(QIODevice::ReadWrite)) {
        problem_ = port_ + " could not be opened: " + serial->errorString().toStdString();
        return false;
    }
    serial->clear(QSerialPort::AllDirections);
    serial_ = std::move(serial);
    pending_.clear();
    return true;
}

void MethodScriptDevice::Close() {
    if (serial_)
        serial_->close();
    serial_.reset();
    pending_.clear();
    running_ = false;
}

bool MethodScriptDevice::Write(const std::string& text) {
    const QByteArray bytes = QByteArray::fromStdString(text);
    if (!serial_ || serial_->write(bytes) != bytes.size() ||
        !serial_->waitForBytesWritten(replyTimeoutMs)) {
        problem_ = "the script could not be sent to " + port_;
        return false;
    }
    return true;
}

std::optional<std::string> MethodScriptDevice::ReadLine(int timeoutMs) {
    if (!serial_)
        return std::nullopt;
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        if (const qsizetype end = pending_.indexOf('\n'); end >= 0) {
            std::string line = pending_.left(end).toStdString();
            pending_.remove(0, end + 1);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            return line;
        }
        // A device that sends without end is not one: a line is short.
        if (pending_.size() > 4096) {
            pending_.clear();
            return std::string("garbled");
        }
        if (serial_->bytesAvailable() == 0 && !serial_->waitForReadyRead(static_cast<int>(
                                                  std::max<qint64>(deadline.remainingTime(), 0))))
            return std::nullopt;
        pending_ += serial_->readAll();
        if (deadline.hasExpired() && pending_.indexOf('\n') < 0)
            return std::nullopt;
    }
}

// "t": the version in lines, the first starting with "t", the last ending with "*".
bool MethodScriptDevice::AskVersion() {
    if (!Write("t\n"))
        return false;
    std::string text;
    for (int lines = 0; lines < 8; ++lines) {
        const auto line = ReadLine(replyTimeoutMs);
        if (!line) {
            problem_ = "the device did not answer its version request within " +
                       std::to_string(replyTimeoutMs) + " ms";
            return false;
        }
        if (lines == 0 && (line->empty() || (*line)[0] != 't')) {
            problem_ = "the device answered its version request with what is no version";
            return false;
        }
        text += (lines == 0 ? line->substr(1) : " " + *line);
        if (!line->empty() && line->back() == '*') {
            text.pop_back();
            version_ = text.substr(0, text.find(' '));
            return true;
        }
    }
    problem_ = "the device's version has no end";
    return false;
}

bool MethodScriptDevice::Identify() {
    if (holding_)
        return healthy_ = running_ || AskVersion();
    if (!Open())
        return false;
    const bool answered = AskVersion();
    Close();
    return answered;
}

std::string MethodScriptDevice::Name() {
    return version_.empty() ? "MethodSCRIPT " + port_ : "MethodSCRIPT " + version_;
}

bool MethodScriptDevice::Ready() {
    if (holding_) {
        if (!healthy_ && !running_) {
            const auto now = std::chrono::steady_clock::now();
            if (now - lastLook_ < std::chrono::milliseconds(readyCacheMs))
                return false;
            lastLook_ = now;
            // Whatever the device was doing is stopped first: its lines are no answer.
            Write("Z\n");
            AwaitAbortEnd();
            healthy_ = AskVersion();
            if (healthy_ && connected_)
                Restart();
        }
        return healthy_;
    }
    const auto now = std::chrono::steady_clock::now();
    if (now - lastLook_ < std::chrono::milliseconds(readyCacheMs))
        return lastLookReady_;
    // A device another program holds is there: in use.
    lastLookReady_ = Identify() || !OtherHolder().empty();
    lastLook_ = std::chrono::steady_clock::now();
    return lastLookReady_;
}

std::string MethodScriptDevice::OtherHolder() {
    if (holding_)
        return {};
    // Qt's serial port refuses a port another program has open with its lock.
    QSerialPort probe(QFileInfo(QString::fromStdString(port_)).canonicalFilePath());
    if (!QFileInfo::exists(QString::fromStdString(port_)) || probe.open(QIODevice::ReadWrite))
        return {};
    return probe.error() == QSerialPort::PermissionError ? "another program" : std::string();
}

bool MethodScriptDevice::Hold(const std::string&) {
    if (holding_)
        return true;
    if (!Open())
        return false;
    holding_ = true;
    running_ = false;
    connected_ = false;
    // A loop a program left running belongs to no one: aborted before the version is asked.
    Write("Z\n");
    AwaitAbortEnd();
    healthy_ = AskVersion();
    return true;
}

void MethodScriptDevice::Release() {
    Abort();
    Close();
    holding_ = false;
    healthy_ = false;
    lastLook_ = {};
}

std::vector<DeviceRange> MethodScriptDevice::PotentialRanges() {
    return {{"1 V", 1.0}};
}

std::vector<DeviceRange> MethodScriptDevice::CurrentRanges() {
    std::vector<DeviceRange> out;
    for (const PicoRange& r : PicoCurrentRanges())
        out.push_back({r.name, r.amperes});
    return out;
}

void MethodScriptDevice::SetPotential(double volts) {
    potential_ = volts;
    Restart();
}

void MethodScriptDevice::SetCurrentRange(std::size_t range) {
    if (range < PicoCurrentRanges().size())
        range_ = range;
    Restart();
}

void MethodScriptDevice::ConnectCell(bool connected) {
    connected_ = connected;
    if (!connected)
        Abort();
    else
        Restart();
}

void MethodScriptDevice::SetSampling(double periodSeconds, double windowSeconds) {
    interval_ = LoopInterval(periodSeconds, windowSeconds);
    Restart();
}

void MethodScriptDevice::Restart() {
    if (!holding_ || !connected_ || !healthy_)
        return;
    if (running_ && loopPotential_ == potential_ && loopRange_ == range_ &&
        loopInterval_ == interval_)
        return;
    Abort();
    healthy_ = StartLoop();
}

// "Z" stops a running script; its lines up to the end (an empty line) are read and let go.
void MethodScriptDevice::Abort() {
    if (!running_)
        return;
    running_ = false;
    if (Write("Z\n"))
        AwaitAbortEnd();
}

// The answer to "Z": "Z" and the running script's lines up to its end (an empty line), or
// "Z!0006" when none ran. Its end is awaited, so that no line of it is taken for the answer
// to the next request; a device that answers nothing is given a short while only.
void MethodScriptDevice::AwaitAbortEnd() {
    bool answered = false;
    for (int lines = 0; lines < 1000; ++lines) {
        const auto line = ReadLine(answered ? replyTimeoutMs : replyTimeoutMs / 5);
        if (!line || line->empty() || line->rfind("Z!", 0) == 0)
            break;
        answered = true;
    }
    pending_.clear();
}

bool MethodScriptDevice::StartLoop() {
    const PicoRange& range = PicoCurrentRanges()[range_];
    const std::string e = ScriptNumber(potential_);
    const std::string script = "e\n"
                               "var c\n"
                               "var p\n"
                               "set_pgstat_chan 0\n"
                               "set_pgstat_mode 2\n"
                               "set_max_bandwidth 200\n"
                               "set_range_minmax da " +
                               e + " " + e +
                               "\n"
                               "set_range ba " +
                               std::string(range.script) +
                               "\n"
                               "set_autoranging ba " +
                               range.script + " " + range.script +
                               "\n"
                               "set_e " +
                               e +
                               "\n"
                               "cell_on\n"
                               "meas_loop_ca p c " +
                               e + " " + ScriptNumber(interval_) +
                               " 86400\n"
                               "pck_start\n"
                               "pck_add c\n"
                               "pck_end\n"
                               "endloop\n"
                               "on_finished:\n"
                               "cell_off\n"
                               "\n";
    if (!Write(script))
        return false;
    // "e" confirms the script; an error line refuses it; "M" opens the loop.
    for (int lines = 0; lines < 4; ++lines) {
        const auto line = ReadLine(replyTimeoutMs * 2);
        if (!line) {
            problem_ = "the device did not start its measurement within " +
                       std::to_string(replyTimeoutMs * 2) + " ms";
            return false;
        }
        if (IsErrorLine(*line)) {
            problem_ = "the device refused the measurement script (" + line->substr(0, 60) + ")";
            return false;
        }
        if (!line->empty() && line->front() == 'M') {
            running_ = true;
            loopPotential_ = potential_;
            loopRange_ = range_;
            loopInterval_ = interval_;
            return true;
        }
    }
    problem_ = "the device answered the measurement script with what is no measurement";
    return false;
}

CurrentReading MethodScriptDevice::ReadCurrent() {
    CurrentReading reading;
    if (!holding_ || !healthy_)
        return reading;
    if (!running_) {
        problem_ = "the device measures nothing with the cell off";
        return reading;
    }
    // The newest package: those that came while nobody read are older than this moment's
    // reading, and a mean of them would lag behind the cell. A loop's end or an error
    // among them is not passed over.
    std::optional<std::string> line;
    while (const auto waiting = ReadLine(0)) {
        line = waiting;
        if (IsErrorLine(*line) || line->empty() || line->front() == '*')
            break;
    }
    const int waitMs = static_cast<int>(std::lround(loopInterval_ * 1000)) + replyTimeoutMs;
    if (!line)
        line = ReadLine(waitMs);
    if (!line) {
        problem_ = "the device sent no data package within " + std::to_string(waitMs) + " ms";
        healthy_ = false;
        running_ = false;
        return reading;
    }
    if (IsErrorLine(*line) || line->empty() || line->front() == '*') {
        problem_ =
            line->empty() || line->front() == '*'
                ? "the device ended its measurement"
                : "the device stopped its measurement with an error (" + line->substr(0, 60) + ")";
        healthy_ = false;
        running_ = false;
        return reading;
    }
    const auto package = ParsePackage(*line);
    const auto current = package ? CurrentOf(*package) : std::nullopt;
    if (!current || !std::isfinite(current->value)) {
        problem_ = "the device sent a data package that is none (" + line->substr(0, 40) + ")";
        return reading;
    }
    reading.amperes = current->value;
    reading.lost = false;
    return reading;
}

} // namespace mscript
