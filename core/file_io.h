#pragma once
// Whole-file reads and safe whole-file writes for the program's record files.
//
// WriteFileAtomically writes to a temporary file beside the target, flushes it to disk, and
// only then renames it over the target and syncs the directory: a failed write (full disk,
// read-only directory, I/O error) leaves the earlier file whole and is reported, never taken
// for success.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct FileError {
    std::string path;
    std::string reason;  // e.g. "No space left on device"
    // "PATH: REASON", one sentence for a message box or standard error.
    std::string message() const { return path + ": " + reason; }
};

enum class ReadStatus { Ok, Missing, Failed };

struct ReadResult {
    ReadStatus status = ReadStatus::Failed;
    std::vector<std::uint8_t> bytes;
    FileError error;  // set when status is Failed
};

// Reads the whole file, at most maxBytes of it (the rest is not read).
ReadResult ReadWholeFile(const std::string& path, std::size_t maxBytes = SIZE_MAX);

// Replaces path with exactly these bytes, or reports why it could not and changes nothing.
std::optional<FileError> WriteFileAtomically(const std::string& path, const void* data,
                                             std::size_t size);

// path joined to a name: "dir" + "/" + name, with no second separator when dir already ends
// with one (the root directory).
std::string JoinPath(const std::string& dir, const std::string& name);

// The first of "STEM.EXT", "STEM 2.EXT", "STEM 3.EXT", ... that names nothing in the
// directory ("" for the current one): a file written without a question never replaces an
// earlier one.
std::string FreeFileName(const std::string& directory, const std::string& stem,
                         const std::string& extension);

// The process's current directory, or "" when it cannot be found.
std::string CurrentDirectory();

// Makes `directory` the process's current directory, or says why it could not (and the
// current directory stays as it was).
std::optional<FileError> ChangeDirectory(const std::string& directory);

// Bytes an ordinary user may still write on the file system that holds `directory`; nothing
// when that cannot be found out.
std::optional<std::uint64_t> FreeSpace(const std::string& directory);
