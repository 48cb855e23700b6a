/*
 * Lists serial ports, sets them up, and takes one for this program alone. Taking goes from the
 * cheapest refusal to the last lock: the device must exist, have no other holder, open, and then
 * accept a lock on its open descriptor. The first step that fails ends it with its own outcome,
 * and the port is handed over only after all have passed.
 */
#include "instrument/serial_port/serial_port.h"

#include "instrument/serial_port/port_lock.h"

#include <QFileInfo>
#include <QSerialPortInfo>

namespace serialport {

std::vector<std::string> PortLocations() {
    std::vector<std::string> ports;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        ports.push_back(info.systemLocation().toStdString());
    return ports;
}

std::unique_ptr<QSerialPort> PortAt(const std::string& device, qint32 baud) {
    auto port = std::make_unique<QSerialPort>(QString::fromStdString(ResolvedDevicePath(device)));
    port->setBaudRate(baud);
    port->setDataBits(QSerialPort::Data8);
    port->setParity(QSerialPort::NoParity);
    port->setStopBits(QSerialPort::OneStop);
    port->setFlowControl(QSerialPort::NoFlowControl);
    return port;
}

Taking Take(const std::string& device, qint32 baud) {
    Taking taking;
    // Checked first because OtherHolder gives nothing for an absent device as well as for a free
    // one.
    if (!QFileInfo::exists(QString::fromStdString(device))) {
        taking.outcome = Taking::Outcome::Absent;
        return taking;
    }
    // Tests whether there is a holder, not its number: 0 means held by an unknown process.
    if (const auto holder = OtherHolder(device)) {
        taking.outcome = Taking::Outcome::Held;
        taking.holder = *holder;
        return taking;
    }
    auto port = PortAt(device, baud);
    if (!port->open(QIODevice::ReadWrite)) {
        taking.outcome = Taking::Outcome::NotOpened;
        // The error is copied out before the port object goes with this function.
        taking.error = port->error();
        taking.errorString = port->errorString().toStdString();
        return taking;
    }
    if (!LockNode(static_cast<int>(port->handle()))) {
        port->close();
        taking.outcome = Taking::Outcome::NodeHeld;
        return taking;
    }
    port->clear(QSerialPort::AllDirections);
    taking.outcome = Taking::Outcome::Taken;
    taking.port = std::move(port);
    return taking;
}

} // namespace serialport
