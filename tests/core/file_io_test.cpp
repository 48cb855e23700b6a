// The atomic writer and the whole-file reader on a real file system: what a replaced file
// keeps (mode, link), what a new one gets (the umask), which names can be saved, what an
// interrupted save leaves and the next one removes, and what is refused without waiting.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/file_io.h"
#include "support/ordinary_user.h"
#include "support/temp_dir.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// An empty optional means the save succeeded, so ASSERT_FALSE(Write(...)) reads as "it was saved".
// The length comes from the string, not from a terminating zero.
std::optional<FileError> Write(const std::string& path, const std::string& text) {
    return WriteFileAtomically(path, text.data(), text.size());
}

std::string Text(const TempDir& dir, const std::string& name) {
    const Bytes b = dir.read(name);
    return {b.begin(), b.end()};
}

// lstat does not follow a link, so a path that had become one would show the link's own mode. The
// mask drops the file type bits and keeps the permission, set-id and sticky bits.
unsigned ModeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

// The umask belongs to the whole process and can be read only by setting it, so the old one is
// taken from that same call. The destructor puts it back even when a failed ASSERT leaves the test
// early, and later tests are unaffected.
class UmaskScope {
public:
    explicit UmaskScope(mode_t mask) : old_(::umask(mask)) {}
    ~UmaskScope() { ::umask(old_); }

private:
    mode_t old_;
};

TEST(AtomicWrite, AReplacedFileKeepsItsModeAndANewOneFollowsTheUmask) {
    TempDir dir;
    const UmaskScope mask(027);
    ASSERT_FALSE(Write(dir.file("new.fia"), "one"));
    EXPECT_EQ(ModeOf(dir.file("new.fia")), 0640u) << "0666 less the umask 027";

    // With the umask still 027, a mode of 0644, 0664 or 0755 could not come out of an ordinary
    // creation: 0644 would shrink to 0640. Finding it unchanged shows that the old file's mode was
    // carried over unmasked.
    struct Case {
        unsigned mode;
    } cases[] = {{0600}, {0644}, {0664}, {0400}, {0755}};
    for (const Case& c : cases) {
        if (c.mode == 0400 && ::geteuid() != 0)
            continue; // write-protected for an ordinary user: the next test
        // The trace prints the mode in decimal: 0600 appears as 384.
        SCOPED_TRACE(c.mode);
        ASSERT_EQ(::chmod(dir.file("new.fia").c_str(), c.mode), 0);
        ASSERT_FALSE(Write(dir.file("new.fia"), "replaced"));
        EXPECT_EQ(ModeOf(dir.file("new.fia")), c.mode);
        EXPECT_EQ(Text(dir, "new.fia"), "replaced");
    }
}

