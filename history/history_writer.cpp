/*
 * Takes records from callers without making them wait for a database, and writes them on one
 * background thread. Record completes and queues an entry; Run moves the queue into a batch,
 * stores it locally and then forwards what the local outbox holds to the server, if one is set.
 * The queue, the flags and the problem text are shared under mutex_, while the two stores and the
 * next server time are used from the background thread. Failures are kept as a problem text and
 * retried after an interval.
 */
#include "history/history_writer.h"

#include "core/file_io.h"
#include "history/postgres_database.h"
#include "history/sqlite_database.h"

namespace history {

namespace {

// What the server takes in one transaction: few enough that a lost connection costs little.
constexpr std::int64_t sendPiece = 50;

void FillIn(Entry& entry) {
    std::visit(
        [](auto& e) {
            if (e.id.empty())
                e.id = NewKey();
            if (e.recordedAt.empty())
                e.recordedAt = UtcNow();
            if (e.operatorName.empty())
                e.operatorName = LoginName();
            if (e.host.empty())
                e.host = HostName();
        },
        entry);
    // This comes after the visit because it needs the recorded time to be filled in.
    if (auto* run = std::get_if<RunEntry>(&entry); run && run->savedAt.empty())
        run->savedAt = run->recordedAt;
}

} // namespace

std::string LocalHistoryPath(const std::string& workingFolder) {
    return JoinPath(workingFolder, "velmora-history.sqlite");
}

HistoryWriter::HistoryWriter(WriterOptions options) : options_(std::move(options)) {
    // The thread starts in the constructor's body, when the members are already initialised,
    // because Run uses them at once.
    thread_ = std::thread([this] { Run(); });
}

// The flag is set under the mutex so that the thread cannot miss it between testing its condition
// and going to sleep. The join waits for a last attempt at writing, so destruction can take as
// long as a connection attempt.
HistoryWriter::~HistoryWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

std::string HistoryWriter::Record(Entry entry, const std::string& action) {
    FillIn(entry);
    // The event hashes the entry, so it is made after FillIn; the key is copied before the entry
    // is moved into the queue.
    Event event = EventFor(entry, action);
    std::string key = IdOf(entry);
    {
        std::lock_guard lock(mutex_);
        queue_.push_back({std::move(entry), std::move(event)});
        // Cleared in the same locked step as the push, so WaitUntilWritten cannot take an earlier
        // idle state for this record's completion.
        idle_ = false;
        waiting_.fetch_add(1);
    }
    wake_.notify_one();
    return key;
}

// Gives each problem once: after the first call it returns nothing until SetProblem stores a
// different text.
std::optional<std::string> HistoryWriter::Problem() {
    std::lock_guard lock(mutex_);
    if (problemSaid_ || problem_.empty())
        return std::nullopt;
    problemSaid_ = true;
    return problem_;
}

bool HistoryWriter::WaitUntilWritten(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    // With a server set, idle_ also requires that nothing was counted as waiting for it, so this
    // can time out while the server is away although the local store has everything.
    return written_.wait_for(lock, timeout, [this] { return idle_ && queue_.empty(); });
}

void HistoryWriter::SetProblem(const std::string& problem) {
    std::lock_guard lock(mutex_);
    // A retry that fails with the same message changes nothing here, so it is not announced again;
    // an empty text clears the problem.
    if (problem != problem_) {
        problem_ = problem;
        problemSaid_ = problem.empty();
    }
}

// Recomputes the total from its parts: 2 in hand, 1 queued and 5 in the outbox give 8. The outbox
// is read after the mutex is released, so a slow database does not block Record.
void HistoryWriter::Count(std::size_t inHand) {
    auto waiting = static_cast<std::int64_t>(inHand);
    {
        std::lock_guard lock(mutex_);
        waiting += static_cast<std::int64_t>(queue_.size());
    }
    if (!options_.server.empty() && local_) {
        try {
            waiting += local_->OutboxCount();
        } catch (const DatabaseError&) {
        }
    }
    waiting_.store(waiting);
}

bool HistoryWriter::WriteLocal(std::deque<Recorded>& batch) {
    try {
        if (!local_)
            local_ = std::make_unique<Store>(std::make_unique<SqliteDatabase>(options_.localPath));
        local_->Append({batch.begin(), batch.end()}, !options_.server.empty());
        // Cleared only after Append has returned, so after a failure the batch still holds its
        // records for the next try. An empty batch is allowed and serves to open the store.
        batch.clear();
        return true;
    } catch (const std::exception& e) {
        // A store that failed may hold a broken connection: opened afresh on the next try.
        local_.reset();
        SetProblem(e.what());
        return false;
    }
}

void HistoryWriter::SendToServer() {
    if (options_.server.empty() || !local_ || std::chrono::steady_clock::now() < nextServerTry_)
        return;
    try {
        if (!server_)
            server_ = std::make_unique<Store>(std::make_unique<PostgresDatabase>(
                options_.server, options_.connectTimeoutSeconds));
        for (;;) {
            // The outbox is read afresh for each piece: 120 waiting events go as 50, 50 and 20,
            // and a fourth, empty read ends the loop.
            const std::vector<std::string> ids = local_->Outbox(sendPiece);
            if (ids.empty())
                break;
            std::vector<Recorded> piece;
            for (const std::string& id : ids) {
                std::optional<Event> event = local_->EventById(id);
                std::optional<Entry> entry = event ? local_->Load(event->subject) : std::nullopt;
                if (!entry)
                    throw DatabaseError(options_.localPath + ": the record of event " + id +
                                        " that waits for the server is missing");
                piece.push_back({std::move(*entry), std::move(*event)});
            }
            // The server takes the piece before the outbox lets go of it. A failure between the
            // two steps sends the piece again, and the reverse order could lose it.
            server_->Append(piece);
            local_->Sent(ids);
            Count(0);
        }
        SetProblem({});
    } catch (const std::exception& e) {
        // The connection is dropped and made anew on the next try, and until nextServerTry_
        // further calls return at once, so new records do not each wait for an unreachable server.
        server_.reset();
        nextServerTry_ = std::chrono::steady_clock::now() + options_.retry;
        SetProblem(e.what());
    }
}

void HistoryWriter::Run() {
    std::deque<Recorded> batch; // taken from the queue, not yet in the local store
    if (!options_.server.empty()) {
        // What an earlier session left in the outbox goes first, before any new record.
        WriteLocal(batch);
        SendToServer();
        Count(0);
    }
    for (;;) {
        bool stopping = false;
        {
            std::unique_lock lock(mutex_);
            const bool waitsForServer = !options_.server.empty() && waiting_.load() > 0;
            if (batch.empty() && queue_.empty() && !stopping_) {
                idle_ = !waitsForServer;
                written_.notify_all();
                // The condition does not mention the time, so when the deadline passes the loop
                // simply goes on with an empty batch and tries the server again.
                if (waitsForServer)
                    wake_.wait_until(lock, nextServerTry_,
                                     [this] { return !queue_.empty() || stopping_; });
                else
                    wake_.wait(lock, [this] { return !queue_.empty() || stopping_; });
            }
            // Records left from a failed write are already in the batch, and new ones go behind
            // them, which keeps the order in which they were recorded.
            while (!queue_.empty()) {
                batch.push_back(std::move(queue_.front()));
                queue_.pop_front();
            }
            // Read under the same lock as the emptying of the queue, so whatever was queued before
            // the stop is in this last batch.
            stopping = stopping_;
        }
        if (!batch.empty() && !WriteLocal(batch)) {
            std::unique_lock lock(mutex_);
            // Tried again after the interval; a stopping writer tries once more and goes.
            if (stopping)
                break;
            lock.unlock();
            Count(batch.size());
            lock.lock();
            // Only a stop ends this wait early; new records gather in the queue and join the batch
            // afterwards.
            wake_.wait_for(lock, options_.retry, [this] { return stopping_; });
            continue;
        }
        if (!local_ && !options_.server.empty())
            WriteLocal(batch); // opened again after a failure, for its outbox
        SendToServer();
        Count(batch.size());
        // A stopping writer makes one pass and does not wait for the server; what was not sent
        // stays in the outbox for the next session.
        if (stopping)
            break;
    }
    Count(batch.size());
}

} // namespace history
