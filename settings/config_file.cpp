#include "settings/config_file.h"

#include <cstring>
#include <type_traits>

#include "core/file_io.h"

// The record is read and written as its bytes: every field is a byte array, so the struct is
// the file's layout (its size and offsets are pinned in records.h).
static_assert(std::is_trivially_copyable_v<ConfigRecord>);
static_assert(alignof(ConfigRecord) == 1);

namespace {

std::string readFailure(const std::string& path, const std::string& reason) {
    return "The configuration file " + path + " could not be read: " + reason +
           ". The default settings are used.";
}

ConfigLoad workingCopiesOf(const ConfigRecord& image, LoadStatus status) {
    ConfigLoad load;
    load.status = status;
    load.image = image;
    load.parameters = image.methods[image.currentMethod];
    load.options = image.options;
    return load;
}

} // namespace

bool RepairMethodIndexes(ConfigRecord& image) {
    bool repaired = false;
    if (image.lastMethod > ConfigRecord::methodCount - 1) {
        image.lastMethod = ConfigRecord::methodCount - 1;
        repaired = true;
    }
    if (image.currentMethod > image.lastMethod) {
        image.currentMethod = 0;
        repaired = true;
    }
    return repaired;
}

ConfigLoad DefaultConfigLoad() {
    return workingCopiesOf(DefaultConfigRecord(), LoadStatus::Missing);
}

ConfigLoad ConfigFromBytes(const std::uint8_t* data, std::size_t size, const std::string& path) {
    if (size < sizeof(ConfigRecord)) {
        ConfigLoad load = DefaultConfigLoad();
        load.status = LoadStatus::Failed;
        load.reason = ShortRecordReason(size, sizeof(ConfigRecord));
        load.message = readFailure(path, load.reason);
        return load;
    }
    ConfigRecord image;
    std::memcpy(&image, data, sizeof image);
    const unsigned storedLast = image.lastMethod;
    const unsigned storedCurrent = image.currentMethod;
    const bool repaired = RepairMethodIndexes(image);
    ConfigLoad load = workingCopiesOf(image, LoadStatus::Loaded);
    if (repaired) {
        // The operator knows methods by number: method number = lastMethod - index.
        load.message = "The configuration file " + path + " holds invalid method indexes (last " +
                       std::to_string(storedLast) + ", chosen " + std::to_string(storedCurrent) +
                       "): " + std::to_string(image.lastMethod + 1) +
                       " methods are used and method " +
                       std::to_string(image.lastMethod - image.currentMethod) + " is chosen.";
    }
    return load;
}

ConfigLoad LoadConfigPath(const std::string& path) {
    const RecordRead read = ReadFirstRecord(path, sizeof(ConfigRecord));
    if (read.status == LoadStatus::Missing)
        return DefaultConfigLoad();
    if (read.status == LoadStatus::Failed) {
        ConfigLoad load = DefaultConfigLoad();
        load.status = LoadStatus::Failed;
        load.reason = read.reason;
        load.message = readFailure(path, read.reason);
        return load;
    }
    return ConfigFromBytes(read.bytes.data(), read.bytes.size(), path);
}

ConfigLoad LoadConfigFile(const std::string& directory) {
    return LoadConfigPath(JoinPath(directory, configFileName));
}

std::optional<std::string> WriteConfigPath(const std::string& path, const ConfigRecord& image) {
    ConfigRecord record = image;
    RepairMethodIndexes(record);
    if (const auto error = WriteFileAtomically(path, &record, sizeof record))
        return "The configuration file " + path + " could not be written: " + error->reason + ".";
    return std::nullopt;
}

ConfigRecord ConfigRecordToWrite(const ConfigRecord& image, const ParameterRecord& parameters,
                                 const OptionsRecord& options) {
    ConfigRecord record = image;
    RepairMethodIndexes(record);
    record.methods[record.currentMethod] = parameters;
    record.options = options;
    return record;
}

bool ConfigDiffers(const ConfigRecord& kept, const ConfigRecord& record,
                   bool compareChosenParameters) {
    const ConfigRecord& stored = kept;
    // A run stamps its date and time into the working parameters, and the file dialogs keep
    // the folder they were last in: neither is a setting the operator made, so neither alone
    // is anything to ask about at exit.
    ConfigRecord compared = record;
    compared.options.lastDirectory = stored.options.lastDirectory;
    if (const std::size_t m = compared.currentMethod; m < ConfigRecord::methodCount) {
        if (compareChosenParameters) {
            compared.methods[m].dateText = stored.methods[m].dateText;
            compared.methods[m].timeText = stored.methods[m].timeText;
        } else {
            compared.methods[m] = stored.methods[m];
        }
    }
    return std::memcmp(&stored, &compared, sizeof compared) != 0;
}

std::optional<std::string> WriteConfigFile(const std::string& startDirectory, ConfigRecord& image,
                                           const ParameterRecord& parameters,
                                           const OptionsRecord& options) {
    // Built in a copy: a failed write leaves the image as it was, like the file.
    const ConfigRecord record = ConfigRecordToWrite(image, parameters, options);
    if (auto error = WriteConfigPath(JoinPath(startDirectory, configFileName), record))
        return error;
    image = record;
    return std::nullopt;
}
