#include "framework/qt/qt_program_settings.h"

#include <QString>

QtProgramSettings::QtProgramSettings(const std::string& folder)
    : settings_(QString::fromStdString(folder) + "/" + fileName, QSettings::IniFormat) {}

std::string QtProgramSettings::value(const std::string& key, const std::string& fallback) const {
    return settings_.value(QString::fromStdString(key), QString::fromStdString(fallback))
        .toString()
        .toStdString();
}

bool QtProgramSettings::setValue(const std::string& key, const std::string& text) {
    const QString name = QString::fromStdString(key);
    const QVariant before = settings_.value(name);
    settings_.setValue(name, QString::fromStdString(text));
    // QSettings writes through its own temporary file and a rename, so a failed write
    // leaves the old file; the value in memory goes back to match it.
    settings_.sync();
    if (settings_.status() == QSettings::NoError)
        return true;
    if (before.isValid())
        settings_.setValue(name, before);
    else
        settings_.remove(name);
    return false;
}
