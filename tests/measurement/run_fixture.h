#pragma once
// A main window on the scripted host and the recording modules, sized like a real window,
// with the handful of steps the run-control tests take again and again.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/shell_fixture.h"
#include "framework/command_ids.h"

class RunTest : public ShellTest<> {
protected:
    // Constructs, sets up and sizes the window (the size message comes before any paint).
    MainWindow& StartWindow(int width = 800, int height = 600) {
        MainWindow& w = Start();
        Resize(width, height);
        return w;
    }
    // Times the named call was made with exactly these arguments.
    std::size_t Count(const std::string& line) const {
        std::size_t n = 0;
        for (const auto& c : instruments.calls)
            n += c == line;
        return n;
    }
    std::string Field(int id) const { return host.controlText(id); }
    void Tick() { ASSERT_TRUE(host.tickTimer(0)) << "no timer running"; }
    // A tick already on its way: the timer's message reaching the window when the timer may
    // have been killed since.
    void LateTick() {
        Event tick = Event::message(Message::Timer);
        tick.timerId = 0;
        host.send(tick);
    }
    // The window timer's interval, 0 when it is not running.
    int TimerInterval() const {
        const auto it = host.timers.find(0);
        return it == host.timers.end() ? 0 : it->second;
    }
    // Four conversions in each millisecond of the module's clock, the n-th of them (from 1)
    // answering code(n).
    void FourConversionsAMillisecond(std::function<std::uint16_t(int)> code) {
        instruments.answers.millisecondsPerRead = 0;
        instruments.answers.nextRaw = [this, code, reads = 0]() mutable {
            if (++reads % 4 == 0)
                ++instruments.answers.milliseconds;
            return code(reads);
        };
    }
    // The run has ended on a converter that stopped answering, with `points` points kept,
    // and the operator was told once.
    void ExpectEndedOnASilentConverter(std::size_t points) {
        EXPECT_EQ(window->document.points().pointCount(), points);
        EXPECT_EQ(window->acquisition.state(), RunState::Idle);
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0].text, "System not ready");
        EXPECT_NE(host.messages[0].detail.find("The ADC module stopped answering"),
                  std::string::npos)
            << host.messages[0].detail;
    }
    bool CalibrationGrayed() {
        return host.menu().isGrayed(cmd::PotentialCalibration) &&
               host.menu().isGrayed(cmd::CurrentCalibration);
    }

    // Before a new run claims anything it asks whether the instrument can apply the
    // potential (100 mV: the potentiostat's limit, then the output range for 0.11 V).
    static std::vector<std::string> ReachCalls() {
        return {"NorbMaxPotential", "DacRangeFor 0.11", "DacRangeLimit 0"};
    }
    // The calls since the last ClearCalls after those queries, which must come first.
    std::vector<std::string> CallsAfterReach() const {
        const auto reach = ReachCalls();
        auto calls = instruments.calls;
        const bool first =
            calls.size() >= reach.size() && std::equal(reach.begin(), reach.end(), calls.begin());
        EXPECT_TRUE(first) << "the potential is checked before the claim";
        if (first)
            calls.erase(calls.begin(), calls.begin() + static_cast<long>(reach.size()));
        return calls;
    }
    // The claim of all four modules on timer channel 1, as the double answers.
    static std::vector<std::string> ClaimCalls() {
        return {"AdcReady",
                "NorbReady",
                "DacReady",
                "TimerReady",
                "AdcOwner",
                "DacOwner",
                "NorbOwner",
                "TimerFindFree",
                "NorbSetOwner \"Velmora\"",
                "AdcSetOwner \"Velmora\"",
                "DacSetOwner \"Velmora\"",
                "TimerSetOwner 1 \"Velmora\"",
                "NorbOwner",
                "AdcOwner",
                "DacOwner"};
    }
    static std::vector<std::string> ReleaseCalls() {
        return {"DacOutputVolts 0", "NorbOff",          "NorbSetOwner \"\"",
                "AdcSetOwner \"\"", "DacSetOwner \"\"", "TimerSetOwner 1 \"\""};
    }
};
