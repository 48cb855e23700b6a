// The detail lines under the module messages, with their singular and plural.
#include <gtest/gtest.h>

#include "measurement/module_messages.h"

namespace {

// Whole sentences are compared, so spacing, punctuation and the verb are all pinned.
TEST(ModuleMessages, ARunEndedByASilentModuleSaysHowManyPointsAreKept) {
    const struct {
        std::size_t points;
        // The text after "and ": zero has its own wording without "kept", and one takes "is" where
        // larger counts take "are".
        const char* ending;
    } cases[] = {
        {0, "no point had been measured."},
        {1, "the 1 point measured so far is kept."},
        {16300, "the 16300 points measured so far are kept."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(run::StoppedRunDetail("NORB", c.points),
                  std::string("The NORB module stopped answering; the run was stopped and ") +
                      c.ending);
}

// A device names itself and its port, with the reason it gave when it gave one.
TEST(ModuleMessages, ADeviceIsNamedInItsOwnWordsWithItsReason) {
    // Already opens with "The", so it must start the sentence unchanged; StoppedRunDetail instead
    // wraps a bare name as "The NORB module".
    const std::string device = "The USB potentiostat on /dev/ttyACM0";
    // The reason's own parentheses, "(getCurr)", must survive inside the outer pair. Two is the
    // smallest plural count.
    EXPECT_EQ(run::DeviceStoppedRunDetail(device,
                                          "the device answered another command (getCurr) "
                                          "in place of setVolt",
                                          2),
              "The USB potentiostat on /dev/ttyACM0 stopped answering (the device answered "
              "another command (getCurr) in place of setVolt); the run was stopped and the 2 "
              "points measured so far are kept.");
    // An empty reason drops the parentheses and the space before them, so "answering" runs
    // straight into the semicolon.
    EXPECT_EQ(run::DeviceStoppedRunDetail(device, "", 1),
              "The USB potentiostat on /dev/ttyACM0 stopped answering; the run was stopped and "
              "the 1 point measured so far is kept.");
    // This form takes no point count and mentions no run.
    EXPECT_EQ(run::DeviceNotAnsweringDetail(device, "no device answers at /dev/ttyACM0"),
              "The USB potentiostat on /dev/ttyACM0 does not answer (no device answers at "
              "/dev/ttyACM0).");
}

} // namespace
