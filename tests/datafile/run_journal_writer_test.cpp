// The journal's writer thread on a real file: what the sampling step hands over reaches the
// file without anybody asking for a sync (a kill loses at most the sample of its moment), and
// a disk that refuses more is said once, the file kept at its last whole record.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <sys/resource.h>
#include <thread>

#include "core/file_io.h"
#include "datafile/run_journal.h"
#include "settings/records.h"
#include "support/temp_dir.h"

namespace {

DataPoint Point(int i) {
    return DataPoint{Real6::of(0.1 * i), Real6::of(1e-7 * i)};
}

std::optional<JournalContents> OnDisk(const RunJournal& journal) {
    const ReadResult bytes = ReadWholeFile(journal.path());
    return ParseJournal(bytes.bytes.data(), bytes.bytes.size());
}

TEST(RunJournalWriter, WhatIsHandedOverReachesTheFileWithoutASync) {
    TempDir dir;
    RunJournal journal(dir.path());
    const ParameterRecord parameters = DefaultParameterRecord();
    ASSERT_FALSE(journal.Start(parameters));
    for (int i = 1; i <= 3; ++i)
        ASSERT_FALSE(journal.Append(Point(i), parameters));
    // No Sync: the writer writes as soon as it is woken.
    std::optional<JournalContents> seen;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < until) {
        seen = OnDisk(journal);
        if (seen && seen->points.size() == 3)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(seen);
    ASSERT_EQ(seen->points.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(seen->points[std::size_t(i)].time, Point(i + 1).time);
    // Discarded with samples still on their way: the file goes all the same.
    ASSERT_FALSE(journal.Append(Point(4), parameters));
    const std::string path = journal.path();
    journal.Discard();
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(RunJournalWriter, AFullDiskIsSaidOnceAndTheFileKeepsItsWholeRecords) {
    TempDir dir;
    RunJournal journal(dir.path());
    const ParameterRecord parameters = DefaultParameterRecord();
    ASSERT_FALSE(journal.Start(parameters));
    ASSERT_FALSE(journal.Append(Point(1), parameters));
    ASSERT_FALSE(journal.Sync());
    const auto before = std::filesystem::file_size(journal.path());
    // The file may grow by half a record more: the next record fails part-way (a real short
    // write, then EFBIG), as on a disk that fills.
    const std::size_t record = JournalSampleLine(Point(2)).size();
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = old;
    limited.rlim_cur = static_cast<rlim_t>(before + record / 2);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    std::optional<FileError> said;
    int times = 0;
    for (int i = 2; i <= 6; ++i)
        if (auto problem = journal.Append(Point(i), parameters)) {
            said = problem;
            ++times;
        }
    if (auto problem = journal.Sync()) {
        said = problem;
        ++times;
    }
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    ASSERT_TRUE(said) << "the failure is said";
    EXPECT_EQ(times, 1) << "once";
    EXPECT_EQ(said->path, journal.path());
    EXPECT_EQ(said->reason, std::string(std::strerror(EFBIG)));
    EXPECT_FALSE(journal.Append(Point(7), parameters)) << "nothing more is taken or said";
    const auto kept = OnDisk(journal);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->points.size(), 1u);
    EXPECT_EQ(std::filesystem::file_size(journal.path()), before) << "cut back to whole records";
}

} // namespace
