/*
 * Keeps a run on disk as text lines, each sealed with a checksum, so that a run cut short can be
 * read back. Start writes the first two lines itself, then gives the descriptor to a
 * RunJournalWriter, through which Append, AppendInjection and Sync go. FindOrphanJournals later
 * reads back what ParseJournal accepts, and each result holds its file open and locked until Adopt
 * or ReleaseOrphan takes it. The exclusive flock on the open descriptor is what marks a journal as
 * in use.
 */
#include "datafile/run_journal.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* header = "velmora-journal,1";
constexpr const char* journalPrefix = "velmora-run-";
constexpr const char* journalSuffix = ".journal";

// The usual reflected CRC-32, one table step a byte, with the table built on the first call. A
// change to the polynomial, the start value or the final inversion would make the journals already
// on disk unreadable, as Unsealed computes the sum again.
std::uint32_t Crc32(std::string_view text) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : text)
        crc = table[(crc ^ c) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

const char hexDigits[] = "0123456789abcdef";

std::string Hex(const std::uint8_t* bytes, std::size_t size) {
    std::string text;
    text.reserve(2 * size);
    for (std::size_t i = 0; i < size; ++i) {
        text += hexDigits[bytes[i] >> 4];
        text += hexDigits[bytes[i] & 15];
    }
    return text;
}

bool FromHex(std::string_view text, std::uint8_t* out, std::size_t size) {
    if (text.size() != 2 * size)
        return false;
    for (std::size_t i = 0; i < size; ++i) {
        const char* hi = std::strchr(hexDigits, text[2 * i]);
        const char* lo = std::strchr(hexDigits, text[2 * i + 1]);
        // strchr also finds the terminating zero of hexDigits, so a zero character in the text
        // would pass as digit 16; it is refused on its own. Capitals are refused too, as hexDigits
        // has none.
        if (!text[2 * i] || !text[2 * i + 1] || !hi || !lo)
            return false;
        out[i] = static_cast<std::uint8_t>(((hi - hexDigits) << 4) | (lo - hexDigits));
    }
    return true;
}

// The line with its CRC and line end.
std::string Sealed(const std::string& body) {
    char crc[9];
    const std::uint32_t value = Crc32(body);
    // The highest four bits come first (shifts 28, 24, ... 0), and leading zeros are kept, so the
    // checksum takes eight characters whatever its value. Unsealed relies on that length.
    for (int i = 0; i < 8; ++i)
        crc[i] = hexDigits[(value >> (28 - 4 * i)) & 15];
    crc[8] = '\0';
    return body + "," + crc + "\n";
}

std::string Decimal(double value) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

// Empty fields are kept: "a,,b" gives three, and an empty line gives one empty field. The result
// is therefore never empty, and ParseJournal may look at fields[0] without a test.
std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    for (std::size_t start = 0;;) {
        const std::size_t comma = line.find(',', start);
        fields.push_back(line.substr(start, comma - start));
        if (comma == std::string_view::npos)
            return fields;
        start = comma + 1;
    }
}

// The body of a whole, sealed line; nothing when its CRC does not match.
std::optional<std::string_view> Unsealed(std::string_view line) {
    // The last comma starts the checksum, since the body has commas of its own; 9 is that comma
    // and eight digits. Sealing the body again and comparing whole lines checks the sum and its
    // spelling together.
    const std::size_t comma = line.rfind(',');
    if (comma == std::string_view::npos || line.size() - comma != 9)
        return std::nullopt;
    const std::string_view body = line.substr(0, comma);
    return Sealed(std::string(body)) == std::string(line) + "\n" ? std::optional(body)
                                                                 : std::nullopt;
}

FileError ErrorFor(const std::string& path, int error) {
    return {path, std::strerror(error)};
}

// The name must be longer than prefix and suffix together, so something stands between them and
// the suffix comparison cannot start before the beginning of the name.
bool IsJournalName(const std::string& name) {
    const std::size_t prefix = std::strlen(journalPrefix), suffix = std::strlen(journalSuffix);
    return name.size() > prefix + suffix && name.compare(0, prefix, journalPrefix) == 0 &&
           name.compare(name.size() - suffix, suffix, journalSuffix) == 0;
}

