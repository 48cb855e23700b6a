#pragma once
// One answer line of the USB potentiostat read for the command it answers: {"success":
// true|false, "message": ... (on failure), "response": {"command": ..., ...}}.

#include <QByteArray>
#include <QJsonObject>

#include <optional>
#include <string>

namespace usbpot {

struct Answer {
    std::optional<QJsonObject> response; // a success, for the command sent
    std::string problem;                 // otherwise what it was, for the operator
    bool outOfStep = false;              // not this command's answer: a late one may follow
};

// The longest part of a device's own message a problem quotes.
constexpr std::size_t longestQuotedMessage = 120;

Answer ReadAnswer(const QByteArray& line, const char* command);

} // namespace usbpot
