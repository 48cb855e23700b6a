#pragma once
// Whole-file reads and safe whole-file writes for every file the program and its tools write.
//
// WriteFileAtomically writes to a temporary file beside the target, flushes it to disk, and
// only then renames it over the target and syncs the directory: a failed write (full disk,
// read-only directory, I/O error, a failed sync or close) leaves the earlier file whole, is
// reported with the file's name and the reason, and is never taken for success.
//
// A file the writer may not write itself (write-protected, or on a read-only file system) is
// not replaced, although the folder would allow the rename: the write fails with the file's
// name and the reason ("Permission denied").
//
// Replacing a file keeps what the user made of it: its mode (a new file follows the umask),
// and a symbolic link stays a link, the file it names is the one replaced. The temporary
// name is short and of fixed length, ".vm-HASH-RANDOM", so any name the file system accepts
// can be saved; it is hidden, so file dialogs never offer it. While a save is under way its
// temporary file is locked (flock); a temporary of the same target that nobody holds is
// what an interrupted save left behind, and the next save of that file removes it.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct FileError {
    std::string path;
    std::string reason; // e.g. "No space left on device"
    // "PATH: REASON", one sentence for a message box or standard error.
    std::string message() const { return path + ": " + reason; }
};

enum class ReadStatus { Ok, Missing, Failed };

struct ReadResult {
    ReadStatus status = ReadStatus::Failed;
    std::vector<std::uint8_t> bytes;
    FileError error; // set when status is Failed
};

// Reads the whole file, at most maxBytes of it (the rest is not read). Only regular files
// are read: a directory, a FIFO or a device is refused without waiting on it.
ReadResult ReadWholeFile(const std::string& path, std::size_t maxBytes = SIZE_MAX);

// Reads an open descriptor (standard input, a pipe) to its end, at most maxBytes; `name` is
// what an error calls it.
ReadResult ReadWholeDescriptor(int fd, const std::string& name, std::size_t maxBytes = SIZE_MAX);

// The reason given for a path that exists but is no regular file ("is a directory").
std::string NotRegularReason(unsigned mode);

// Replaces path with exactly these bytes, or reports why it could not and changes nothing.
std::optional<FileError> WriteFileAtomically(const std::string& path, const void* data,
                                             std::size_t size);

// Removes what interrupted saves of `path` left beside it (temporaries no save holds).
void RemoveStaleTemporaries(const std::string& path);

// The temporary-name prefix of `path`'s saves, ".vm-HASH-", without its folder.
std::string TemporaryPrefix(const std::string& path);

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
