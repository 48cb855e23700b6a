/*
 * Judges one reply line against the command that was sent and sorts it into success, refusal or an
 * answer that does not belong. Only the last kind, or text that is not a JSON object, marks the
 * line out of step.
 */
#include "instrument/usb_potentiostat/usb_answer.h"

#include <QJsonDocument>

namespace usbpot {
namespace {

// A device's text as a problem may quote it: printable, and not a page long.
std::string Quotable(const QString& text) {
    std::string out;
    for (const QChar c : text.left(static_cast<qsizetype>(longestQuotedMessage)))
        out += c.isPrint() ? QString(c).toStdString() : std::string("?");
    return text.size() > static_cast<qsizetype>(longestQuotedMessage) ? out + "..." : out;
}

} // namespace

Answer ReadAnswer(const QByteArray& line, const char* command) {
    Answer a;
    QJsonParseError error;
    const QJsonDocument reply = QJsonDocument::fromJson(line, &error);
    if (error.error != QJsonParseError::NoError || !reply.isObject()) {
        a.problem =
            std::string("the device answered ") + command + " with an answer that is not JSON";
        a.outOfStep = true;
        return a;
    }
    const QJsonObject object = reply.object();
    const QJsonObject response = object.value("response").toObject();
    const QString other = response.value("command").toString();
    // A missing or non-boolean "success" counts as refusal. A failure naming another command falls
    // through to the mismatch below.
    if (!object.value("success").toBool(false) && (other.isEmpty() || other == command)) {
        a.problem = std::string("the device refused ") + command + ": " +
                    Quotable(object.value("message").toString("no reason given"));
        return a;
    }
    if (other != QLatin1String(command)) {
        a.problem = std::string("the device answered another command") +
                    (other.isEmpty() ? std::string() : " (" + Quotable(other) + ")") +
                    " in place of " + command;
        a.outOfStep = true;
        return a;
    }
    a.response = response;
    return a;
}

} // namespace usbpot
