/*
 * Turns a size-limited file read into a missing, loaded or failed record, giving a reason only for
 * failure.
 */
#include "core/record_file.h"

#include "core/file_io.h"

RecordRead ReadFirstRecord(const std::string& path, std::size_t recordSize) {
    // Starts out as Failed, so the failing returns below need only fill in the reason.
    RecordRead r;
    // Bytes after the first record are never used, so they are not even read.
    ReadResult file = ReadWholeFile(path, recordSize);
    switch (file.status) {
    case ReadStatus::Missing:
        r.status = LoadStatus::Missing;
        return r;
    case ReadStatus::Failed:
        r.reason = file.error.reason;
        return r;
    case ReadStatus::Ok:
        break;
    }
    // The read stopped at recordSize at the latest, so passing this check means exactly one
    // record.
    if (file.bytes.size() < recordSize) {
        r.reason = ShortRecordReason(file.bytes.size(), recordSize);
        return r;
    }
    r.status = LoadStatus::Loaded;
    r.bytes = std::move(file.bytes);
    return r;
}

std::string ShortRecordReason(std::size_t size, std::size_t recordSize) {
    return "the file holds " + std::to_string(size) + " bytes, fewer than the " +
           std::to_string(recordSize) + " of one record";
}