TEST(AtomicWrite, ASymbolicLinkIsWrittenThroughToTheFileItNames) {
    TempDir dir;
    ASSERT_EQ(::mkdir(dir.file("data").c_str(), 0700), 0);
    dir.write("data/real.fia", {'o', 'l', 'd'});
    // The order matters: "link to a link" points at rel.fia, which the first case leaves behind. A
    // relative target is resolved from the folder holding the link, not from the current
    // directory.
    struct Case {
        const char* what;
        std::string link, target;
    } cases[] = {
        {"relative link", dir.file("rel.fia"), "data/real.fia"},
        {"absolute link", dir.file("abs.fia"), dir.file("data/real.fia")},
        {"link to a link", dir.file("chain.fia"), "rel.fia"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ::unlink(c.link.c_str());
        ASSERT_EQ(::symlink(c.target.c_str(), c.link.c_str()), 0);
        // The text differs from case to case, so what an earlier link wrote cannot pass for this
        // one's result.
        const std::string text = std::string("through the ") + c.what;
        ASSERT_FALSE(Write(c.link, text));
        struct stat st {};
        ASSERT_EQ(::lstat(c.link.c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays a link";
        EXPECT_EQ(Text(dir, "data/real.fia"), text);
    }
    // A link whose file does not exist yet creates it where it points.
    ASSERT_EQ(::symlink("data/later.fia", dir.file("dangling.fia").c_str()), 0);
    ASSERT_FALSE(Write(dir.file("dangling.fia"), "made"));
    EXPECT_EQ(Text(dir, "data/later.fia"), "made");
    // No temporary is left in either folder.
    for (const auto& name : dir.entries())
        EXPECT_NE(name.rfind(".vm-", 0), 0u) << name;
}

TEST(AtomicWrite, AnyNameTheFileSystemAcceptsCanBeSavedAsTyped) {
    TempDir dir;
    // The first two names are 255 bytes long (251 + 4 for the second), the usual limit for one
    // name on Linux. A temporary named by lengthening the target's name would not fit. The third
    // holds UTF-8 bytes, the fourth characters that a shell would interpret.
    const std::string names[] = {std::string(255, 'x'), std::string(251, 'y') + ".fia",
                                 "\xc3\xa9t\xc3\xa9 r\xc3\xa9sultat.fia", "a b;c'd\".fia"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const auto error = Write(dir.file(name), "saved");
        ASSERT_FALSE(error) << error->message();
        EXPECT_EQ(Text(dir, name), "saved");
    }
    // A directory lists its names in no dependable order, so both sides are sorted before they are
    // compared.
    auto entries = dir.entries();
    std::sort(entries.begin(), entries.end());
    std::vector<std::string> expected(std::begin(names), std::end(names));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(entries, expected) << "the names byte for byte, and nothing else";
}

TEST(AtomicWrite, WhatAnInterruptedSaveLeftIsRemovedByTheNextSaveButNotWhileHeld) {
    TempDir dir;
    const std::string target = dir.file("run1.fia");
    const std::string prefix = TemporaryPrefix(target);
    ASSERT_EQ(prefix.size(), 13u) << "short and of fixed length: " << prefix;
    EXPECT_NE(prefix, TemporaryPrefix(dir.file("run2.fia")));
    // Six characters after the prefix make a name the cleanup recognises; "toolong" has seven and
    // must survive.
    dir.write(prefix + "Stale1", {1, 2, 3});
    dir.write(prefix + "Held22", {4, 5, 6});
    dir.write(TemporaryPrefix("other.fia") + "Other3", {7}); // another file's
    dir.write(prefix + "toolong", {8});                      // not a name we make
    // A save of the same file under way in another program holds its temporary locked.
    const int held = ::open(dir.file(prefix + "Held22").c_str(), O_RDONLY);
    // An flock lock belongs to the open file description, so a second open of the same file
    // conflicts with it even inside one process. That lets this test stand in for another program.
    // A read-only descriptor is enough for an exclusive lock.
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    ASSERT_FALSE(Write(target, "new"));
    auto entries = dir.entries();
    std::sort(entries.begin(), entries.end());
    std::vector<std::string> expected = {prefix + "Held22", prefix + "toolong",
                                         TemporaryPrefix("other.fia") + "Other3", "run1.fia"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(entries, expected);

    ::close(held); // that save has gone away without finishing
    // Closing the only descriptor dropped the lock, so the same file that the save above had to
    // spare now counts as stale.
    RemoveStaleTemporaries(target);
    EXPECT_FALSE(std::filesystem::exists(dir.file(prefix + "Held22")));
    EXPECT_EQ(Text(dir, "run1.fia"), "new") << "never taken for the file itself";
}

TEST(AtomicWrite, AWriteProtectedFileIsKeptAndItsSaveFailsWithPermissionDenied) {
    // The save runs as an ordinary user (the fault table shows the same refusal under root
    // with an injected EACCES).
    TempDir dir;
    const std::string path = dir.file("q.ini");
    ASSERT_FALSE(Write(path, "earlier"));
    // The folder is handed over as well, so that the user may create and rename files in it. The
    // refusal then has to come from the file's own 0444, which a rename alone would not respect.
    ASSERT_TRUE(HandToOrdinaryUser(dir.path()) && HandToOrdinaryUser(path));
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    // A save that wrongly succeeds yields "replaced", which fails the comparison below; an empty
    // optional means that the attempt itself could not be made.
    const std::optional<std::string> said = AsOrdinaryUser([&] {
        const auto error = Write(path, "replaced");
        return error ? error->message() : "replaced";
    });
    ASSERT_TRUE(said) << "could not save as an ordinary user";
    EXPECT_EQ(*said, path + ": Permission denied");
    EXPECT_EQ(Text(dir, "q.ini"), "earlier");
    EXPECT_EQ(ModeOf(path), 0444u);
    EXPECT_EQ(dir.entries().size(), 1u) << "no temporary left";
}

TEST(AtomicWrite, OnlyARegularFileIsReplacedAndEveryFailureNamesFileAndReason) {
    TempDir dir;
    ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0600), 0);
    ASSERT_EQ(::mkdir(dir.file("folder").c_str(), 0700), 0);
    // The capitalised reasons are the system's own error texts, the lower-case ones the program's
    // wording. The reader words a folder differently: "is a directory".
    struct Case {
        std::string path, reason;
    } cases[] = {
        {dir.file("pipe"), "is a pipe (FIFO), not a file"},
        {"/dev/null", "is a device, not a file"},
        {dir.file("folder"), "Is a directory"},
        {dir.file("none/run.fia"), "No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const auto error = Write(c.path, "x");
        ASSERT_TRUE(error);
        EXPECT_EQ(error->message(), c.path + ": " + c.reason);
    }
    struct stat st {};
    // A rename over the device, possible for root, would leave a regular file here; it must still
    // be a character device.
    ASSERT_EQ(::stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    EXPECT_EQ(dir.entries().size(), 2u) << "no temporary left";
}

TEST(WholeFileRead, ANonRegularFileIsRefusedWithoutWaitingOnIt) {
    TempDir dir;
    ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0600), 0);
    struct Case {
        std::string path, reason;
    } cases[] = {
        {dir.file("pipe"), "is a pipe (FIFO), not a file"}, // no writer: would hang for ever
        {"/dev/zero", "is a device, not a file"},           // would never end
        {dir.path(), "is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const ReadResult r = ReadWholeFile(c.path);
        EXPECT_EQ(r.status, ReadStatus::Failed);
        EXPECT_EQ(r.error.message(), c.path + ": " + c.reason);
        EXPECT_TRUE(r.bytes.empty());
    }
    // An absent file has a status of its own, so callers can tell it from one that exists but
    // cannot be read.
    EXPECT_EQ(ReadWholeFile(dir.file("absent")).status, ReadStatus::Missing);
}

// On a non-blocking pipe, a read that finds no data fails with EAGAIN, while a read of zero bytes
// means that every write end is closed. The reader must wait on the first and stop on the second.
// The parent therefore closes its own write end before reading; otherwise the end would never
// come.
TEST(WholeFileRead, APipeIsReadToItsEndEvenWhenItsWriterIsSlow) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ::fcntl(fds[0], F_SETFL, O_NONBLOCK); // the worst case: reads that find nothing yet
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        ::close(fds[0]);
        // Five writes of 4 bytes, each after a 20 ms pause, leave the pipe empty between them for
        // about 100 ms in all. The child then leaves through _exit, so it does not run the
        // parent's exit handlers or flush its copied output buffers.
        for (int i = 0; i < 5; ++i) {
            ::usleep(20000);
            (void)!::write(fds[1], "1 2\n", 4);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    const ReadResult r = ReadWholeDescriptor(fds[0], "standard input");
    ::close(fds[0]);
    // The child is reaped before the first ASSERT on the result, so a failure there leaves no
    // zombie behind.
    int status = 0;
    ::waitpid(writer, &status, 0);
    ASSERT_EQ(r.status, ReadStatus::Ok);
    EXPECT_EQ(std::string(r.bytes.begin(), r.bytes.end()), "1 2\n1 2\n1 2\n1 2\n1 2\n");
}

} // namespace
