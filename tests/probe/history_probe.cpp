// velmora-history-probe: writes runs into the history as the program's writer does, for the
// tests that need several programs at once, a kill in the middle of a transaction, or a disk
// that fails under strace.
//
//   velmora-history-probe write LOCAL SERVER COUNT TAG
//       COUNT runs through the writer thread into LOCAL and on to SERVER (a libpq string, or
//       "" for none), paths /data/TAG/runN.fia; exits once the server has them all (0), or 1
//       after 120 s with the problem.
//   velmora-history-probe append LOCAL COUNT
//       COUNT runs (0: without end) straight into LOCAL, one transaction each; prints "N"
//       after each commit; exit 1 with the store's message at the first failure.
#include <charconv>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "history/history_fixtures.h"
#include "history/history_writer.h"
#include "history/sqlite_database.h"

// A count from the command line, read with the point's rules whatever the locale; -1 when
// the text is not a whole number from 0.
long Count(std::string_view text) {
    long value = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && value >= 0 ? value : -1;
}

int main(int argc, char** argv) {
    using namespace history;
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "write" && argc == 6) {
        WriterOptions options;
        options.localPath = argv[2];
        options.server = argv[3];
        options.retry = std::chrono::milliseconds(200);
        HistoryWriter writer(options);
        const long count = Count(argv[4]);
        if (count < 0) {
            std::fprintf(stderr, "velmora-history-probe: not a count: %s\n", argv[4]);
            return 2;
        }
        for (int n = 0; n < count; ++n) {
            RunEntry run = SampleRun(n, argv[5]);
            run.id.clear();
            run.recordedAt.clear(); // made here, now, in the order written
            writer.Record(run, "run saved");
        }
        if (writer.WaitUntilWritten(std::chrono::seconds(120)))
            return 0;
        std::fprintf(stderr, "velmora-history-probe: %lld records wait: %s\n",
                     static_cast<long long>(writer.Waiting()),
                     writer.Problem().value_or("no problem said").c_str());
        return 1;
    }
    if (mode == "append" && argc == 4) {
        try {
            Store store(std::make_unique<SqliteDatabase>(argv[2]));
            const long count = Count(argv[3]);
            if (count < 0) {
                std::fprintf(stderr, "velmora-history-probe: not a count: %s\n", argv[3]);
                return 2;
            }
            for (long n = 0; count == 0 || n < count; ++n) {
                Entry entry = SampleRun(static_cast<int>(n % 100000), "append");
                Event event = EventFor(entry, "run saved");
                store.Append({{std::move(entry), std::move(event)}});
                std::printf("%ld\n", n + 1);
                std::fflush(stdout);
            }
        } catch (const std::exception& e) {
            std::fprintf(stderr, "velmora-history-probe: %s\n", e.what());
            return 1;
        }
        return 0;
    }
    std::fprintf(stderr, "usage: velmora-history-probe write LOCAL SERVER COUNT TAG\n"
                         "       velmora-history-probe append LOCAL COUNT\n");
    return 2;
}
