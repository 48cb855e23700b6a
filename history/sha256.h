#pragma once
// SHA-256 through OpenSSL's message digests: of a data file's bytes (a run is known by its
// bytes, wherever the file is moved) and of the history's records and audit events.

#include <optional>
#include <string>
#include <string_view>

#include "core/file_io.h"

namespace history {

// The digest of the bytes as 64 lowercase hexadecimal digits.
std::string Sha256Hex(std::string_view bytes);

// The digest of a whole file, or the reason it could not be read.
std::optional<std::string> FileSha256(const std::string& path, FileError& error);

} // namespace history
