#pragma once
// A two-position injection valve on an electric actuator with the common serial command set
// (the maker's "universal electric actuator" and its older microelectric ones) as an
// injector (instrument/injector.h), over Qt Serial Port.
//
// The valve is asked, never trusted: a move is "GOA" or "GOB" and then "CP" (current
// position) every pollMs until the valve reports the position asked for, at most
// moveTimeoutMs; the actuator's answers to action commands (which its IFM setting may turn
// off) are not waited for, and any line that is not a CP answer is passed over. Commands end
// with CR, answers with CR (a LF is taken too); 9600 baud, 8 data bits, no parity, one stop
// bit. Which of A and B is inject is the plumbing's choice (the loop's ports): B unless told.
//
// Opening takes the port as the potentiostat's driver does (serial_port/serial_port.h: the
// lock file and flock of port_lock.h) and asks CP once: a port where nothing answers is no valve.

#include <QByteArray>
#include <QSerialPort>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "instrument/injector.h"

namespace valve {

// The position letter of an answer to CP: "CPA", "CPB", with the microelectric form's
// " = " ("CP = B") and spaces around; case does not matter. None for anything else.
std::optional<char> ReadPositionAnswer(std::string_view answer);

struct SerialValveOptions {
    char injectPosition = 'B'; // 'A' or 'B'
    int replyTimeoutMs = 250;
    int moveTimeoutMs = 2000;
    int pollMs = 20;
};

class SerialValve final : public Injector {
public:
    explicit SerialValve(std::string port, SerialValveOptions options = {});
    ~SerialValve() override;

    std::string Name() override { return "Serial injection valve"; }
    std::string Port() override { return port_; }
    bool Open() override;
    void Release() override;
    bool MoveTo(ValvePosition position) override;
    std::optional<ValvePosition> Position() override;
    std::string Problem() override { return problem_; }

private:
    char LetterOf(ValvePosition position) const;
    std::string Named(char letter) const; // "inject (position B)"
    // The letter the valve reports, or none with problem_ set.
    std::optional<char> AskPosition();
    bool Send(const char* command);
    std::optional<std::string> ReadLine(int timeoutMs);

    std::string port_;
    SerialValveOptions options_;
    std::unique_ptr<QSerialPort> serial_;
    QByteArray pending_;
    std::string problem_;
    std::string silence_; // how the last question went unanswered: "it did not answer CP ..."
};

} // namespace valve
