// A serial port's lock file against arbitrary contents: the holder it names is a process id
// or none, never a negative or out-of-range number, and each of the forms other programs
// write (ten digits padded with spaces, a 4-byte binary integer, Qt's text with more lines)
// gives back the id written in it.
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "fuzz_check.h"
#include "instrument/serial_port/port_lock.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const int holder = serialport::HolderInLockText(text);
    check(holder >= 0);

    // An id taken from the input, within the kernel's limit of process ids (2^22).
    std::uint32_t raw = 0;
    std::memcpy(&raw, data, std::min<std::size_t>(size, sizeof raw));
    const int pid = static_cast<int>(raw % (1u << 22)) + 1;
    char padded[16];
    std::snprintf(padded, sizeof padded, "%10d\n", pid);
    check(serialport::HolderInLockText(padded) == pid);
    std::string binary(sizeof(std::int32_t), '\0');
    const std::int32_t id = pid;
    std::memcpy(binary.data(), &id, sizeof id);
    check(serialport::HolderInLockText(binary) == pid);
    // Qt's lock file: the id, then the program's name and the host, a line each; the input's
    // printable bytes stand for the name.
    std::string name;
    for (char c : text)
        if (static_cast<unsigned char>(c) >= ' ')
            name += c;
    check(serialport::HolderInLockText(std::to_string(pid) + "\n" + name + "\nlab-pc\n") == pid);
    // A short text lock, as a shell's "echo PID > LCK..." leaves it.
    check(serialport::HolderInLockText(std::to_string(pid % 1000) + "\n") == pid % 1000);
    return 0;
}
