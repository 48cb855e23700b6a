#pragma once
// The name a sequence's run is saved under when it reports at its end: a pattern of text and
// the tokens {date} (the run's date, YYYY-MM-DD), {time} (its start, HHMMSS) and {list} (the
// sample list's file name without folder and extension, "sequence" when the list has no
// file); any other text stays as typed. The name is checked before any path is made of it,
// and a name already in use in the data folder takes "-2", "-3"... so no file is overwritten.

#include <optional>
#include <string>
#include <string_view>

namespace sequence {

inline constexpr const char* defaultNamePattern = "{date}-{time}-{list}";

// What the tokens stand for.
struct NameParts {
    std::string date; // "2027-01-04"
    std::string time; // "101500"
    std::string list; // "river"
};

// From the run's date and time as the program stamps them ("2027.01.04", "9:05:30") and the
// path of the file the sample list came from ("" when none).
NameParts PartsOf(const std::string& dateText, const std::string& timeText,
                  const std::string& listFile);

// The pattern with its tokens replaced; nothing is checked here.
std::string ExpandNamePattern(std::string_view pattern, const NameParts& parts);

// Why `name` (without ".fia") cannot name a data file in the data folder, in a sentence;
// none when it can: not empty, no folder separator, no "..", no control character, and
// short enough for a data file's name with its ".fia".
std::optional<std::string> UnsafeNameProblem(const std::string& name);

// `base`, or the first of "base-2", "base-3"... of which no file the save and the report
// write (the data file and the files beside it) exists in `folder`; none when "base-99" is
// taken too.
std::optional<std::string> FreeRunName(const std::string& folder, const std::string& base);

} // namespace sequence
