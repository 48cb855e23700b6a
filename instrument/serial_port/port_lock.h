#pragma once
// Who holds a serial port. One program at a time may talk to a serial device, and the
// system's convention says who: a lock file /var/lock/LCK..NAME holding the process id of
// the holder (NAME is the device's path below /dev with '/' as '_', so /dev/ttyACM0 gives
// LCK..ttyACM0 and /dev/pts/3 gives LCK..pts_3). Programs write the id as ten ASCII digits
// padded with spaces, as a 4-byte binary integer (old UUCP), or as the first line of a
// longer text (Qt's lock files); all three are read. A lock whose process has ended is
// free. Programs that use flock(2) on the device node instead are seen as well.
//
// Standard C++ and POSIX only.

#include <optional>
#include <string>

namespace serialport {

// The holder's process id a lock file's text gives in any of the three forms; 0 when it
// names none.
int HolderInLockText(const std::string& text);

// The device path with every link followed; the path itself when it does not exist.
std::string ResolvedDevicePath(const std::string& device);
std::string LockFilePath(const std::string& device, const std::string& lockDirectory = "/var/lock");

// The process id of a live holder of the device other than this process: from its lock
// file, or 0 when the node is flock-ed or held exclusively by a program that left no lock
// file. Nothing when the device is free (or absent).
std::optional<int> OtherHolder(const std::string& device);

// flock(2) on an open descriptor of the node, for the programs that look there: taken
// without waiting; false when another open description holds it.
bool LockNode(int fd);

// The holder for the operator: "another program", with "(process 1234)" when its id is known.
std::string OtherProgram(int pid);

} // namespace serialport
