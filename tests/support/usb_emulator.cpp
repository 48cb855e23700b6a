/*
 * Runs velmora-sim as a child process and talks to it in lines of text: requests go out on its
 * standard input, and answers come back through one shared buffer that WaitForLine empties in
 * order. Lines passed over on the way to a match are dropped, so a caller must wait for answers in
 * the order the process prints them.
 */
#include "usb_emulator.h"

#include <QDeadlineTimer>

namespace {
QString SimTool() {
    const QByteArray dir = qgetenv("VELMORA_TOOLS_DIR");
    return (dir.isEmpty() ? QStringLiteral(VELMORA_BINARY_DIR "/tools") : QString(dir)) +
           "/velmora-sim";
}
} // namespace

UsbEmulator::UsbEmulator(const std::string& folder, const QStringList& options,
                         const QString& device) {
    QStringList arguments{device, "--link", QString::fromStdString(folder + "/ttyEMU0")};
    arguments += options;
    process_.start(SimTool(), arguments);
    QString line;
    if (WaitForLine("port ", &line))
        port_ = line.mid(5).toStdString();
}

UsbEmulator::~UsbEmulator() {
    if (process_.state() == QProcess::NotRunning)
        return;
    // The process gets 5 s to end by itself; kill() is only for one that did not, and the second
    // wait lets it go before process_ is destroyed.
    tell("quit");
    if (!process_.waitForFinished(5000)) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

void UsbEmulator::tell(const std::string& line) {
    process_.write(QByteArray::fromStdString(line + "\n"));
    process_.waitForBytesWritten(1000);
}

bool UsbEmulator::WaitForLine(const QString& start, QString* found) {
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        // Lines already buffered are used up before more output is awaited, since one read may
        // bring several lines or only part of one. An unfinished tail stays in output_ until its
        // newline arrives.
        for (qsizetype end; (end = output_.indexOf('\n')) >= 0;) {
            const QString line = QString::fromLocal8Bit(output_.left(end));
            output_.remove(0, end + 1);
            if (line.startsWith(start)) {
                if (found)
                    *found = line;
                return true;
            }
        }
        if (!process_.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            return false;
        output_ += process_.readAllStandardOutput();
    }
    return false;
}

bool UsbEmulator::unplug() {
    tell("unplug");
    return WaitForLine("unplugged");
}

bool UsbEmulator::plug() {
    tell("plug");
    return WaitForLine("port ");
}

std::string UsbEmulator::report() {
    return ask("report", "cell ");
}

std::string UsbEmulator::ask(const std::string& request, const QString& start) {
    tell(request);
    QString line;
    return WaitForLine(start, &line) ? line.toStdString() : std::string();
}

int RunVelmoraSim(const QStringList& arguments) {
    QProcess sim;
    sim.start(SimTool(), arguments);
    if (!sim.waitForFinished(10000))
        return -1;
    return sim.exitStatus() == QProcess::NormalExit ? sim.exitCode() : -1;
}
