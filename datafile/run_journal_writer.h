#pragma once
// The run journal's writer thread: the one place where the journal's bytes go to the file and
// to the disk. The sampling step only hands its records over (an append to a string in
// memory and a wake-up); the writer writes them at once and syncs them at least once a second,
// so neither a write that waits for the file system's journal nor an fdatasync of 20-200 ms
// on a busy disk ever delays a sample.
//
// Why a thread beside the program's one thread: nothing the window or the run decides happens
// here. The writer owns nothing but the journal's descriptor and the bytes handed to it, and
// talks back only through its problem, which the window's thread takes when it next appends
// or syncs.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "core/file_io.h"

// All of `bytes` to `fd`: 0, or the reason it stopped (ENOSPC for a write that wrote nothing).
int WriteJournalBytes(int fd, std::string_view bytes);

class RunJournalWriter {
public:
    // Takes over writing to `fd` after its first `wholeBytes` (the records already there).
    RunJournalWriter(int fd, std::string path, std::size_t wholeBytes);
    // Writes what it was handed (no sync) and ends the thread; the descriptor stays open.
    ~RunJournalWriter();
    RunJournalWriter(const RunJournalWriter&) = delete;
    RunJournalWriter& operator=(const RunJournalWriter&) = delete;

    // Whole records, written as soon as the thread wakes. Never waits for the disk. Gives the
    // writer's failure once, when it has failed: from then on it takes nothing more.
    std::optional<FileError> Append(std::string_view records);
    // Waits until everything handed over is written and on disk; the failure as Append does.
    std::optional<FileError> Sync();
    // The writer gives up without writing what is left (the journal is removed).
    void Abandon();

private:
    void Run();
    bool Write(const std::string& bytes);   // on the thread, without the mutex
    std::optional<FileError> ProblemOnce(); // with the mutex held

    const int fd_;
    const std::string path_;
    std::size_t wholeBytes_; // written by the thread only

    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::string pending_; // handed over, not yet written
    std::uint64_t syncsAsked_ = 0;
    std::uint64_t syncsDone_ = 0; // done or failed
    bool stopping_ = false;
    bool abandoned_ = false;
    bool failed_ = false;
    bool problemTaken_ = false;
    std::optional<FileError> problem_;
    std::thread thread_;
};
