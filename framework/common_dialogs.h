#pragma once
// The system's standard dialogs and services: open and save file, colour, font, print,
// help, as the program's code asks for them.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/draw_context.h"
#include "framework/geometry.h"
#include "framework/print_job.h"

struct FileFilter {
    std::string description; // "Data files (*.fia)"
    std::string pattern;     // "*.fia"
};

struct FileDialogRequest {
    std::string caption;
    std::vector<FileFilter> filters;
    int filterIndex = 1;          // 1-based, as the program stores it
    std::string initialDirectory; // empty: the current directory
    std::string fileName;         // proposed name
    bool confirmOverwrite = true; // save dialog: ask before replacing a file
    // Save dialog: the extension (without its point) given to a name typed without one,
    // before the replace question is asked. When the selected file type's pattern names an
    // extension of its own ("*.txt"), that one is given instead, so a name typed for the
    // text type never becomes a data file's name. Empty: names stay as typed.
    std::string defaultExtension;
};

struct FileDialogResult {
    std::string path;      // full path
    std::string directory; // its folder
    std::string fileName;  // name without folder
    int filterIndex = 1;   // 1-based
};

struct FontChoice {
    FontSpec font; // height in points here
    Color color;
};

class CommonDialogs {
public:
    virtual ~CommonDialogs() = default;

    virtual std::optional<FileDialogResult> openFileDialog(const FileDialogRequest& request) = 0;
    virtual std::optional<FileDialogResult> saveFileDialog(const FileDialogRequest& request) = 0;
    // customColors is read and written back (the operator may change them).
    virtual std::optional<Color> chooseColor(Color initial,
                                             std::array<Color, 16>& customColors) = 0;
    virtual std::optional<FontChoice> chooseFont(const FontChoice& initial) = 0;
    // The print dialog; nullptr when the operator cancels, also when told after the dialog
    // that the chosen printer is stopped or refuses jobs. `request` is read and updated.
    virtual std::unique_ptr<PrintJob> printDialog(PrintRequest& request) = 0;
    // The default printer without a dialog (or the PDF file of request.outputFile).
    virtual std::unique_ptr<PrintJob> defaultPrinter(const PrintRequest& request) = 0;
    // Opens a help file at its index: "QUENTARO.HLP" (the program), "NORBCAL.HLP"
    // (calibration).
    virtual void showHelpIndex(const std::string& helpFile) = 0;
    // Opens the help at the page of one dialog ("report.html", "calibration.html#current"),
    // in front of the one asking and usable while a modal dialog asks.
    virtual void showHelpPage(const std::string& page) = 0;
};
