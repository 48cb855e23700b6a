/*
 * Measures a run's peaks, matches them to the sample list's rows and shows the figures, tables and
 * calibration curve in a window. Peaks are found at construction and again when the detection or a
 * stored curve's settings call for it. A change in the window is written to the settings or the
 * list, then goes through Recompute, which calls Compute and refills the controls from the new
 * result. The result points into the measured peaks, so finding peaks again must be followed by a
 * new computation before the result is read.
 */
#include "quantification/quantification_dialog.h"

#include <algorithm>

#include "core/csv.h"
#include "core/file_io.h"
#include "framework/common_dialogs.h"
#include "printing/report_printer.h"
#include "quantification/curve_drawing.h"
#include "quantification/lists_curve.h"
#include "quantification/quantification_view.h"
#include "quantification/sample_list_dialog.h"

namespace quantification {

namespace {

constexpr const char* caption = "Quantification";

// Adds a plain "s" except for exactly one: 0 gives "0 peaks", 1 gives "1 peak", 2 gives "2 peaks".
// Only words with a regular plural fit.
std::string Count(std::size_t n, const std::string& what) {
    return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
}

// The base is added to each index, so zero-based indices can be shown counting from one: {0, 2}
// with base 1 gives "1, 3". No indices give an empty string.
std::string Joined(const std::vector<std::size_t>& indices, std::size_t base) {
    std::string out;
    for (std::size_t i : indices)
        out += (out.empty() ? "" : ", ") + std::to_string(i + base);
    return out;
}

} // namespace

// The peaks are found here and not in setup, so Compute and ResultsFileText also work on a dialog
// that is never shown. In that use listChanged is empty, which is why it is tested before each
// call.
QuantificationDialog::QuantificationDialog(const QuantificationInputs& inputs, SampleList& list,
                                           QuantifySettings& settings, WindowHost& windowHost,
                                           std::function<void(DialogHost&)> listChanged)
    : inputs_(inputs), list_(list), settings_(settings), windowHost_(windowHost),
      listChanged_(std::move(listChanged)) {
    FindPeaks();
}

// Rebuilds peaks_ and peakError_ together, so an error never stands beside peaks of an earlier
// measurement. The measured pointers in result_ refer to elements of peaks_ and are stale after
// this until Compute runs. Excluded peaks are zero-based indices: with 5 peaks found, 0 to 4 stay
// and 5 and above are dropped; with none found, all are dropped.
void QuantificationDialog::FindPeaks() {
    peaks_.clear();
    peakError_.clear();
    if (inputs_.peaks.points.empty())
        peakError_ = analysis::noDataText;
    else
        MeasurePeaks(inputs_.peaks, settings_.detection, peaks_, peakError_);
    // Exclusions of peaks that this run does not have are left over from another one.
    std::erase_if(settings_.excludedPeaks, [&](std::size_t i) { return i >= peaks_.size(); });
}

// Selections are set by casting the enum value to a list position, and command casts the position
// back, so the entries must be added in the order of the enum's values. The lists are cleared
// first, so that entries do not pile up if setup runs again.
void QuantificationDialog::setup(DialogHost& host) {
    host.clearList(window::responseList);
    host.addListItem(window::responseList, "Peak height");
    host.addListItem(window::responseList, "Peak area");
    host.setListSelection(window::responseList, settings_.by == ResponseKind::area ? 1 : 0);
    host.setChecked(window::baselineCheck, settings_.aboveBaseline);
    host.clearList(window::modelList);
    for (Model m : {Model::linear, Model::origin, Model::quadratic})
        host.addListItem(window::modelList, ModelTitle(m));
    host.setListSelection(window::modelList, static_cast<int>(settings_.model));
    host.clearList(window::weightingList);
    for (Weighting w : {Weighting::none, Weighting::inverseX, Weighting::inverseX2})
        host.addListItem(window::weightingList, WeightingTitle(w));
    host.setListSelection(window::weightingList, static_cast<int>(settings_.weighting));
    host.clearList(window::lodList);
    host.addListItem(window::lodList, "s(y/x)");
    host.addListItem(window::lodList, "Blanks");
    host.setListSelection(window::lodList, static_cast<int>(settings_.lodMethod));
    host.clearList(window::detectionList);
    for (Detection d : {Detection::baseline, Detection::report})
        host.addListItem(window::detectionList, DetectionTitle(d));
    host.setListSelection(window::detectionList, static_cast<int>(settings_.detection));
    Recompute(host);
}

// The curve is asked for at every computation, so a list that now names another curve, or none,
// takes effect at once. MeasureRunAsCurve puts the curve's settings into settings_ and the peak
// inputs; when it returns true the peaks in hand were found differently and must be found again.
void QuantificationDialog::TakeListsCurve() {
    curve_ = ReadListsCurve(list_, inputs_.dataFileName);
    if (curve_.curve && MeasureRunAsCurve(settings_, inputs_.peaks, *curve_.curve))
        FindPeaks();
}

// "run.dat" gives "run.results.csv". For a name with no dot at all the search returns npos and
// substr keeps the whole name, so "run" gives "run.results.csv" too.
std::string ResultsFileName(const std::string& dataFileName) {
    return dataFileName.empty()
               ? "results.csv"
               : dataFileName.substr(0, dataFileName.find_last_of('.')) + ".results.csv";
}

// Needs no DialogHost, so results can be had without a window. The curve must come first, since
// taking it can change both settings_ and peaks_, which the quantification then reads. A null
// injections pointer means that the peaks go to the rows in time order.
void QuantificationDialog::Compute() {
    TakeListsCurve();
    result_ = QuantifyWithListsCurve(peaks_, list_, settings_,
                                     inputs_.injections ? &*inputs_.injections : nullptr, curve_);
}

void QuantificationDialog::Recompute(DialogHost& host) {
    Compute();
    // Measured as the stored curve was: the choices show its settings and stay as they are.
    const bool stored = curve_.curve.has_value();
    // The computation above may have replaced settings_ with the curve's, so the controls are
    // brought in line with what was really used.
    if (stored) {
        host.setListSelection(window::responseList, settings_.by == ResponseKind::area ? 1 : 0);
        host.setChecked(window::baselineCheck, settings_.aboveBaseline);
        host.setListSelection(window::modelList, static_cast<int>(settings_.model));
        host.setListSelection(window::weightingList, static_cast<int>(settings_.weighting));
        host.setListSelection(window::detectionList, static_cast<int>(settings_.detection));
    }
    // Set on each pass, so the choices come back to life once the list no longer gives a stored
    // curve. The lodList is left out and stays usable with a stored curve.
    for (int id : {window::responseList, window::baselineCheck, window::modelList,
                   window::weightingList, window::detectionList})
        host.enable(id, !stored);
    const AxisRange& time = inputs_.page.timeAxis;
    const AxisRange& current = inputs_.page.currentAxis;
    // The headings carry units that can change between computations, with the list's unit or with
    // height against area, so they are set again along with the rows.
    host.setTableColumns(window::injectionTable, InjectionHeadings(time, current, list_.unit));
    host.setTableRows(window::injectionTable, InjectionRows(result_, time, current));
    host.setTableColumns(window::resultTable,
                         ResultHeadings(list_.unit, ResponseUnitOf(settings_.by, current).text));
    host.setTableRows(window::resultTable, ResultRows(result_, current));
    std::string figures;
    for (const std::string& line : CalibrationLines(result_, current))
        figures += line + "\r\n";
    host.setText(window::figuresText, Utf8ToLatin1(figures));
    // How the peaks met the rows, said plainly.
    std::string assignment;
    // The first case that applies wins: a measuring error hides the rest, then a missing sample
    // list, and only then is the matching of peaks and rows described.
    if (!peakError_.empty())
        assignment = "No peaks: " + peakError_ + ".";
    else if (list_.rows.empty())
        assignment =
            Count(peaks_.size(), "peak") + " and no sample list: make one with Sample list.";
    else {
        // Replicate injections: each injection gives its row one reading.
        const bool replicated =
            std::any_of(result_.injections.begin(), result_.injections.end(),
                        [](const InjectionResult& l) { return l.replicates > 1; });
        // With 6 peaks, 3 rows and 6 injections, some of them replicates, this reads "6 peaks, 3
        // rows injected 6 times, each injection its own window's peak, a reading of its row."
        // Without injections it is just "6 peaks, 3 rows."
        assignment =
            Count(peaks_.size(), "peak") + ", " + Count(list_.rows.size(), "row") +
            (!inputs_.injections ? "."
             : replicated        ? " injected " + Count(inputs_.injections->size(), "time") +
                                ", each injection its own window's peak, a reading of its row."
                          : ", each row its own injection's peak.");
        if (!result_.unassignedPeaks.empty())
            assignment += " Peaks without a row: " + Joined(result_.unassignedPeaks, 1) + ".";
        if (!result_.rowsWithoutPeak.empty())
            assignment += " Rows without a peak: " + Joined(result_.rowsWithoutPeak, 1) + ".";
        if (!result_.uncertainRows.empty())
            assignment += " Rows with more than one peak: " + Joined(result_.uncertainRows, 1) +
                          (settings_.assignmentConfirmed ? "." : " (UNCERTAIN).");
        if (!result_.movedRows.empty())
            assignment += " Rows that took another peak: " + Joined(result_.movedRows, 1) + ".";
        if (result_.assignmentUncertain)
            assignment += settings_.assignmentConfirmed
                              ? " Assignment confirmed by the operator."
                              : " UNCERTAIN: check it, then tick Assignment confirmed.";
    }
    host.setText(window::assignmentText, Utf8ToLatin1(assignment));
    // Doubt about the whole assignment or about single rows is enough to offer the confirmation.
    // With neither, the box is shown unticked and disabled, even if settings_ still holds a
    // confirmation.
    const bool uncertain = result_.assignmentUncertain || !result_.uncertainRows.empty();
    host.enable(window::confirmCheck, uncertain);
    host.setChecked(window::confirmCheck, uncertain && settings_.assignmentConfirmed);
    // The curve is drawn from result_ in paint, so it would go on showing the previous result
    // without this.
    host.repaint(window::curve);
}

// Relies on the table having one line for each entry of result_.injections, in the same order.
// Gives nullptr when no line is selected or the line is past the end. The pointer is good only
// until the next Compute, which replaces result_.
const InjectionResult* QuantificationDialog::CurrentLine(DialogHost& host) const {
    const int row = host.tableCurrentRow(window::injectionTable);
    if (row < 0 || static_cast<std::size_t>(row) >= result_.injections.size())
        return nullptr;
    return &result_.injections[static_cast<std::size_t>(row)];
}

void QuantificationDialog::ToggleExcludedPeak(DialogHost& host) {
    const InjectionResult* line = CurrentLine(host);
    if (!line || !line->peak)
        return;
    const std::size_t peak = *line->peak;
    // erase returns how many entries it removed. Zero means the peak was not excluded, so it is
    // inserted; a second press finds it and takes it out again.
    if (!settings_.excludedPeaks.erase(peak))
        settings_.excludedPeaks.insert(peak);
    // The confirmation was given for the assignment as it stood, and an exclusion can shift which
    // peak goes to which row, so it has to be given again.
    settings_.assignmentConfirmed = false;
    Recompute(host);
}

// Unlike an excluded peak, which is kept in the settings, an excluded row is part of the sample
// list itself. That is why listChanged_ is called here and not in ToggleExcludedPeak.
void QuantificationDialog::ToggleExcludedRow(DialogHost& host) {
    const InjectionResult* line = CurrentLine(host);
    if (!line || !line->row)
        return;
    SampleRow& row = list_.rows[*line->row];
    row.excluded = !row.excluded;
    settings_.assignmentConfirmed = false;
    if (listChanged_)
        listChanged_(host);
    Recompute(host);
}

// The editor gets the folder of the data file: "data/run.dat" gives "data", "run.dat" gives ".",
// and data without a file give an empty string. Unless it is closed with OK, neither the list nor
// its source is taken over and nothing is recomputed.
void QuantificationDialog::EditSamples(DialogHost& host) {
    const std::string& data = inputs_.dataFileName;
    const auto slash = data.find_last_of('/');
    SampleListDialog dialog(list_, data.empty()                 ? std::string()
                                   : slash == std::string::npos ? std::string(".")
                                                                : data.substr(0, slash));
    if (windowHost_.runDialog(dialog) != IDOK)
        return;
    list_ = dialog.list();
    // An edit without loading a file leaves the earlier source in place. ShowQuantification reads
    // it once the window has closed.
    if (!dialog.loadedFrom().empty())
        listLoadedFrom_ = dialog.loadedFrom();
    settings_.assignmentConfirmed = false;
    if (listChanged_)
        listChanged_(host);
    Recompute(host);
}

// Works on a copy of the page, so the pointer to result_ is not left behind in inputs_.
void QuantificationDialog::Print(DialogHost&) {
    QuantificationPage page = inputs_.page;
    page.result = &result_;
    printing::WindowPrinterHost printers(windowHost_, measuring);
    PrintQuantification(printers, page);
}

void QuantificationDialog::SaveResults(DialogHost& host) {
    FileDialogRequest request;
    request.caption = "Save results";
    request.filters = {{"Results (*.csv)", "*.csv"}};
    request.defaultExtension = "csv";
    request.fileName = ResultsFileName(inputs_.dataFileName);
    const auto chosen = host.common().saveFileDialog(request);
    if (!chosen)
        return;
    const std::string text = ResultsFileText();
    if (const auto failed = WriteFileAtomically(chosen->path, text.data(), text.size()))
        host.messageBox(failed->message() + ".", caption, MessageIcon::Stop, MessageButtons::Ok);
}

// The curve is built before a file name is asked for, so the operator does not choose a file only
// to learn that there is no curve to put in it.
void QuantificationDialog::SaveCurve(DialogHost& host) {
    std::string error;
    const auto curve = CurveOf(result_, inputs_.dataFileName, error);
    if (!curve) {
        host.messageBox("No curve to save: " + error + ".", caption, MessageIcon::Stop,
                        MessageButtons::Ok);
        return;
    }
    FileDialogRequest request;
    request.caption = "Save curve";
    request.filters = {{"Calibration curves (*.curve.json)", "*.curve.json"}};
    request.defaultExtension = "json";
    const std::string& data = inputs_.dataFileName;
    request.fileName = data.empty() ? "calibration.curve.json" : CurveFileName(data);
    const auto chosen = host.common().saveFileDialog(request);
    if (!chosen)
        return;
    if (const auto failed = SaveStoredCurve(chosen->path, *curve))
        host.messageBox(failed->message() + ".", caption, MessageIcon::Stop, MessageButtons::Ok);
}

// List selections are dealt with first and return, whatever their notification; what is left must
// be a click to go further. Handlers change settings_ or list_ first and call Recompute last,
// since it reads both.
void QuantificationDialog::command(DialogHost& host, int id, Notification notification) {
    switch (id) {
    case window::responseList:
        if (notification == Notification::SelectionChanged) {
            // Only position 1 means area; any other value, including no selection, falls back to
            // height.
            settings_.by = host.listSelection(id) == 1 ? ResponseKind::area : ResponseKind::height;
            Recompute(host);
        }
        return;
    case window::detectionList:
        if (notification == Notification::SelectionChanged) {
            const auto d = host.listSelection(id) == 1 ? Detection::report : Detection::baseline;
            // Choosing the entry already selected must not cost the operator the exclusions and
            // the confirmation, so nothing happens then.
            if (d != settings_.detection) {
                // Other peaks: exclusions made among the old ones mean nothing for them.
                settings_.detection = d;
                settings_.excludedPeaks.clear();
                settings_.assignmentConfirmed = false;
                FindPeaks();
                Recompute(host);
            }
        }
        return;
    case window::modelList:
        if (notification == Notification::SelectionChanged) {
            const int model = host.listSelection(id);
            // A position outside the three entries, such as a negative one for no selection,
            // leaves the model as it was and never becomes an invalid enum value.
            if (model >= 0 && model <= 2)
                settings_.model = static_cast<Model>(model);
            Recompute(host);
        }
        return;
    case window::lodList:
        if (notification == Notification::SelectionChanged) {
            const int method = host.listSelection(id);
            if (method >= 0 && method <= 1)
                settings_.lodMethod = static_cast<LodMethod>(method);
            Recompute(host);
        }
        return;
    case window::weightingList:
        if (notification == Notification::SelectionChanged) {
            const int weighting = host.listSelection(id);
            if (weighting >= 0 && weighting <= 2)
                settings_.weighting = static_cast<Weighting>(weighting);
            Recompute(host);
        }
        return;
    default:
        break;
    }
    if (notification != Notification::Clicked)
        return;
    switch (id) {
    case window::baselineCheck:
        // No new search for peaks is needed: each measured peak carries its height and area both
        // as they are and above the baseline, and the computation picks between them.
        settings_.aboveBaseline = host.isChecked(id);
        Recompute(host);
        break;
    case window::confirmCheck:
        settings_.assignmentConfirmed = host.isChecked(id);
        Recompute(host);
        break;
    case window::samplesButton:
        EditSamples(host);
        break;
    case window::excludePeakButton:
        ToggleExcludedPeak(host);
        break;
    case window::excludeRowButton:
        ToggleExcludedRow(host);
        break;
    case window::printButton:
        Print(host);
        break;
    case window::copyButton:
        host.setClipboardText(
            ClipboardText(result_, inputs_.page.timeAxis, inputs_.page.currentAxis));
        break;
    case window::saveButton:
        SaveResults(host);
        break;
    case window::saveCurveButton:
        SaveCurve(host);
        break;
    default:
        Dialog::command(host, id, notification);
        break;
    }
}

// Draws the last computed result and computes nothing itself. The white fill covers the whole
// control, and the curve keeps a margin of 4 on each side: a control of 300 by 200 is drawn from
// (4, 4) to (296, 196).
void QuantificationDialog::paint(DialogHost&, int id, DrawContext& dc) {
    if (id != window::curve)
        return;
    const Size size = dc.deviceSize();
    dc.fillRect({0, 0, size.width, size.height}, {255, 255, 255});
    FontSpec font;
    font.face = "Liberation Sans";
    font.height = 12;
    DrawCalibrationCurve(dc, {4, 4, size.width - 4, size.height - 4}, result_,
                         inputs_.page.currentAxis, font);
}

} // namespace quantification
