#pragma once
// The configuration file quentaro.ini: exactly one ConfigRecord of 8056 bytes, no header.
//
// Loading never uses a file in part: a missing file gives the defaults silently; a file that
// cannot be read, or is shorter than one record, gives the defaults and a message. Bytes
// after the first record are ignored.
//
// Method indexes that break the invariants (lastMethod above 9, currentMethod above
// lastMethod) are repaired on loading, and the operator is told: lastMethod above 9 becomes
// 9 (all ten stored methods are then in use), and a currentMethod above lastMethod becomes 0,
// the method that always exists. The rest of the file is used as stored. The program never
// writes such indexes: a write repairs them the same way first.
//
// Writing goes to a temporary file beside the target that replaces it only when complete,
// so a failed write leaves the earlier file whole; it is reported, never taken for success.

#include <cstdint>
#include <optional>
#include <string>

#include "core/record_file.h"
#include "settings/records.h"

inline constexpr const char* configFileName = "quentaro.ini";

struct ConfigLoad {
    LoadStatus status = LoadStatus::Missing;
    ConfigRecord image;         // the file's first record as stored, or the defaults
    ParameterRecord parameters; // working copy of image.methods[image.currentMethod]
    OptionsRecord options;      // working copy of image.options
    // For the operator: why the defaults are used, or how the method indexes were repaired.
    // Empty when there is nothing to say.
    std::string message;
    std::string reason; // when Failed, the bare reason ("Permission denied")
};

// The start-up state without a file: the default ConfigRecord and its working copies.
ConfigLoad DefaultConfigLoad();

// The load from a file's contents; `path` names the file in the message.
ConfigLoad ConfigFromBytes(const std::uint8_t* data, std::size_t size, const std::string& path);

// Loads the file at path (any name).
ConfigLoad LoadConfigPath(const std::string& path);

// Loads quentaro.ini in the given directory (the start directory).
ConfigLoad LoadConfigFile(const std::string& directory);

// Puts the method indexes back inside the ten methods; true when they had to be changed.
bool RepairMethodIndexes(ConfigRecord& image);

// "Config write": the working parameters become methods[currentMethod], the working options
// become options, and the record is written to quentaro.ini in startDirectory. The image
// changes only when the write succeeded. Gives the message for the operator on failure.
std::optional<std::string> WriteConfigFile(const std::string& startDirectory, ConfigRecord& image,
                                           const ParameterRecord& parameters,
                                           const OptionsRecord& options);

// The record "Config write" would store now: the image with the working records in place.
ConfigRecord ConfigRecordToWrite(const ConfigRecord& image, const ParameterRecord& parameters,
                                 const OptionsRecord& options);

// True when `record` holds a change the operator made since `kept` (the configuration as the
// program started with it, or as "Config write" last wrote it): they differ byte for byte.
// The date and time of the chosen method (a run's stamp) and the file dialogs' last folder
// are not compared, nor, unless `compareChosenParameters`, the chosen method's parameters at
// all (they were taken from a data file or a method, not typed in). A file that could not be
// read at the start is no change: the program started with the defaults, and `kept` holds them.
bool ConfigDiffers(const ConfigRecord& kept, const ConfigRecord& record,
                   bool compareChosenParameters = true);

// Writes the record as it is (indexes repaired) to path.
std::optional<std::string> WriteConfigPath(const std::string& path, const ConfigRecord& image);
