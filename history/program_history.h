#pragma once
// The program's history: a Recorder over the history's writer, on by default. The local store
// is velmora-history.sqlite in the working folder; when velmora.ini there names a laboratory's
// server (history/server) the records go on to it as well.
//
// Each call builds its record on the caller's thread from what is at hand (a saved data file
// is read back once, for its bytes' SHA-256 and its sidecars, a few milliseconds for the
// largest run) and hands it to the writer's queue; the disk, the locks and the network are
// the writer's thread's. A record that cannot be built or written is said once, through
// Problem(); the writer tries its writes again.

#include <map>
#include <memory>
#include <mutex>

#include "history/history_writer.h"
#include "history/recorder.h"

namespace history {

class ProgramHistory : public Recorder {
public:
    // The store of `workingFolder`, with the server velmora.ini names there.
    explicit ProgramHistory(const std::string& workingFolder);
    explicit ProgramHistory(WriterOptions options);

    std::string RunSaved(const std::string& path, const InstrumentInfo& instrument,
                         const quantification::Quantification* quantified,
                         const std::string& action) override;
    void Printed(bool pdf, const std::string& target, const std::string& title,
                 const std::string& runPath) override;
    void CalibrationSaved(const std::string& path, const CalibrationTable& before,
                          const CalibrationTable& after) override;
    void ConfigWritten(const std::string& path, const ConfigRecord& before,
                       const ConfigRecord& after) override;
    std::optional<std::string> Problem() override;
    std::int64_t Waiting() const override { return writer_.Waiting(); }

    HistoryWriter& writer() { return writer_; }
    const WriterOptions& options() const { return options_; }

private:
    void File(const std::string& kind, const std::string& action, const std::string& path,
              const std::string& runPath, std::string details);

    const WriterOptions options_;
    HistoryWriter writer_;
    std::mutex mutex_;
    std::string problem_;                          // a record that could not be built, not said yet
    std::map<std::string, std::string> runOfPath_; // the last run recorded of each data file
};

// The absolute, normal form of a path, as the history keeps it.
std::string HistoryPath(const std::string& path);

} // namespace history
