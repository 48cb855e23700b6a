// The open and save dialogs over Qt: the type the operator picks comes back as its number in
// the request's list, whatever spacing the program's filter texts have.
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "framework/qt/qt_common_dialogs.h"

namespace {

// Answers the next file dialog: picks the type at `filterRow` (0-based) and types the name.
void AnswerFileDialog(int filterRow, const QString& name) {
    QTimer::singleShot(50, [=] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        dialog->selectNameFilter(dialog->nameFilters().value(filterRow));
        auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
        if (!edit) {
            dialog->reject();
            return;
        }
        edit->setText(name);
        QTest::keyClick(edit, Qt::Key_Return);
    });
}

// The save dialog of "Save as", in a folder of its own.
struct SaveAsDialog {
    SaveAsDialog() {
        // The program's own filter texts, padded with runs of spaces.
        request.filters = {{"Measurement data   (*.fia)", "*.fia"},
                           {"Text file data      (*.txt)", "*.txt"}};
        request.initialDirectory = dir.path().toStdString();
    }
    QTemporaryDir dir;
    QWidget owner;
    QtCommonDialogs dialogs{&owner};
    FileDialogRequest request;
};

TEST(FileDialog, TheChosenTypeComesBackAsItsNumberDespiteRunsOfSpaces) {
    SaveAsDialog saveAs;
    auto& [dir, owner, dialogs, request] = saveAs;
    for (const auto& [row, name, number] :
         {std::tuple{1, "run.txt", 2}, std::tuple{0, "run.fia", 1}}) {
        request.filterIndex = 1;
        AnswerFileDialog(row, name);
        const auto chosen = dialogs.saveFileDialog(request);
        ASSERT_TRUE(chosen.has_value()) << name;
        EXPECT_EQ(chosen->filterIndex, number) << name;
        EXPECT_EQ(chosen->fileName, name);
    }
}

TEST(FileDialog, ANameTypedWithoutExtensionGetsThatOfTheChosenType) {
    SaveAsDialog saveAs;
    auto& [dir, owner, dialogs, request] = saveAs;
    request.defaultExtension = "fia";
    const struct {
        int row;
        const char* typed;
        const char* written;
    } cases[] = {
        {1, "first_export", "first_export.txt"}, // the text type adds its own extension
        {0, "first", "first.fia"},               // the data type adds ".fia"
        {1, "notes.csv", "notes.csv"},           // a typed extension stays
        {0, "run.txt", "run.txt"},
    };
    for (const auto& c : cases) {
        AnswerFileDialog(c.row, c.typed);
        const auto chosen = dialogs.saveFileDialog(request);
        ASSERT_TRUE(chosen.has_value()) << c.typed;
        EXPECT_EQ(chosen->fileName, c.written) << c.typed;
        EXPECT_EQ(chosen->filterIndex, c.row + 1) << c.typed;
    }
}

TEST(PrintDialog, WithoutAPrinterItProposesThePdfFileOfTheRequestInTheCurrentFolder) {
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        GTEST_SKIP() << "a printer is set up: the dialog proposes no file";
    QWidget owner;
    QtCommonDialogs dialogs(&owner);
    for (const auto& [proposed, expected] :
         {std::pair{"first.pdf", "first.pdf"}, std::pair{"", "velmora.pdf"}}) {
        QString offered;
        QTimer::singleShot(50, [&] {
            if (auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
                offered = dialog->printer()->outputFileName();
                dialog->reject();
            }
        });
        PrintRequest request;
        request.proposedFileName = proposed;
        EXPECT_EQ(dialogs.printDialog(request), nullptr);
        EXPECT_EQ(offered, QDir::current().absoluteFilePath(expected));
    }
}

} // namespace
