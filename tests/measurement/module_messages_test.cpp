// The detail lines under the module messages, with their singular and plural.
#include <gtest/gtest.h>

#include "measurement/module_messages.h"

namespace {

TEST(ModuleMessages, ARunEndedByASilentModuleSaysHowManyPointsAreKept) {
    const struct {
        std::size_t points;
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

} // namespace
