// What an interrupted save of quentaro.ini or norb.cal left beside them goes when the program
// starts, unless a save of another program still holds it; the files themselves stay.
#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "calibration/calibration_table.h"
#include "core/file_io.h"
#include "settings/config_file.h"
#include "shell_fixture.h"

namespace {

using StartFilesTest = ShellTest<>;

TEST_F(StartFilesTest, TemporariesOfAnInterruptedSaveGoAtStartUnlessHeld) {
    WriteConfigFile(DefaultConfigRecord());
    const std::string config = TemporaryPrefix(dir.file(configFileName));
    const std::string calibration = TemporaryPrefix(dir.file(calibrationFileName));
    dir.write(config + "Stale1", {1, 2, 3});
    dir.write(calibration + "Stale2", {4, 5});
    dir.write(config + "Held33", {6});
    dir.write(TemporaryPrefix(dir.file("run1.fia")) + "Other4", {7}); // a data file's: not ours
    const int held = ::open(dir.file(config + "Held33").c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    Start();
    auto entries = dir.entries();
    std::sort(entries.begin(), entries.end());
    std::vector<std::string> expected = {
        config + "Held33", TemporaryPrefix(dir.file("run1.fia")) + "Other4", configFileName};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(entries, expected);
    ::close(held);
}

} // namespace