// ".velmora-run-XXXXXX": a journal a program was making when it ended, before it had even
// its parameters.
bool IsUnfinishedJournal(const std::string& name) {
    const std::string prefix = std::string(".") + journalPrefix;
    return name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0;
}

void RemoveIfNobodyHolds(const std::string& path) {
    // O_NONBLOCK keeps the open from waiting on a pipe that happens to bear such a name, and
    // O_NOFOLLOW refuses a symbolic link. If the lock is taken, another program is still making
    // this journal and the file stays.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        ::unlink(path.c_str());
    ::close(fd);
}

} // namespace

std::string JournalHeaderLine() {
    return Sealed(header);
}

std::string JournalParametersLine(const ParameterRecord& parameters) {
    return Sealed("P," +
                  Hex(reinterpret_cast<const std::uint8_t*>(&parameters), sizeof parameters));
}

// Each number is written twice: as a decimal for a person reading the file, and as the bytes of
// its Real6. ParseJournal takes only the bytes, so the value comes back without any rounding.
std::string JournalSampleLine(const DataPoint& point) {
    std::uint8_t time[Real6::size], current[Real6::size];
    point.time.toBytes(time);
    point.current.toBytes(current);
    return Sealed("S," + Decimal(point.time.value()) + "," + Decimal(point.current.value()) + "," +
                  Hex(time, sizeof time) + "," + Hex(current, sizeof current));
}

// The name goes in as hex because a comma or a line end in it would break the line into wrong
// fields or records.
std::string JournalInjectionLine(const datafile::Injection& injection) {
    return Sealed(
        "I," + std::to_string(injection.row + 1) + "," + Decimal(injection.time) + "," +
        Hex(reinterpret_cast<const std::uint8_t*>(injection.name.data()), injection.name.size()));
}

namespace {

// An I record's fields, or none when any is damaged.
std::optional<datafile::Injection> ReadInjection(const std::vector<std::string_view>& fields) {
    // The caller has checked that there are four fields. Row 0 is refused because the file counts
    // from 1, and row - 1 would wrap round to a huge index.
    datafile::Injection injection;
    std::size_t row = 0;
    const std::string_view r = fields[1], t = fields[2], n = fields[3];
    const auto [rowEnd, rowError] = std::from_chars(r.data(), r.data() + r.size(), row);
    const auto [timeEnd, timeError] =
        std::from_chars(t.data(), t.data() + t.size(), injection.time);
    if (rowError != std::errc() || rowEnd != r.data() + r.size() || row < 1 ||
        timeError != std::errc() || timeEnd != t.data() + t.size() || n.size() % 2 != 0)
        return std::nullopt;
    injection.row = row - 1;
    injection.name.resize(n.size() / 2);
    if (!FromHex(n, reinterpret_cast<std::uint8_t*>(injection.name.data()), injection.name.size()))
        return std::nullopt;
    return injection;
}

} // namespace

// Reads records up to the first one that is torn, damaged, unknown or beyond maxPoints, and keeps
// what came before it. Nothing is returned when the first whole line is another header, or when no
// parameters were read. Samples and injections count only after a parameters record.
std::optional<JournalContents> ParseJournal(const std::uint8_t* data, std::size_t size,
                                            std::size_t maxPoints) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    JournalContents contents;
    bool haveHeader = false, haveParameters = false;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos)
            break; // a line without its end is torn
        const auto body = Unsealed(text.substr(at, end - at));
        if (!body)
            break;
        const auto fields = Fields(*body);
        if (!haveHeader) {
            if (*body != header)
                return std::nullopt;
            haveHeader = true;
        } else if (fields[0] == "P" && fields.size() == 2) {
            if (!FromHex(fields[1], reinterpret_cast<std::uint8_t*>(&contents.parameters),
                         sizeof(ParameterRecord)))
                break;
            // A journal may hold several of these records, one for each change during the run; the
            // last one read stands for the whole run.
            haveParameters = true;
        } else if (fields[0] == "S" && fields.size() == 5 && haveParameters &&
                   contents.points.size() < maxPoints) {
            std::uint8_t time[Real6::size], current[Real6::size];
            if (!FromHex(fields[3], time, sizeof time) ||
                !FromHex(fields[4], current, sizeof current))
                break;
            contents.points.push_back(DataPoint{Real6::fromBytes(time), Real6::fromBytes(current)});
        } else if (fields[0] == "I" && fields.size() == 4 && haveParameters) {
            const auto injection = ReadInjection(fields);
            if (!injection)
                break;
            contents.injections.push_back(*injection);
        } else {
            break;
        }
        at = end + 1;
        // Moves on only after a record has been taken in. With whole records ending at bytes 30
        // and 200 and a torn one after them, it stays 200, which is where Adopt cuts the file.
        contents.wholeBytes = at;
    }
    if (!haveParameters)
        return std::nullopt;
    return contents;
}

