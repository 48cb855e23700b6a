// The run journal against arbitrary bytes: whole records only are taken, never more points
// than asked for, and what was taken is exactly what its records, written again, say.
#include <cstdint>
#include <cstring>
#include <string>

#include "datafile/run_journal.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto journal = ParseJournal(data, size, 64);
    if (!journal)
        return 0;
    check(journal->wholeBytes <= size && journal->points.size() <= 64);
    // The records taken are a prefix of the input that a writer would have produced: the
    // header, then parameters and samples; written again they give the points back exactly.
    std::string again = JournalHeaderLine() + JournalParametersLine(journal->parameters);
    for (const DataPoint& p : journal->points)
        again += JournalSampleLine(p);
    const auto reread =
        ParseJournal(reinterpret_cast<const std::uint8_t*>(again.data()), again.size(), 64);
    check(reread && reread->points.size() == journal->points.size());
    for (std::size_t i = 0; i < journal->points.size(); ++i)
        check(reread->points[i].time == journal->points[i].time &&
              reread->points[i].current == journal->points[i].current);
    check(std::memcmp(&reread->parameters, &journal->parameters, sizeof(ParameterRecord)) == 0);
    return 0;
}
