/*
 * Syncs a setting to disk as soon as it is set; if that fails, the old value stands in memory and
 * the reason is kept.
 */
#pragma once
// ProgramSettings over QSettings in INI format: FOLDER/velmora.ini.

#include "framework/program_settings.h"

#include <QSettings>

class QtProgramSettings final : public ProgramSettings {
public:
    static constexpr const char* fileName = "velmora.ini";

    explicit QtProgramSettings(const std::string& folder);

    std::string value(const std::string& key, const std::string& fallback = {}) const override;
    bool setValue(const std::string& key, const std::string& text) override;
    std::string problem() const override { return problem_; }
    std::string path() const { return settings_.fileName().toStdString(); }

private:
    QSettings settings_;
    // Cleared as each setValue starts, so it is empty after a success.
    std::string problem_;
};
