#pragma once
// The program's resources by the names it has always used. They are compiled in from
// resources/ (":/..."). A name is looked up in this order, the first file that exists wins:
//
//   1. ":/NAME"               a path given whole ("help/index.html", "MENU_1.menu")
//   2. ":/NAME.menu"          menus        ("MENU_1")
//   3. ":/NAME.accel"         accelerators ("MAIN_ACCEL")
//   4. ":/dialogs/NAME.json"  dialog templates ("TIME_AXIS")
//   5. ":/icons/NAME.png"     icons ("ICON_1")

#include <QByteArray>
#include <QString>
#include <optional>
#include <string>

// The resource's path, or nullopt when there is none by that name.
std::optional<QString> ResourcePath(const std::string& name);

// The resource's bytes as stored (UTF-8 for the text resources); nullopt when missing.
std::optional<QByteArray> ResourceBytes(const std::string& name);

// A text resource in the program's single-byte encoding (Latin-1), empty when missing.
std::string ResourceText(const std::string& name);
