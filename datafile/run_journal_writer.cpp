/*
 * Callers add records to a shared string under a mutex, and one thread swaps that string out and
 * does the file work with the mutex released, so an append waits at most for a short swap. Sync
 * requests are numbered, and a caller sleeps until the thread reports its number done. A failure
 * is kept in shared state and handed to one caller; after it, later batches are dropped but sync
 * requests are still answered.
 */
#include "datafile/run_journal_writer.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

constexpr auto syncInterval = std::chrono::seconds(1);

} // namespace

// The thread starts inside the initializer list and uses the other members at once, so thread_
// must stay the last member declared.
RunJournalWriter::RunJournalWriter(int fd, std::string path, std::size_t wholeBytes)
    : fd_(fd), path_(std::move(path)), wholeBytes_(wholeBytes), thread_([this] { Run(); }) {}

RunJournalWriter::~RunJournalWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void RunJournalWriter::Abandon() {
    {
        std::lock_guard lock(mutex_);
        abandoned_ = true;
    }
    wake_.notify_one();
}

std::optional<FileError> RunJournalWriter::ProblemOnce() {
    if (!failed_ || problemTaken_)
        return std::nullopt;
    problemTaken_ = true;
    return problem_;
}

std::optional<FileError> RunJournalWriter::Append(std::string_view records) {
    std::unique_lock lock(mutex_);
    if (failed_ || abandoned_)
        return ProblemOnce();
    pending_ += records;
    lock.unlock();
    wake_.notify_one();
    return std::nullopt;
}

std::optional<FileError> RunJournalWriter::Sync() {
    std::unique_lock lock(mutex_);
    const std::uint64_t asked = ++syncsAsked_;
    wake_.notify_one();
    // A failed sync also counts as done, and Abandon ends the wait too, so the caller cannot hang
    // on a dead journal.
    done_.wait(lock, [&] { return syncsDone_ >= asked || abandoned_; });
    return ProblemOnce();
}

int WriteJournalBytes(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : ENOSPC;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return 0;
}

bool RunJournalWriter::Write(const std::string& bytes) {
    if (const int error = WriteJournalBytes(fd_, bytes)) {
        // Back to the last whole record: a later crash still finds every point before.
        if (::ftruncate(fd_, static_cast<off_t>(wholeBytes_)) == 0)
            ::fdatasync(fd_);
        std::lock_guard lock(mutex_);
        failed_ = true;
        problem_ = FileError{path_, std::strerror(error)};
        return false;
    }
    wholeBytes_ += bytes.size();
    return true;
}

void RunJournalWriter::Run() {
    auto lastSync = std::chrono::steady_clock::now();
    bool unsynced = false;
    std::string batch;
    std::unique_lock lock(mutex_);
    for (;;) {
        const auto work = [&] {
            return !pending_.empty() || syncsAsked_ > syncsDone_ || stopping_ || abandoned_;
        };
        // With unsynced bytes the wait is timed, so the last records reach the disk even if no
        // further append wakes the thread.
        if (unsynced)
            wake_.wait_until(lock, lastSync + syncInterval, work);
        else
            wake_.wait(lock, work);
        if (abandoned_)
            break;
        batch.swap(pending_);
        pending_.clear();
        // Taken together with the batch: if request 5 arrives while the thread serves 4,
        // syncsDone_ becomes 4 and the loop runs again for 5, whose records may not be in this
        // batch.
        const std::uint64_t asked = syncsAsked_;
        const bool stopping = stopping_;
        bool failed = failed_;
        lock.unlock();

        if (!failed && !batch.empty()) {
            failed = !Write(batch);
            unsynced = !failed;
        }
        batch.clear();
        const auto now = std::chrono::steady_clock::now();
        // Reading syncsDone_ unlocked is fine here because only this thread changes it.
        const bool due = asked > syncsDone_ || now - lastSync >= syncInterval;
        if (unsynced && due && !failed) {
            if (::fdatasync(fd_) != 0) {
                const int error = errno;
                std::lock_guard failing(mutex_);
                failed_ = true;
                problem_ = FileError{path_, std::strerror(error)};
            }
            unsynced = false;
            lastSync = now;
        }

        lock.lock();
        syncsDone_ = asked;
        done_.notify_all();
        if (stopping && pending_.empty())
            break;
    }
    done_.notify_all();
}
