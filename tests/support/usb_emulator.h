#pragma once
// An emulated device for a test: `velmora-sim usb-potentiostat` (or `methodscript`) run as
// its own process, its port a link in a private folder, its cell the rig of $VELMORA_SIM_DIR (set
// that before starting it), and its faults asked for on its standard input.

#include <QProcess>
#include <QStringList>

#include <string>

// `velmora-sim ARGUMENTS` on the rig of $VELMORA_SIM_DIR; its exit status, -1 when it did
// not end within 10 s or crashed.
int RunVelmoraSim(const QStringList& arguments);

class UsbEmulator {
public:
    // Starts it and waits until it names its port; port() is empty when that failed.
    explicit UsbEmulator(const std::string& folder, const QStringList& options = {},
                         const QString& device = "usb-potentiostat");
    ~UsbEmulator();

    const std::string& port() const { return port_; }
    // One line on its standard input ("fault silent", "unplug", ...).
    void tell(const std::string& line);
    // Unplugs it and waits until it says so; plugs it in again and waits for its new port.
    bool unplug();
    bool plug();
    // What the device's board shows now ("cell connected, output 0.1 V, range 1uA"); empty
    // when the emulator did not say.
    std::string report();
    // One request on its standard input, and the first line it then prints that starts with
    // `start` (the valve's "report" answers "valve ..."); empty when none came.
    std::string ask(const std::string& request, const QString& start);

private:
    bool WaitForLine(const QString& start, QString* line = nullptr);

    QProcess process_;
    std::string port_;
    QByteArray output_;
};
