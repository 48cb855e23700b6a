/*
 * Finds a compiled-in resource by trying name patterns in turn; text is built from the bytes, and
 * the bytes from the path found, with nothing cached between calls.
 */
#include "framework/qt/resources.h"

#include <QFile>

#include "framework/qt/qt_convert.h"

std::optional<QString> ResourcePath(const std::string& name) {
    const QString n = QString::fromLatin1(name.c_str());
    for (const QString& path : {":/" + n, ":/" + n + ".menu", ":/" + n + ".accel",
                                ":/dialogs/" + n + ".json", ":/icons/" + n + ".png"})
        if (QFile::exists(path))
            return path;
    return std::nullopt;
}

std::optional<QByteArray> ResourceBytes(const std::string& name) {
    const auto path = ResourcePath(name);
    if (!path)
        return std::nullopt;
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

std::string ResourceText(const std::string& name) {
    const auto bytes = ResourceBytes(name);
    // A missing resource and an empty one look alike here; ResourceBytes tells them apart.
    return bytes ? FromQString(QString::fromUtf8(*bytes)) : std::string();
}
