#pragma once
// The program's own settings, beside the configuration file of the old layout: velmora.ini
// in the folder of quentaro.ini, a plain INI file of "group/key" texts. Everything the
// program has added keeps its choices here, never inside the stored records.

#include <string>

class ProgramSettings {
public:
    virtual ~ProgramSettings() = default;

    // The text kept under the key ("instrument/driver"), or the fallback when there is none.
    virtual std::string value(const std::string& key, const std::string& fallback = {}) const = 0;
    // Keeps the text and writes the file; false, with the file as it was, when it could not
    // be written.
    virtual bool setValue(const std::string& key, const std::string& text) = 0;
    // After a failed setValue: the system's reason ("Permission denied"); empty when none is
    // known.
    virtual std::string problem() const { return {}; }
};
