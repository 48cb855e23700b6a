#include "analysis/report_dialog.h"

#include "core/units.h"
#include "printing/report_printout.h"

namespace analysis {

bool ReadReportSetting(std::string_view text, Real6& value) {
    Real6 number;
    if (!ReadNumber(text.substr(0, settingFieldLength), number) || !(number.value() > 0))
        return false;
    value = number;
    return true;
}

std::string ReportCaption(const Document& document) {
    if (document.noFileName())
        return programTitle;
    return std::string(programTitle) + " - [" + document.documentName().str() + "]";
}

ReportDialog::ReportDialog(WindowHost& window, Settings& settings, const Document& document)
    : window_(window), s_(settings), d_(document), peakWidth_(settings.options().peakWidth),
      cutOffLevel_(settings.options().cutOffLevel),
      // A damaged options record may hold any number; the analysis counts all but 981 as
      // the maximum value, and the buttons and the printed method line say the same.
      method_(settings.options().peakHeightMethod.get() == calculatedMethod ? calculatedMethod
                                                                            : maximumValueMethod),
      timeAxis_(settings.timeAxis()), currentAxis_(settings.currentAxis()) {}

void ReportDialog::setup(DialogHost& host) {
    host.setText(report::widthField, FormatTableNumber(peakWidth_.value(), 1));
    host.setText(report::cutOffField, FormatTableNumber(cutOffLevel_.value(), 0));
    host.setChecked(report::maximumButton, method_ == maximumValueMethod);
    host.setChecked(report::calculatedButton, method_ == calculatedMethod);
    Remake(host);
}

void ReportDialog::SetMethod(DialogHost& host, std::uint16_t method) {
    // The buttons do not check themselves: the dialog checks the one it chose.
    method_ = method;
    host.setChecked(report::maximumButton, method == maximumValueMethod);
    host.setChecked(report::calculatedButton, method == calculatedMethod);
}

void ReportDialog::Remake(DialogHost& host) {
    PeakInputs in;
    in.points = d_.points().points();
    in.currentShift = s_.parameters().currentShift;
    in.timeRange = timeAxis_;
    in.currentRange = currentAxis_;
    in.peakWidth = peakWidth_;
    in.cutOffLevel = cutOffLevel_;
    in.method = method_;
    // A full run takes a noticeable moment on a slow machine: the hourglass says so.
    window_.setWaitCursor(true);
    const std::string table = AnalysePeaks(in);
    window_.setWaitCursor(false);
    host.setText(report::resultField, table);
}

void ReportDialog::Print(DialogHost& host) {
    printing::ReportPage page;
    page.caption = ReportCaption(d_);
    page.parameters = s_.parameters();
    page.method = method_;
    page.table = host.text(report::resultField); // as the operator may have edited it
    page.options = s_.options();
    printing::WindowPrinterHost printers(window_, measuring);
    printing_ = true;
    printing::PrintReport(printers, page);
    printing_ = false;
}

void ReportDialog::command(DialogHost& host, int id, Notification notification) {
    switch (id) {
    case report::widthField:
        // Every notification of a field, focus changes included, takes its text when it is
        // a positive number; the table waits for Remake.
        ReadReportSetting(host.text(id), peakWidth_);
        return;
    case report::cutOffField:
        ReadReportSetting(host.text(id), cutOffLevel_);
        return;
    default:
        break;
    }
    if (notification != Notification::Clicked || printing_)
        return;
    switch (id) {
    case report::maximumButton:
        SetMethod(host, maximumValueMethod);
        break;
    case report::calculatedButton:
        SetMethod(host, calculatedMethod);
        break;
    case report::remakeButton:
        Remake(host);
        break;
    case report::printButton:
        Print(host);
        break;
    case report::helpButton:
        host.common().showHelpPage("report.html");
        break;
    case report::closeButton: {
        s_.SetPeakSettings(peakWidth_, cutOffLevel_, static_cast<std::int16_t>(method_));
        host.end(IDOK);
        break;
    }
    case IDCANCEL:
        // Escape and the close box: the working options keep their values.
        host.end(IDCANCEL);
        break;
    default:
        break;
    }
}

} // namespace analysis

namespace analysis {

void ShowReport(WindowHost& host, Settings& settings, const Document& document, Redrawer& graph,
                std::function<bool()> measuring) {
    ReportDialog dialog(host, settings, document);
    dialog.measuring = std::move(measuring);
    host.runDialog(dialog);
    graph.Redraw();
}

} // namespace analysis
