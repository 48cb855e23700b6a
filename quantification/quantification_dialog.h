#pragma once
// The Quantification window "QUANTIFICATION": the injections of the run with the peaks
// given to the rows of its sample list, the calibration curve drawn with its figures, and
// the samples' results; the response (height or area, above a straight baseline or not) and
// the model chosen; peaks and rows excluded; the sample list edited; the page printed, the
// figures copied to the clipboard, the results saved as CSV and the curve stored for later
// runs ("Save curve...", stored_curve.h). A list that names a stored curve is read off it,
// the run measured as the curve was; a curve file that cannot be used is said in the
// figures, and nothing is read off any curve.
//
// The peaks are found when the window opens and again when the detection changes (above the
// run's tracked baseline, or as the report finds them with its settings); every other change
// recomputes the quantification from them. An uncertain assignment of peaks to rows is
// said above the table with its warnings, and its concentrations stay flagged until the
// operator ticks "Assignment confirmed"; any change of the exclusions or of the list takes
// the confirmation back.

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "framework/dialog.h"
#include "framework/window_host.h"
#include "quantification/injection_assignment.h"
#include "quantification/lists_curve.h"
#include "quantification/measured_peaks.h"
#include "quantification/quantification_page.h"
#include "quantification/quantification_text.h"
#include "quantification/quantify.h"

namespace quantification {

namespace window {
constexpr int responseList = 101;
constexpr int baselineCheck = 102;
constexpr int modelList = 103;
constexpr int samplesButton = 104;
constexpr int assignmentText = 105;
constexpr int detectionList = 106;
constexpr int weightingList = 107;
constexpr int lodList = 108;
constexpr int injectionTable = 110;
constexpr int excludePeakButton = 111;
constexpr int excludeRowButton = 112;
constexpr int confirmCheck = 113;
constexpr int curve = 120;
constexpr int figuresText = 121;
constexpr int resultTable = 130;
constexpr int printButton = 140;
constexpr int copyButton = 141;
constexpr int saveButton = 142;
constexpr int saveCurveButton = 143;
constexpr int closeButton = 1;
} // namespace window

// What the window reads from the program when it opens.
struct QuantificationInputs {
    analysis::PeakInputs peaks; // the run's points with the report's peak settings
    QuantificationPage page;    // caption, run parameters, options and axes for the page
    std::string dataFileName;   // proposes the results file's name; empty before a save
    // The run's injections, when it has them: each row then takes the peak of its own
    // injection window (injection_assignment.h); without them, time order.
    std::optional<std::vector<Injection>> injections;
};

// Where Save results proposes to write the results of the data file `dataFileName`
// ("run1.fia" -> "run1.results.csv"; "results.csv" before a save).
std::string ResultsFileName(const std::string& dataFileName);

class QuantificationDialog : public Dialog {
public:
    // `list` and `settings` are the program's own: the window changes them where the
    // operator does. `listChanged` runs after every change of the list (the program keeps
    // its sidecar file up to date and reports a failure to write it).
    QuantificationDialog(const QuantificationInputs& inputs, SampleList& list,
                         QuantifySettings& settings, WindowHost& windowHost,
                         std::function<void(DialogHost&)> listChanged);

    // Whether a run measures now: a print's trouble is then a note, never a modal box.
    std::function<bool()> measuring;

    std::string templateName() const override { return "QUANTIFICATION"; }
    void setup(DialogHost& host) override;
    void command(DialogHost& host, int id, Notification notification) override;
    void paint(DialogHost& host, int id, DrawContext& dc) override;

    // The quantification of the peaks found, as the window shows it; set up and every change
    // compute it again, and so does this, for a caller that shows no window.
    void Compute();
    const Quantification& result() const { return result_; }
    // The peaks the result's injections point into.
    const std::vector<MeasuredPeak>& peaks() const { return peaks_; }
    // The CSV file the sample list was last loaded from in this window ("" when none).
    const std::string& listLoadedFrom() const { return listLoadedFrom_; }
    // The results CSV as Save results writes it.
    std::string ResultsFileText() const { return ResultsCsv(result_); }

private:
    void FindPeaks();
    void Recompute(DialogHost& host);
    void ToggleExcludedPeak(DialogHost& host);
    void ToggleExcludedRow(DialogHost& host);
    void EditSamples(DialogHost& host);
    void Print(DialogHost& host);
    void SaveResults(DialogHost& host);
    void SaveCurve(DialogHost& host);
    // The stored curve the list names, read again for every computation (a few hundred
    // bytes), so a file replaced beside the run is seen; the run measured as it was.
    void TakeListsCurve();
    const InjectionResult* CurrentLine(DialogHost& host) const;

    QuantificationInputs inputs_;
    SampleList& list_;
    QuantifySettings& settings_;
    WindowHost& windowHost_;
    std::function<void(DialogHost&)> listChanged_;
    std::vector<MeasuredPeak> peaks_;
    std::string peakError_; // the analysis failed ("Calculation error", "No data ...")
    Quantification result_;
    ListsCurve curve_;
    std::string listLoadedFrom_;
};

} // namespace quantification
