// The holder a serial port's lock file names, in each form other programs write it: ten
// digits padded with spaces, the old 4-byte binary integer, Qt's lines, and a shell's short
// "echo PID > LCK..", whose four bytes were once taken for a binary integer.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "instrument/serial_port/port_lock.h"

namespace {

std::string Binary(std::int32_t pid) {
    std::string bytes(sizeof pid, '\0');
    std::memcpy(bytes.data(), &pid, sizeof pid);
    return bytes;
}

TEST(LockFileText, EveryFormGivesItsHolderAndNothingElseNamesOne) {
    const struct {
        const char* what;
        std::string text;
        int holder;
    } cases[] = {
        {"ten digits", "      4711\n", 4711},
        {"binary", Binary(4711), 4711},
        {"Qt's lines", "4711\nminicom\nlab-pc\n", 4711},
        {"a shell's short line", "123\n", 123},
        {"three digits, no line end", "123 ", 123},
        {"a negative binary id", Binary(-5), 0},
        {"zero", "0\n", 0},
        {"words", "minicom", 0},
        {"empty", "", 0},
        {"beyond an int", "99999999999\n", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(serialport::HolderInLockText(c.text), c.holder) << c.what;
}

} // namespace
