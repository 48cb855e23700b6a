#include "history/sha256.h"

#include <openssl/evp.h>

#include <memory>
#include <stdexcept>

namespace history {

std::string Sha256Hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // EVP_Digest fails only when the library cannot allocate its context: nothing to record
    // without a digest, so the caller's write fails loudly instead.
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 is not available");
    static const char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(2 * length);
    for (unsigned int i = 0; i < length; ++i) {
        out.push_back(hex[digest[i] >> 4]);
        out.push_back(hex[digest[i] & 15]);
    }
    return out;
}

std::optional<std::string> FileSha256(const std::string& path, FileError& error) {
    const ReadResult read = ReadWholeFile(path);
    if (read.status != ReadStatus::Ok) {
        error = read.status == ReadStatus::Missing ? FileError{path, "No such file or directory"}
                                                   : read.error;
        return std::nullopt;
    }
    return Sha256Hex({reinterpret_cast<const char*>(read.bytes.data()), read.bytes.size()});
}

} // namespace history
