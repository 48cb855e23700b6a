#include "core/sidecar_file.h"

std::string SidecarFileName(const std::string& dataFileName, std::string_view suffix) {
    const auto slash = dataFileName.find_last_of('/');
    const auto dot = dataFileName.find_last_of('.');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    // A leading dot starts a hidden name, not an extension.
    const bool hasExtension = dot != std::string::npos && dot > nameStart;
    return (hasExtension ? dataFileName.substr(0, dot) : dataFileName) + std::string(suffix);
}
