#pragma once
// The history's writer: the program hands it records and goes on; a thread of its own writes
// them into the local store (velmora-history.sqlite) and, when velmora.ini names a server,
// sends them on to it in the order they were made. A sampling step or a Save never waits for
// the disk, a lock or the network: Record is a push onto a queue in memory.
//
// A write that fails (a full disk, a locked or damaged file, a server that does not answer)
// is said once through Problem() and tried again every retry interval; the records wait
// meanwhile, in memory until the local store takes them, then in its outbox until the server
// does. A record is known by its key everywhere, so a send whose answer was lost and is
// repeated is kept once on the server.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "history/store.h"

namespace history {

struct WriterOptions {
    std::string localPath; // velmora-history.sqlite in the working folder
    std::string server;    // a libpq connection string, empty for the local store alone
    std::chrono::milliseconds retry{5000};
    int connectTimeoutSeconds = 5;
};

// velmora-history.sqlite in the folder.
std::string LocalHistoryPath(const std::string& workingFolder);

class HistoryWriter {
public:
    explicit HistoryWriter(WriterOptions options);
    // Writes what it was handed into the local store and sends what waits to the server once
    // more; what the server did not take waits in the outbox for the next start. A local store
    // that fails at this last try keeps nothing of what was in hand: the files themselves are
    // saved, and `velmora-tool history import` takes them in later.
    ~HistoryWriter();
    HistoryWriter(const HistoryWriter&) = delete;
    HistoryWriter& operator=(const HistoryWriter&) = delete;

    // Hands over a record with what happened to it ("run saved", "printed", ...). Its key,
    // time, operator and machine are filled in here when empty, where the record is made.
    // Never waits for anything but the queue's lock. Gives the record's key.
    std::string Record(Entry entry, const std::string& action);

    // Records that the server has not yet taken (those waiting in memory and in the outbox);
    // without a server, those not yet in the local store.
    std::int64_t Waiting() const { return waiting_.load(); }

    // A failure not said yet, once: "velmora-history.sqlite: disk I/O error". Empty again
    // once the writes succeed, and a new failure is said again.
    std::optional<std::string> Problem();

    // Waits until everything handed over is in the local store and, with a server that
    // answers, on the server; false when `timeout` passed first.
    bool WaitUntilWritten(std::chrono::milliseconds timeout);

private:
    void Run();
    bool WriteLocal(std::deque<Recorded>& batch);
    void SendToServer();
    void SetProblem(const std::string& problem);
    void Count(std::size_t inHand); // Waiting(): those in hand, queued and in the outbox

    const WriterOptions options_;
    std::unique_ptr<Store> local_;  // the thread's own
    std::unique_ptr<Store> server_; // the thread's own, while connected
    std::chrono::steady_clock::time_point nextServerTry_{};

    mutable std::mutex mutex_;
    std::condition_variable wake_, written_;
    std::deque<Recorded> queue_;
    bool idle_ = false; // the thread has nothing left to write or send
    bool stopping_ = false;
    std::string problem_;
    bool problemSaid_ = true;
    std::atomic<std::int64_t> waiting_{0};
    std::thread thread_;
};

} // namespace history
