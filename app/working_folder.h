#pragma once
// The folder the program works in, where it reads and writes quentaro.ini and norb.cal:
// the current directory, or the folder of "--working-folder DIR" on the command line ("~"
// at its start meaning the home folder), made when it is missing. The desktop entry and
// scripts/run both start the program with "--working-folder ~/Velmora", so a calibration
// made one way is there the other way too.
#include <optional>
#include <string>
#include <vector>

#include "core/file_io.h"

inline constexpr const char* workingFolderOption = "--working-folder";

struct WorkingFolderChoice {
    std::optional<std::string> folder; // none: stay in the current directory
    std::string error;                 // a command line the program does not take
};

// From the program's arguments after its name (the window system's own already taken off).
WorkingFolderChoice WorkingFolderFromArguments(const std::vector<std::string>& args,
                                               const std::string& home);

// Makes the folder (and the folders above it) when missing, and makes it current.
std::optional<FileError> EnterWorkingFolder(const std::string& folder);
