#pragma once
// Serial ports as the program's serial drivers take them, over Qt Serial Port: the ports
// there are, a port set to 8 data bits, no parity, one stop bit and no flow control at a
// baud rate, and a port taken under the holder rule of port_lock.h.

#include <QSerialPort>

#include <memory>
#include <string>
#include <vector>

namespace serialport {

// The system locations of the serial ports there are (/dev/ttyACM0, ...), as a driver
// offers them.
std::vector<std::string> PortLocations();

// The device (every link followed) at baud, 8N1, no flow control; not yet open.
std::unique_ptr<QSerialPort> PortAt(const std::string& device, qint32 baud);

// A port taken for this program alone, or why not.
struct Taking {
    enum class Outcome {
        Taken,     // port is open, locked and cleared of what came before
        Absent,    // the device is not there
        Held,      // another program holds it by its lock file (holder) or the node
        NotOpened, // the port would not open: error, errorString
        NodeHeld,  // opened, but another open description holds the node's flock
    };
    Outcome outcome = Outcome::Absent;
    std::unique_ptr<QSerialPort> port;
    int holder = 0; // Held: the process id, 0 when unknown
    QSerialPort::SerialPortError error = QSerialPort::NoError;
    std::string errorString;
};

// Opens the device at baud, 8N1, when no other program holds it: a holder keeping the old
// lock convention by hand is honoured before Qt's lock file takes the name (Qt would take
// an unreadable one for stale), and flock(2) is taken on the node for the programs that
// look there. What the device sent before we listened is let go.
Taking Take(const std::string& device, qint32 baud);

} // namespace serialport
