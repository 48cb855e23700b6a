#pragma once
// The standard dialogs over Qt: Qt's own file, colour, font and print dialogs (never the
// desktop's native ones, so they look and behave the same everywhere, tests included), print
// jobs over QPrinter, and the help pages in a help window.
//
// The file dialogs make the chosen folder the current directory, as the old ones did: the
// program addresses its files by bare name in the current directory.

#include <QWidget>

#include "framework/common_dialogs.h"

class QtCommonDialogs : public CommonDialogs {
public:
    explicit QtCommonDialogs(QWidget* owner) : owner_(owner) {}
    ~QtCommonDialogs() override = default;

    std::optional<FileDialogResult> openFileDialog(const FileDialogRequest& request) override;
    std::optional<FileDialogResult> saveFileDialog(const FileDialogRequest& request) override;
    std::optional<Color> chooseColor(Color initial, std::array<Color, 16>& customColors) override;
    std::optional<FontChoice> chooseFont(const FontChoice& initial) override;
    // With request.outputFile set no dialog is shown: the job prints into that PDF file.
    std::unique_ptr<PrintJob> printDialog(PrintRequest& request) override;
    std::unique_ptr<PrintJob> defaultPrinter(const PrintRequest& request) override;
    // "QUENTARO.HLP" opens :/help/index.html, "NORBCAL.HLP" :/help/calibration.html, in the
    // program's help window (framework/qt/help_window.h), which stays open beside it.
    void showHelpIndex(const std::string& helpFile) override;
    // A page of :/help/ in the same window.
    void showHelpPage(const std::string& page) override;

    // Closes the help window (the main window does so when it is destroyed; a dialog going
    // leaves it open).
    static void closeHelp();

    // The page a help file opens at.
    static QString helpIndexPage(const std::string& helpFile);

private:
    std::optional<FileDialogResult> fileDialog(const FileDialogRequest& request, bool save);

    QWidget* owner_;
};
