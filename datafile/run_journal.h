#pragma once
// The run journal: from Run until the run's points are saved or knowingly discarded, every
// sample is appended to a journal beside quentaro.ini, so that a crash, a kill or a power
// cut loses at most the last second of a run. The next start offers the journal back.
//
// The journal is a text file, one record a line, each line ending in a CRC-32 of what comes
// before it on the line (eight hex digits), so a torn last line is dropped, never misread:
//   velmora-journal,1
//   P,<the ParameterRecord's 759 bytes in hex>,<crc>
//   S,<seconds>,<amperes>,<time Real6 hex>,<current Real6 hex>,<crc>
//   I,<row from 1>,<seconds>,<the row's name in hex>,<crc>
// A run starts with its P record; a later P record stands for parameters changed during the
// run (the potential, the description). The decimal columns are for people; the Real6 bytes
// are what is restored, so the points come back exactly. An I record is an injection a
// sequence made (datafile/injection_record.h), its moment the shortest decimal of the double.
//
// Each program has its own journal, velmora-run-XXXXXX.journal, and holds it locked (flock)
// while it lives: a journal nobody holds belongs to a program that ended without closing
// its run, and only such a journal is offered; two programs in one folder never share or
// take each other's. Every sample is handed to the journal's writer thread, which writes it at
// once (a killed program loses at most the samples of that moment) and syncs at least once a
// second, and at Pause and Stop (a power cut loses at most a second): the sampling step itself
// never waits for the disk.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/data_point.h"
#include "core/file_io.h"
#include "datafile/injection_record.h"
#include "datafile/run_journal_writer.h"
#include "settings/records.h"

struct JournalContents {
    ParameterRecord parameters; // the last P record
    std::vector<DataPoint> points;
    std::vector<datafile::Injection> injections; // in the order they were made
    std::size_t wholeBytes = 0;                  // the length of the whole records read
};

// The journal's records, as far as they are whole and valid; nothing when it does not begin
// with its header and a P record. At most `maxPoints` points are taken.
std::optional<JournalContents> ParseJournal(const std::uint8_t* data, std::size_t size,
                                            std::size_t maxPoints = 16300);

// The lines of the journal's records, for writers and tests.
std::string JournalHeaderLine();
std::string JournalParametersLine(const ParameterRecord& parameters);
std::string JournalSampleLine(const DataPoint& point);
std::string JournalInjectionLine(const datafile::Injection& injection);

class RunJournal {
public:
    explicit RunJournal(std::string directory) : directory_(std::move(directory)) {}
    ~RunJournal(); // lets go of the file and keeps it: only Discard removes a journal
    RunJournal(const RunJournal&) = delete;
    RunJournal& operator=(const RunJournal&) = delete;

    // A new run: any journal of this program is discarded and a new one holds the run's
    // parameters, synced to disk.
    std::optional<FileError> Start(const ParameterRecord& parameters);
    // A sample, after a P record when the parameters changed since the last one, handed to the
    // writer; synced when the last sync is a second old. After a failure (said once, by the
    // next Append or Sync) the journal stays as it was up to its last whole record and takes
    // nothing more until the next Start.
    std::optional<FileError> Append(const DataPoint& point, const ParameterRecord& parameters);
    // An injection of the run's sequence, after the sample at its moment; handed to the
    // writer as a sample is.
    std::optional<FileError> AppendInjection(const datafile::Injection& injection);
    // Everything appended so far, written and on disk (Pause, Stop); waits for the writer.
    std::optional<FileError> Sync();
    // The run's points are saved or knowingly discarded: the journal goes.
    void Discard();

    bool active() const { return fd_ >= 0; }
    const std::string& path() const { return path_; }
    const std::string& directory() const { return directory_; }

    // A journal that a program left behind, found by FindOrphanJournals and locked by it.
    struct Orphan {
        std::string path;
        int fd = -1;
        JournalContents contents;
    };
    // The journals in `directory` that no running program holds and that hold a run, newest
    // first; each is locked until adopted or let go (ReleaseOrphan). Journals that hold
    // nothing restorable are removed.
    static std::vector<Orphan> FindOrphanJournals(const std::string& directory);
    static void ReleaseOrphan(Orphan& orphan, bool remove);
    // Takes an orphan over as this program's journal (a restored run): it is cut back to its
    // whole records, and further samples would follow them.
    void Adopt(Orphan& orphan);

private:
    std::optional<FileError> WriteLine(const std::string& line);
    std::optional<FileError> Fail(int error);

    std::string directory_;
    std::string path_;
    int fd_ = -1;
    bool failed_ = false;
    std::size_t wholeBytes_ = 0;
    ParameterRecord lastParameters_{};
    std::unique_ptr<RunJournalWriter> writer_; // from Start or Adopt until Discard
};
