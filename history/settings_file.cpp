/*
 * Looks up one key in an INI file by reading the file and scanning it line by line, with nothing
 * kept between calls, so each call sees the file as it stands then. IniValue follows the group
 * headers as it goes, compares names through Trimmed and hands the first match to Unquoted.
 */
#include "history/settings_file.h"

#include <string_view>

#include "core/file_io.h"

namespace history {

namespace {

std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    // Dropping '\r' as well lets a file with CRLF line ends give the same values as one with LF.
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// A value as QSettings writes it: quoted parts lose their quotes, escapes their backslash.
std::string Unquoted(std::string_view value) {
    std::string out;
    bool quoted = false;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '"') {
            quoted = !quoted;
        } else if (c == '\\' && i + 1 < value.size()) {
            // Takes the character after the backslash along, so an escaped quote is kept as a
            // quote instead of being dropped as a delimiter.
            const char next = value[++i];
            out.push_back(next == 'n' ? '\n' : next == 't' ? '\t' : next);
        } else {
            out.push_back(c);
        }
    }
    return out;
}

} // namespace

std::optional<std::string> IniValue(const std::string& path, const std::string& key) {
    // Only the first slash splits: "history/server" is server in [history], "a/b/c" is b/c in [a],
    // and a key without a slash belongs to General.
    const std::size_t slash = key.find('/');
    const std::string group = slash == std::string::npos ? "General" : key.substr(0, slash);
    const std::string name = slash == std::string::npos ? key : key.substr(slash + 1);
    const ReadResult read = ReadWholeFile(path, 1 << 20);
    if (read.status != ReadStatus::Ok)
        return std::nullopt;
    const std::string_view text(reinterpret_cast<const char*>(read.bytes.data()),
                                read.bytes.size());
    // Lines before the first group header count as General.
    std::string current = "General";
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = Trimmed(text.substr(start, end - start));
        start = end + 1;
        if (line.empty() || line.front() == ';' || line.front() == '#')
            continue;
        if (line.front() == '[' && line.back() == ']') {
            current = std::string(line.substr(1, line.size() - 2));
            continue;
        }
        const std::size_t eq = line.find('=');
        if (eq != std::string_view::npos && current == group && Trimmed(line.substr(0, eq)) == name)
            return Unquoted(Trimmed(line.substr(eq + 1)));
    }
    return std::nullopt;
}

} // namespace history
