// velmora.ini through QSettings: a write that fails keeps the file as it was, the value in
// memory as the file has it, and gives the system's reason, which QSettings alone does not
// say. A write-protected file is refused like every other file of the program, also where the
// folder would let it be replaced.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "framework/qt/qt_program_settings.h"
#include "support/ordinary_user.h"
#include "support/temp_dir.h"

namespace {

// What the write gave: whether it succeeded, its reason, and the value read back after it.
struct Outcome {
    bool written = true;
    std::string problem;
    std::string kept;
    std::string before; // the value read before the write
};

// One write, in a child process as an ordinary user; its outcome as "W|problem|kept".
Outcome WriteAsUser(const std::string& folder) {
    const std::optional<std::string> text = AsOrdinaryUser([&] {
        QtProgramSettings settings(folder);
        const std::string before = settings.value("graph/scroll", "none");
        const bool written = settings.setValue("graph/scroll", "1");
        return std::string(written ? "1" : "0") + "|" + settings.problem() + "|" +
               settings.value("graph/scroll", "none") + "|" + before;
    });
    EXPECT_TRUE(text) << "the child could not write";
    const auto first = text ? text->find('|') : std::string::npos;
    const auto second = text ? text->find('|', first + 1) : std::string::npos;
    const auto third = text ? text->find('|', second + 1) : std::string::npos;
    if (third == std::string::npos)
        return {};
    return {text->substr(0, first) == "1", text->substr(first + 1, second - first - 1),
            text->substr(second + 1, third - second - 1), text->substr(third + 1)};
}

TEST(ProgramSettingsFile, AFailedWriteKeepsTheFileAndSaysTheSystemsReason) {
    const std::string earlier = "[graph]\nscroll=0\n";
    struct Case {
        const char* what;
        bool folderGone; // velmora.ini's folder is no folder
        bool writeProtected;
        std::string held; // what velmora.ini holds before
        const char* reason;
    } cases[] = {
        // QSettings makes a missing folder; one under a plain file it cannot.
        {"the folder cannot be made", true, false, "", "Not a directory"},
        {"the file is write-protected", false, true, earlier, "Permission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        dir.write("plain", {});
        ASSERT_TRUE(HandToOrdinaryUser(dir.path()));
        const std::string folder = c.folderGone ? dir.file("plain/folder") : dir.path();
        if (!c.folderGone) {
            dir.write("velmora.ini", {c.held.begin(), c.held.end()});
            ASSERT_TRUE(HandToOrdinaryUser(dir.file("velmora.ini")));
        }
        if (c.writeProtected) {
            ASSERT_EQ(::chmod(dir.file("velmora.ini").c_str(), 0444), 0);
        }
        const Outcome out = WriteAsUser(folder);
        EXPECT_FALSE(out.written);
        EXPECT_EQ(out.problem, c.reason);
        EXPECT_EQ(out.kept, out.before) << "the value in memory is the file's";
        if (!c.folderGone) {
            const auto bytes = dir.read("velmora.ini");
            EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.held);
        }
    }
    // A folder that allows it gets the value, and no reason is given.
    TempDir fine;
    ASSERT_TRUE(HandToOrdinaryUser(fine.path()));
    const Outcome out = WriteAsUser(fine.path());
    EXPECT_TRUE(out.written);
    EXPECT_EQ(out.problem, "");
    EXPECT_EQ(out.kept, "1");
}

} // namespace
