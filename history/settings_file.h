#pragma once
// One text of velmora.ini, read without Qt for velmora-tool: the program writes the file
// through QSettings (INI format: "[group]" lines, "key=value", a value with spaces at its ends
// or a separator in double quotes with backslash escapes).

#include <optional>
#include <string>

namespace history {

// The value of "group/key" ("history/server") in the INI file; nullopt when the file or the
// key is not there.
std::optional<std::string> IniValue(const std::string& path, const std::string& key);

} // namespace history
