// The serial injection valve's driver against `velmora-sim valve`, the actuator emulated from
// its maker's manual over a real pseudo-terminal: each answer the valve gives, each fault
// (no answer, stuck between positions), a port that is not there or is held, each with the
// sentence the operator reads.
#include <gtest/gtest.h>

#include "instrument/serial_valve/serial_valve.h"
#include "support/temp_dir.h"
#include "support/usb_emulator.h"

namespace {

using valve::ReadPositionAnswer;
using valve::SerialValve;

struct AnswerCase {
    const char* answer;
    std::optional<char> letter;
};

TEST(ValveAnswers, ThePositionOfACpAnswer) {
    const AnswerCase cases[] = {
        {"CPA", 'A'},   {"CPB", 'B'}, {"CP = A", 'A'},       {"CP=B", 'B'}, {"cpb", 'B'},
        {" CPA ", 'A'}, {"CP", {}},   {"CPC", {}},           {"CP10", {}},  {"CPAB", {}},
        {"AM1", {}},    {"", {}},     {"Position is A", {}},
    };
    for (const AnswerCase& c : cases)
        EXPECT_EQ(ReadPositionAnswer(c.answer), c.letter) << "'" << c.answer << "'";
}

class SerialValveTest : public testing::Test {
protected:
    std::string Report(UsbEmulator& emulator) { return emulator.ask("report", "valve "); }
    TempDir folder;
};

TEST_F(SerialValveTest, MovesAndReportsAsTheValveDoes) {
    UsbEmulator emulator(folder.path(), {}, "valve");
    ASSERT_FALSE(emulator.port().empty());
    SerialValve valve(emulator.port());
    ASSERT_TRUE(valve.Open()) << valve.Problem();
    EXPECT_EQ(valve.Port(), emulator.port());
    // The actuator starts at A, which is load unless the loop is plumbed the other way.
    EXPECT_EQ(valve.Position(), ValvePosition::load);
    EXPECT_EQ(Report(emulator), "valve A, moves 0");

    ASSERT_TRUE(valve.GoToInject()) << valve.Problem();
    EXPECT_EQ(Report(emulator), "valve B, moves 1");
    EXPECT_EQ(valve.Position(), ValvePosition::inject);
    // Already there: not moved again.
    ASSERT_TRUE(valve.GoToInject()) << valve.Problem();
    EXPECT_EQ(Report(emulator), "valve B, moves 1");
    ASSERT_TRUE(valve.GoToLoad()) << valve.Problem();
    EXPECT_EQ(Report(emulator), "valve A, moves 2");
    EXPECT_EQ(valve.Position(), ValvePosition::load);
    EXPECT_EQ(valve.Problem(), "");

    // Plumbed with A as inject, the same valve stands at inject.
    valve.Release();
    SerialValve reversed(emulator.port(), {.injectPosition = 'A'});
    ASSERT_TRUE(reversed.Open()) << reversed.Problem();
    EXPECT_EQ(reversed.Position(), ValvePosition::inject);
    ASSERT_TRUE(reversed.GoToLoad()) << reversed.Problem();
    EXPECT_EQ(Report(emulator), "valve B, moves 3");
}

struct FaultCase {
    const char* name;
    const char* atStart;   // the emulator's --fault, or nullptr
    const char* afterOpen; // told once the valve is open, or nullptr
    const char* problem;   // after PORT
    const char* report;    // the valve afterwards
};

class ValveFaults : public SerialValveTest, public testing::WithParamInterface<FaultCase> {};

TEST_P(ValveFaults, FailWithTheReason) {
    const FaultCase& c = GetParam();
    QStringList options;
    if (c.atStart)
        options << "--fault" << c.atStart;
    UsbEmulator emulator(folder.path(), options, "valve");
    ASSERT_FALSE(emulator.port().empty());
    SerialValve valve(emulator.port());
    if (c.atStart) {
        EXPECT_FALSE(valve.Open());
    } else {
        ASSERT_TRUE(valve.Open()) << valve.Problem();
        emulator.tell(std::string("fault ") + c.afterOpen);
        Report(emulator); // the fault taken before the valve is asked
        EXPECT_FALSE(valve.GoToInject());
    }
    EXPECT_EQ(valve.Problem(), "the valve on " + emulator.port() + c.problem);
    EXPECT_EQ(Report(emulator), c.report);
}

INSTANTIATE_TEST_SUITE_P(
    Valve, ValveFaults,
    testing::Values(
        FaultCase{"SilentFromTheStart", "silent", nullptr,
                  ": it did not answer CP (current position) within 250 ms", "valve A, moves 0"},
        FaultCase{"SilentWhenAskedToMove", nullptr, "silent",
                  ": it did not answer CP (current position) within 250 ms", "valve A, moves 0"},
        FaultCase{"StuckBetweenPositions", nullptr, "stuck",
                  " did not reach inject (position B) within 2 s; it still reports load "
                  "(position A)",
                  "valve stuck between A and B, moves 0"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SerialValveTest, AStuckValveThatFreesItselfIsAtItsPositionAgain) {
    UsbEmulator emulator(folder.path(), {}, "valve");
    SerialValve valve(emulator.port());
    ASSERT_TRUE(valve.Open()) << valve.Problem();
    emulator.tell("fault stuck");
    Report(emulator);
    EXPECT_FALSE(valve.GoToInject());
    emulator.tell("fault none");
    EXPECT_EQ(Report(emulator), "valve B, moves 1");
    EXPECT_EQ(valve.Position(), ValvePosition::inject);
}

TEST_F(SerialValveTest, APortNotThereOrHeldIsNoValve) {
    SerialValve absent(folder.file("ttyNONE"));
    EXPECT_FALSE(absent.Open());
    EXPECT_EQ(absent.Problem(),
              "no valve at " + folder.file("ttyNONE") + ": the port is not there");
    EXPECT_FALSE(absent.Position());

    UsbEmulator emulator(folder.path(), {}, "valve");
    SerialValve first(emulator.port());
    ASSERT_TRUE(first.Open()) << first.Problem();
    SerialValve second(emulator.port());
    EXPECT_FALSE(second.Open());
    EXPECT_EQ(second.Problem().rfind(
                  "the valve on " + emulator.port() + " is held by another program", 0),
              0u)
        << second.Problem();
    // The first keeps it and works on.
    EXPECT_TRUE(first.GoToInject()) << first.Problem();
}

} // namespace
