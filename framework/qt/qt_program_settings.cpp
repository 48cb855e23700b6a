#include "framework/qt/qt_program_settings.h"

#include <QFile>
#include <QFileInfo>
#include <QString>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// QSettings says only that its write failed (its own QSaveFile knew why). The same write is
// tried beside the file, a temporary of the file's size and a little more written and synced,
// so that the system gives its reason: a folder that may not be written, a full disk, an I/O
// error. Empty when the try succeeds.
std::string WhyNotWritable(const std::string& path) {
    const std::string folder =
        QFile::encodeName(QFileInfo(QFile::decodeName(path.c_str())).absolutePath()).toStdString();
    std::string temporary = folder + "/.velmora.ini-XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return std::strerror(errno);
    struct stat st {};
    const std::size_t size =
        (::stat(path.c_str(), &st) == 0 ? static_cast<std::size_t>(st.st_size) : 0) + 4096;
    const std::string bytes(size, '\n');
    int error = 0;
    for (std::size_t done = 0; done < size && error == 0;) {
        const ssize_t n = ::write(fd, bytes.data() + done, size - done);
        if (n < 0 && errno != EINTR)
            error = errno;
        else if (n > 0)
            done += static_cast<std::size_t>(n);
    }
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    ::unlink(temporary.c_str());
    return error ? std::strerror(error) : std::string();
}

} // namespace

QtProgramSettings::QtProgramSettings(const std::string& folder)
    : settings_(QString::fromStdString(folder) + "/" + fileName, QSettings::IniFormat) {}

std::string QtProgramSettings::value(const std::string& key, const std::string& fallback) const {
    return settings_.value(QString::fromStdString(key), QString::fromStdString(fallback))
        .toString()
        .toStdString();
}

bool QtProgramSettings::setValue(const std::string& key, const std::string& text) {
    problem_.clear();
    const std::string file = QFile::encodeName(settings_.fileName()).toStdString();
    // A write-protected velmora.ini is not replaced, as no file of the program is (QSettings
    // would rename over it with the folder's right alone, and as root over any file).
    if (::access(file.c_str(), F_OK) == 0 &&
        ::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) != 0) {
        problem_ = std::strerror(errno);
        return false;
    }
    const QString name = QString::fromStdString(key);
    const QVariant before = settings_.value(name);
    settings_.setValue(name, QString::fromStdString(text));
    // QSettings writes through its own temporary file and a rename, so a failed write
    // leaves the old file; the value in memory goes back to match it.
    settings_.sync();
    if (settings_.status() == QSettings::NoError)
        return true;
    // A file QSettings cannot read as settings is not written over (what it holds would be
    // lost); otherwise the system's reason, tried as the write was.
    if (settings_.status() == QSettings::FormatError)
        problem_ = "its text is not in the settings' INI format; it is kept as it is";
    else
        problem_ = WhyNotWritable(file);
    if (problem_.empty())
        problem_ = "it could not be written";
    if (before.isValid())
        settings_.setValue(name, before);
    else
        settings_.remove(name);
    return false;
}
