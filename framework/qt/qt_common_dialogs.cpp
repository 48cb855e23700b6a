#include "framework/qt/qt_common_dialogs.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <functional>

#include "framework/qt/help_window.h"
#include "framework/qt/message_box.h"
#include "framework/qt/print_service.h"
#include "framework/qt/qt_convert.h"
#include "framework/qt/qt_print_job.h"

namespace {

// Paths are handed over in the file system's own encoding, so that any file can be opened.
QString FromPath(const std::string& path) {
    return QFile::decodeName(path.c_str());
}
std::string ToPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// "Data files (*.fia)" with the pattern "*.fia" as Qt writes a name filter; a description
// that does not name its pattern gets it appended.
QString NameFilter(const FileFilter& f) {
    const QString description = ToQString(f.description);
    QString patterns = ToQString(f.pattern).replace(';', ' ');
    if (description.contains("(" + patterns + ")"))
        return description;
    return description + " (" + patterns + ")";
}

// The extension a file type's pattern names ("*.txt" gives "txt"); the default one for a
// pattern that names none ("*", "*.*") or several.
QString DefaultSuffix(const FileFilter& f, const std::string& fallback) {
    const QString pattern = ToQString(f.pattern);
    static const QRegularExpression single("^\\*\\.([A-Za-z0-9_]+)$");
    const auto match = single.match(pattern);
    return match.hasMatch() ? match.captured(1) : ToQString(fallback);
}

// The file dialog, with a last look at the chosen type when the name is confirmed: the
// type may be chosen after the name is typed.
class FileDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;
    std::function<void()> beforeAccept;
    void accept() override {
        if (beforeAccept)
            beforeAccept();
        QFileDialog::accept();
    }
};

void SetSwatch(QPushButton* button, const QColor& color) {
    QPixmap swatch(40, 14);
    swatch.fill(color);
    button->setIcon(QIcon(swatch));
    button->setIconSize(swatch.size());
}

} // namespace

std::optional<FileDialogResult> QtCommonDialogs::openFileDialog(const FileDialogRequest& r) {
    return fileDialog(r, false);
}

std::optional<FileDialogResult> QtCommonDialogs::saveFileDialog(const FileDialogRequest& r) {
    return fileDialog(r, true);
}