// The file is closed but not removed, so a run that was neither saved nor dropped can still be
// found by FindOrphanJournals. Closing also lets the lock go.
RunJournal::~RunJournal() {
    writer_.reset(); // what was handed over is written first
    if (fd_ >= 0)
        ::close(fd_);
}

// Once failed_ is set, WriteLine writes nothing more: records behind a damaged one would be lost
// anyway, as ParseJournal stops there.
std::optional<FileError> RunJournal::Fail(int error) {
    failed_ = true;
    // Back to the last whole record: a later crash still finds every point written before.
    if (fd_ >= 0 && ::ftruncate(fd_, static_cast<off_t>(wholeBytes_)) == 0)
        ::fdatasync(fd_);
    return ErrorFor(path_, error);
}

std::optional<FileError> RunJournal::WriteLine(const std::string& line) {
    if (fd_ < 0 || failed_)
        return std::nullopt;
    if (const int error = WriteJournalBytes(fd_, line))
        return Fail(error);
    wholeBytes_ += line.size();
    return std::nullopt;
}

std::optional<FileError> RunJournal::Start(const ParameterRecord& parameters) {
    Discard();
    // Made under a name no program looks for, locked, given its first records and synced;
    // only then does it take a journal's name (rename keeps the lock: same file).
    std::string temporary = JoinPath(directory_, std::string(".") + journalPrefix + "XXXXXX");
    // mkstemp replaces the six X in place, so temporary holds the real name afterwards.
    // IsUnfinishedJournal counts on exactly six characters after the prefix.
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return ErrorFor(JoinPath(directory_, std::string(journalPrefix) + "*" + journalSuffix),
                        errno);
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    ::flock(fd, LOCK_EX | LOCK_NB);
    fd_ = fd;
    path_ = temporary;
    failed_ = false;
    wholeBytes_ = 0;
    lastParameters_ = parameters;
    std::optional<FileError> error = WriteLine(JournalHeaderLine());
    if (!error)
        error = WriteLine(JournalParametersLine(parameters));
    if (!error && ::fdatasync(fd_) != 0)
        error = Fail(errno);
    // ".velmora-run-XXXXXX" becomes "velmora-run-XXXXXX.journal".
    const std::string final =
        JoinPath(directory_, temporary.substr(temporary.find_last_of('/') + 2) + journalSuffix);
    // For "/d/.velmora-run-a1B2c3" the last slash is at 2, so the substring from 4 drops the slash
    // and the dot and final is "/d/velmora-run-a1B2c3.journal".
    if (!error && ::rename(temporary.c_str(), final.c_str()) != 0)
        error = ErrorFor(final, errno);
    if (error) {
        // Named as the journal the operator would find, not its hidden first name.
        error->path = final;
        ::unlink(temporary.c_str());
        ::close(fd_);
        fd_ = -1;
        path_.clear();
        return error;
    }
    path_ = final;
    // Made last, with the size of the two records already there. Until it exists, Append,
    // AppendInjection and Sync do nothing and report no error.
    writer_ = std::make_unique<RunJournalWriter>(fd_, path_, wholeBytes_);
    return std::nullopt;
}

std::optional<FileError> RunJournal::Append(const DataPoint& point,
                                            const ParameterRecord& parameters) {
    if (!writer_)
        return std::nullopt;
    // Changed parameters go in front of the sample in the same text, so the point is never
    // recorded ahead of the settings it was measured with.
    if (std::memcmp(&parameters, &lastParameters_, sizeof parameters) != 0) {
        lastParameters_ = parameters;
        return writer_->Append(JournalParametersLine(parameters) + JournalSampleLine(point));
    }
    return writer_->Append(JournalSampleLine(point));
}

