#include "sequence/run_name.h"

#include <array>
#include <charconv>
#include <filesystem>
#include <system_error>

namespace sequence {

namespace {

// The figures of `text` split at any character that is not a digit: "2027.01.04" -> 2027, 1,
// 4; false when there are not exactly `N` of them.
template <std::size_t N> bool Figures(const std::string& text, std::array<int, N>& out) {
    std::size_t found = 0;
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        if (*p < '0' || *p > '9') {
            ++p;
            continue;
        }
        int value = 0;
        const auto [next, error] = std::from_chars(p, end, value);
        if (error != std::errc() || found == N)
            return false;
        out[found++] = value;
        p = next;
    }
    return found == N;
}

std::string Padded(int value, int width) {
    std::string digits = std::to_string(value);
    if (static_cast<int>(digits.size()) < width)
        digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
    return digits;
}

// The data file's name and those the save and the report write beside it.
constexpr std::array<const char*, 6> writtenSuffixes{".fia",         ".injections.csv",
                                                     ".samples.csv", ".quantification.json",
                                                     ".results.csv", ".quantification.pdf"};

bool AnyExists(const std::filesystem::path& folder, const std::string& name) {
    for (const char* suffix : writtenSuffixes) {
        std::error_code error;
        // A dangling link is a name in use as well: a write through it would go elsewhere. A
        // folder that cannot be looked into cannot be written either: the save says why.
        const auto status = std::filesystem::symlink_status(folder / (name + suffix), error);
        if (!error && status.type() != std::filesystem::file_type::not_found)
            return true;
    }
    return false;
}

} // namespace

NameParts PartsOf(const std::string& dateText, const std::string& timeText,
                  const std::string& listFile) {
    NameParts parts;
    std::array<int, 3> d{};
    parts.date = Figures(dateText, d)
                     ? Padded(d[0], 4) + "-" + Padded(d[1], 2) + "-" + Padded(d[2], 2)
                     : "nodate";
    std::array<int, 3> t{};
    parts.time =
        Figures(timeText, t) ? Padded(t[0], 2) + Padded(t[1], 2) + Padded(t[2], 2) : "notime";
    std::string name = listFile.substr(listFile.find_last_of("/\\") + 1);
    // A list kept beside a data file is named after it: "monday.samples.csv" gives "monday".
    constexpr std::string_view sidecar = ".samples.csv";
    if (name.size() > sidecar.size() && name.ends_with(sidecar))
        name.resize(name.size() - sidecar.size());
    else if (const auto dot = name.find_last_of('.'); dot != std::string::npos && dot > 0)
        name.resize(dot);
    parts.list = name.empty() ? "sequence" : name;
    return parts;
}

std::string ExpandNamePattern(std::string_view pattern, const NameParts& parts) {
    const std::pair<std::string_view, const std::string*> tokens[] = {
        {"{date}", &parts.date}, {"{time}", &parts.time}, {"{list}", &parts.list}};
    std::string out;
    std::size_t k = 0;
    while (k < pattern.size()) {
        bool replaced = false;
        for (const auto& [token, value] : tokens)
            if (pattern.substr(k).starts_with(token)) {
                out += *value;
                k += token.size();
                replaced = true;
                break;
            }
        if (!replaced)
            out += pattern[k++];
    }
    return out;
}

std::optional<std::string> UnsafeNameProblem(const std::string& name) {
    if (name.empty())
        return "The name pattern gives an empty name.";
    if (name.find_first_of("/\\") != std::string::npos)
        return "The name \"" + name +
               "\" holds a folder separator: the run is saved in the "
               "data folder, under a plain name.";
    if (name.find("..") != std::string::npos)
        return "The name \"" + name + "\" holds \"..\", which could lead out of the data folder.";
    for (const char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return "The name pattern gives a name with a control character.";
    // A data file's name holds 79 characters at most, its ".fia" and the "-2"... included.
    constexpr std::size_t longest = 79 - 4 - 3;
    if (name.size() > longest)
        return "The name \"" + name + "\" is longer than the " + std::to_string(longest) +
               " characters a run's name may have.";
    return std::nullopt;
}

std::optional<std::string> FreeRunName(const std::string& folder, const std::string& base) {
    const std::filesystem::path dir(folder.empty() ? "." : folder);
    if (!AnyExists(dir, base))
        return base;
    for (int k = 2; k < 100; ++k) {
        const std::string name = base + "-" + std::to_string(k);
        if (!AnyExists(dir, name))
            return name;
    }
    return std::nullopt;
}

} // namespace sequence