std::optional<FileDialogResult> QtCommonDialogs::fileDialog(const FileDialogRequest& request,
                                                            bool save) {
    FileDialog dialog(owner_, ToQString(request.caption), FromPath(request.initialDirectory));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    QStringList filters;
    for (const FileFilter& f : request.filters)
        filters << NameFilter(f);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // The dialog keeps its filters with runs of spaces made single ("Text file data
        // (*.txt)"), so they are chosen and found again in its own spelling.
        filters = dialog.nameFilters();
        const int index = std::clamp(request.filterIndex, 1, int(filters.size())) - 1;
        dialog.selectNameFilter(filters[index]);
    }
    if (save) {
        // A name typed without an extension gets that of the chosen type, so a text export
        // becomes "NAME.txt" and never a data file's name.
        // It runs when the name is confirmed, after this block has ended: it takes only what
        // outlives the dialog.
        dialog.beforeAccept = [&dialog, &filters, &request] {
            const int row = std::max(0, int(filters.indexOf(dialog.selectedNameFilter())));
            dialog.setDefaultSuffix(
                row < int(request.filters.size())
                    ? DefaultSuffix(request.filters[row], request.defaultExtension)
                    : ToQString(request.defaultExtension));
        };
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    if (!request.fileName.empty())
        dialog.selectFile(FromPath(request.fileName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const QFileInfo chosen(dialog.selectedFiles().front());
    FileDialogResult result;
    result.path = ToPath(chosen.absoluteFilePath());
    result.directory = ToPath(chosen.absolutePath());
    result.fileName = ToPath(chosen.fileName());
    result.filterIndex = std::max(1, int(filters.indexOf(dialog.selectedNameFilter())) + 1);
    QDir::setCurrent(chosen.absolutePath());
    return result;
}

std::optional<Color> QtCommonDialogs::chooseColor(Color initial,
                                                  std::array<Color, 16>& customColors) {
    for (int i = 0; i < 16; ++i)
        QColorDialog::setCustomColor(i, ToQColor(customColors[i]));
    QColorDialog dialog(ToQColor(initial), owner_);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // The operator's custom colours are kept only when the choice is confirmed.
    for (int i = 0; i < 16; ++i)
        customColors[i] = FromQColor(QColorDialog::customColor(i));
    return FromQColor(dialog.selectedColor());
}

std::optional<FontChoice> QtCommonDialogs::chooseFont(const FontChoice& initial) {
    QFont font(ToQString(initial.font.face));
    font.setPointSize(initial.font.height > 0 ? initial.font.height : 10);
    font.setWeight(static_cast<QFont::Weight>(std::clamp(initial.font.weight, 100, 900)));
    font.setItalic(initial.font.italic);
    font.setUnderline(initial.font.underline);
    font.setStrikeOut(initial.font.strikeOut);

    // Qt's font dialog has no colour; it is embedded here with a colour choice beside it.
    QDialog dialog(owner_);
    dialog.setWindowTitle(QObject::tr("Font"));
    auto* fonts = new QFontDialog(font, &dialog);
    fonts->setWindowFlags(Qt::Widget);
    fonts->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    QColor color = ToQColor(initial.color);
    auto* colorButton = new QPushButton(QObject::tr("&Colour..."), &dialog);
    SetSwatch(colorButton, color);
    QObject::connect(colorButton, &QPushButton::clicked, &dialog, [&] {
        const QColor chosen = QColorDialog::getColor(color, &dialog, QObject::tr("Colour"),
                                                     QColorDialog::DontUseNativeDialog);
        if (chosen.isValid()) {
            color = chosen;
            SetSwatch(colorButton, color);
        }
    });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addWidget(colorButton);
    row->addStretch();
    row->addWidget(buttons);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(fonts);
    layout->addLayout(row);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QFont chosen = fonts->currentFont();
    FontChoice result;
    result.font.face = FromQString(chosen.family());
    result.font.height = chosen.pointSize() > 0 ? chosen.pointSize() : initial.font.height;
    result.font.weight = chosen.weight();
    result.font.italic = chosen.italic();
    result.font.underline = chosen.underline();
    result.font.strikeOut = chosen.strikeOut();
    result.color = FromQColor(color);
    return result;
}

std::unique_ptr<PrintJob> QtCommonDialogs::printDialog(PrintRequest& request) {
    if (!request.outputFile.empty())
        return QtPrintJob::pdf(request.outputFile);
    // Qt's print dialog asks the service for its printers without a bound: a hung service
    // would freeze the window (and a run) for a minute and more.
    if (print_service::Probe() == print_service::ServiceAnswer::Silent)
        return std::make_unique<QtPrintJob>(std::string(print_service::silentService));
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    const bool noPrinters = QPrinterInfo::availablePrinterNames().isEmpty();
    QAbstractPrintDialog::PrintDialogOptions options;
    if (request.allowSelection)
        options |= QAbstractPrintDialog::PrintSelection;
    if (noPrinters) {
        // Without a printer the dialog offers what there is: a PDF file.
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setFullPage(true); // margins from the sheet's edges, as in QtPrintJob::pdf
        const QString proposal = request.proposedFileName.empty()
                                     ? QStringLiteral("velmora.pdf")
                                     : FromPath(request.proposedFileName);
        printer->setOutputFileName(QDir::current().absoluteFilePath(proposal));
        options |= QAbstractPrintDialog::PrintToFile;
    }
    printer->setCopyCount(std::max(1, request.copies));
    // The printer and paper of the last print, while that printer is still there.
    if (!noPrinters &&
        QPrinterInfo::availablePrinterNames().contains(ToQString(request.printerName))) {
        printer->setPrinterName(ToQString(request.printerName));
        printer->setPageOrientation(request.landscape ? QPageLayout::Landscape
                                                      : QPageLayout::Portrait);
        if (request.paperWidthMm > 0 && request.paperHeightMm > 0)
            printer->setPageSize(QPageSize(QSizeF(request.paperWidthMm, request.paperHeightMm),
                                           QPageSize::Millimeter));
    }
    QPrintDialog dialog(printer.get(), owner_);
    dialog.setOptions(options);
    if (request.selectionRange && request.allowSelection)
        dialog.setPrintRange(QAbstractPrintDialog::Selection);
    if (dialog.exec() != QDialog::Accepted)
        return nullptr;
    request.selectionRange = dialog.printRange() == QAbstractPrintDialog::Selection;
    request.copies = printer->copyCount();
    if (!noPrinters) {
        request.printerName = FromQString(printer->printerName());
        request.landscape = printer->pageLayout().orientation() == QPageLayout::Landscape;
        const QSizeF paper = printer->pageLayout().pageSize().size(QPageSize::Millimeter);
        request.paperWidthMm = paper.width();
        request.paperHeightMm = paper.height();
    }
    auto job = std::make_unique<QtPrintJob>(std::move(printer));
    // A stopped queue would hold the page and a rejecting one refuse it: the operator hears
    // of it now and may still keep the page back.
    const std::string warning = PrinterStateWarning(job->deviceName(), job->printerState());
    if (!warning.empty() && RunMessageBox(owner_, warning, "Print", MessageIcon::Question,
                                          MessageButtons::YesNo) != IDYES)
        return nullptr;
    return job;
}

std::unique_ptr<PrintJob> QtCommonDialogs::defaultPrinter(const PrintRequest& request) {
    if (!request.outputFile.empty())
        return QtPrintJob::pdf(request.outputFile);
    // As for the dialog: a service that does not answer is known before Qt asks it; the
    // report then goes where it goes without a printer.
    if (print_service::Probe() == print_service::ServiceAnswer::Silent)
        return std::make_unique<QtPrintJob>(std::string(print_service::silentService));
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return std::make_unique<QtPrintJob>(print_service::NoDefaultPrinterReason(
            !QPrinterInfo::availablePrinterNames().isEmpty()));
    auto printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    printer->setCopyCount(std::max(1, request.copies));
    return std::make_unique<QtPrintJob>(std::move(printer));
}

QString QtCommonDialogs::helpIndexPage(const std::string& helpFile) {
    const QString name = ToQString(helpFile).toUpper();
    if (name == "QUENTARO.HLP")
        return ":/help/index.html";
    if (name == "NORBCAL.HLP")
        return ":/help/calibration.html";
    return {};
}

void QtCommonDialogs::showHelpIndex(const std::string& helpFile) {
    const QString page = helpIndexPage(helpFile);
    HelpWindow::show(page.isEmpty() ? ":/help/" + ToQString(helpFile) : page, owner_);
}

void QtCommonDialogs::showHelpPage(const std::string& page) {
    HelpWindow::show(":/help/" + ToQString(page), owner_);
}

void QtCommonDialogs::closeHelp() {
    HelpWindow::closeAll();
}