std::optional<FileError> RunJournal::AppendInjection(const datafile::Injection& injection) {
    return writer_ ? writer_->Append(JournalInjectionLine(injection)) : std::nullopt;
}

std::optional<FileError> RunJournal::Sync() {
    return writer_ ? writer_->Sync() : std::nullopt;
}

// The writer is ended before the descriptor is closed, because it writes through that descriptor.
// Without an open journal this does nothing, so Start and Adopt can call it first in every case.
void RunJournal::Discard() {
    if (writer_) {
        writer_->Abandon(); // nothing more to write: the file goes
        writer_.reset();
    }
    if (fd_ < 0)
        return;
    ::unlink(path_.c_str());
    ::close(fd_);
    fd_ = -1;
    path_.clear();
    failed_ = false;
}

// Gives the newest journal first, by the time of last change. Journals that another descriptor
// holds locked are left out; this includes one open in this same program, as flock belongs to each
// separate open.
std::vector<RunJournal::Orphan> RunJournal::FindOrphanJournals(const std::string& directory) {
    std::vector<Orphan> found;
    DIR* listing = ::opendir(directory.c_str());
    if (!listing)
        return found;
    std::vector<std::pair<long long, Orphan>> dated;
    while (const dirent* entry = ::readdir(listing)) {
        if (IsUnfinishedJournal(entry->d_name)) {
            RemoveIfNobodyHolds(JoinPath(directory, entry->d_name));
            continue;
        }
        if (!IsJournalName(entry->d_name))
            continue;
        Orphan orphan;
        orphan.path = JoinPath(directory, entry->d_name);
        // Opened for writing as well, because Adopt cuts the file and goes on writing through this
        // very descriptor.
        orphan.fd = ::open(orphan.path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (orphan.fd < 0)
            continue;
        struct stat st {};
        // A running program holds its journal: that run is its own, not ours to offer.
        if (::fstat(orphan.fd, &st) != 0 || !S_ISREG(st.st_mode) ||
            ::flock(orphan.fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(orphan.fd);
            continue;
        }
        ReadResult bytes = ReadWholeDescriptor(orphan.fd, orphan.path);
        std::optional<JournalContents> contents;
        if (bytes.status == ReadStatus::Ok)
            contents = ParseJournal(bytes.bytes.data(), bytes.bytes.size());
        // The file is removed only if it was read in full and still held no run; after a read
        // error it stays on disk.
        if (!contents) {
            // Not even a run's parameters: nothing to offer, and nobody will ever want it.
            ReleaseOrphan(orphan, bytes.status == ReadStatus::Ok);
            continue;
        }
        orphan.contents = std::move(*contents);
        dated.emplace_back(static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL +
                               st.st_mtim.tv_nsec,
                           std::move(orphan));
    }
    ::closedir(listing);
    std::sort(dated.begin(), dated.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    for (auto& [when, orphan] : dated)
        found.push_back(std::move(orphan));
    return found;
}

// Setting fd to -1 makes a second call harmless, and likewise a call after Adopt has taken the
// descriptor.
void RunJournal::ReleaseOrphan(Orphan& orphan, bool remove) {
    if (orphan.fd < 0)
        return;
    if (remove)
        ::unlink(orphan.path.c_str());
    ::close(orphan.fd);
    orphan.fd = -1;
}

// Goes on with a found journal as this program's own. The descriptor moves over without being
// closed, so the lock is held throughout.
void RunJournal::Adopt(Orphan& orphan) {
    Discard();
    fd_ = orphan.fd;
    orphan.fd = -1;
    path_ = orphan.path;
    wholeBytes_ = orphan.contents.wholeBytes;
    lastParameters_ = orphan.contents.parameters;
    // The torn tail is cut off and the position set to the end, so new records follow the last
    // whole one. If either step fails no writer is made, but fd_ and path_ remain for Discard to
    // remove the file.
    failed_ =
        ::ftruncate(fd_, static_cast<off_t>(wholeBytes_)) != 0 || ::lseek(fd_, 0, SEEK_END) < 0;
    if (!failed_)
        writer_ = std::make_unique<RunJournalWriter>(fd_, path_, wholeBytes_);
}
