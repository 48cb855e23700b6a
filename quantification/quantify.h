#pragma once
// From peaks to concentrations: the peaks of a run are given to the rows of its sample list
// in time order, the standards' responses make the calibration curve, and each sample's
// replicates are read back off it.
//
// Assignment. Peaks and rows are paired in time order, the first peak that is not excluded
// with the first row, and so on. An excluded peak (an air bubble) takes no row; an excluded
// row (a failed injection) takes no peak, and neither counts in the calculation. Peaks
// beyond the last row are listed as unassigned, rows beyond the last peak are marked as
// having none: nothing is shifted to make the counts agree.
//
// Never a silent shift. When the peaks and the rows that count differ in number, or the
// exclusions give a row another peak than it would have without them, the assignment is
// uncertain: the result carries a warning naming the rows concerned, and every concentration
// read off the curve is flagged "assignment uncertain" until the operator confirms the
// assignment (QuantifySettings::assignmentConfirmed).
//
// Standards and blanks (a blank is a standard of concentration zero, the calibration blank)
// make the curve; every standard is read back off it with its residual in percent. Rows of
// the same name are replicates: their responses (and, for samples, their concentrations)
// give mean, SD and RSD %. A sample whose mean lies below the LOQ is marked "below LOQ",
// one above the highest standard "above the highest standard".
//
// Standard addition. A sample with rows of type addition (its name, the concentration
// added) is not read off the curve: its own rows (added zero) and its additions make its own
// line, whose x-intercept is its concentration (standard_addition.h); it needs no standards.
// Check standards are read off the curve but never make it: one whose mean reads beyond
// QuantifySettings::checkTolerancePercent flags every sample "check standard out of
// tolerance" (additions_and_checks.h). A stored curve (stored_curve.h) stands in for the
// list's standards.
//
// One computation serves the window, its printout and velmora-tool quantify.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "quantification/acceptance.h"
#include "quantification/concentration_interval.h"
#include "quantification/detection_limits.h"
#include "quantification/measured_peaks.h"
#include "quantification/regression.h"
#include "quantification/sample_list.h"
#include "quantification/standard_addition.h"

namespace quantification {

struct StoredCurve;

enum class ResponseKind { height, area };
const char* ResponseKindName(ResponseKind kind); // "height", "area"

struct QuantifySettings {
    Detection detection = Detection::baseline;
    // The peak settings the peaks were found with: the width (both detections), the report's
    // cut-off level and height method. None: the program's working options, taken when the
    // window opens; the sidecar keeps them with the run.
    std::optional<double> peakWidth;     // seconds
    std::optional<double> cutOffLevel;   // percent
    std::optional<std::uint16_t> method; // 980 maximum value, 981 calculated
    ResponseKind by = ResponseKind::height;
    // Above the straight baseline under each peak (on by default: a background current and
    // its drift would otherwise stay in every response); off, as the report gives them.
    bool aboveBaseline = true;
    Model model = Model::linear;
    Weighting weighting = Weighting::none;
    // LOD and LOQ from the curve's s(y/x) (default) or from at least three blank readings.
    LodMethod lodMethod = LodMethod::residual;
    std::set<std::size_t> excludedPeaks; // indices into the peak list (0 the first)
    // The operator has seen an uncertain assignment and vouches for it.
    bool assignmentConfirmed = false;
    AcceptanceCriteria criteria;
    // How far a check standard may read from its known concentration (velmora.ini,
    // "quantification/check_tolerance_percent").
    double checkTolerancePercent = 10;
};

double Response(const MeasuredPeak& peak, const QuantifySettings& settings);

// Which row each peak goes to. rowOfPeak[i] is the row of peak i, none for an excluded or
// unassigned peak; peakOfRow[r] the peak of row r, none for an excluded row or one beyond
// the last peak.
struct Assignment {
    std::vector<std::optional<std::size_t>> rowOfPeak;
    std::vector<std::optional<std::size_t>> peakOfRow;
    std::vector<std::size_t> unassignedPeaks; // not excluded, but beyond the last row
};
Assignment AssignPeaks(std::size_t peakCount, const std::vector<bool>& rowExcluded,
                       const std::set<std::size_t>& excludedPeaks);

// Flags, as the window, the printout and the files show them.
inline constexpr const char* belowLoqFlag = "below LOQ";
inline constexpr const char* aboveRangeFlag = "above the highest standard";
inline constexpr const char* noPeakFlag = "no peak";
inline constexpr const char* noRowFlag = "no row";
inline constexpr const char* excludedFlag = "excluded";
inline constexpr const char* offCurveFlag = "not on the curve";
inline constexpr const char* uncertainFlag = "assignment uncertain";
inline constexpr const char* belowLodFlag = "below LOD";
inline constexpr const char* negativeFlag = "negative";
inline constexpr const char* steepBaselineFlag = "steep baseline"; // OnSteepBaseline
inline constexpr const char* checkFlag = "check standard out of tolerance";
// By injection: one of a row's replicate injections gave no peak, so its figures rest on the
// others alone.
inline constexpr const char* replicateWithoutPeakFlag = "a replicate without a peak";

// Adds one flag to a cell's flags ("below LOQ; assignment uncertain").
void AddFlag(std::string& flags, std::string_view flag);

// One line of the injection table: a row with its peak, a row without one, or a peak
// without a row (excluded or unassigned), in time order.
struct InjectionResult {
    std::optional<std::size_t> peak;        // index into the peaks
    std::optional<std::size_t> row;         // index into the sample list
    const MeasuredPeak* measured = nullptr; // the peak's figures, when there is a peak
    double response = 0;
    std::string name;
    std::optional<SampleType> type;
    std::optional<double> concentration;   // known, for standards and blanks
    std::optional<double> found;           // read off the curve
    std::optional<double> residualPercent; // standards: (found - known) / known
    // Samples: s_x0 and the 95 % interval of this one reading (m = 1).
    std::optional<ConcentrationInterval> interval;
    bool excluded = false;
    std::string flag;
    // When the run's injections gave the peaks: the moment this row was injected, seconds;
    // which of its row's injections this line is (0 the first) and how many the row had.
    std::optional<double> injected;
    std::optional<std::size_t> replicate;
    std::size_t replicates = 0;
    // By injection: this injection's window held more than one peak.
    bool ownPeakUncertain = false;
};

// One group of replicates (rows of one name), in the order their names first appear.
struct ReplicateResult {
    std::string name;
    SampleType type = SampleType::sample;
    std::optional<double> concentration; // known, for standards and blanks
    ReplicateFigures response;
    ReplicateFigures found; // samples: their concentrations; n = 0 without a curve
    // Samples: s_x0 and the 95 % interval of the mean of their m readings, read at their
    // mean response; by standard addition the standard error and interval of the
    // x-intercept.
    std::optional<ConcentrationInterval> interval;
    // A sample with additions: its own line (found.mean its concentration, found.n the
    // readings on the line, response the figures of the sample alone).
    std::optional<StandardAdditionResult> addition;
    // A check standard: (found mean - known) / known.
    std::optional<double> deviationPercent;
    std::string flag;
};

enum class PeaksBy { order, injection };
const char* PeaksByName(PeaksBy by); // "order", "injection"

struct Quantification {
    QuantifySettings settings;
    std::string unit;
    CalibrationFit fit;
    // How the fit's LOD and LOQ were found: the setting's method, or s(y/x) when the list
    // has fewer than three blank readings (a warning says so).
    LodMethod lodMethod = LodMethod::residual;
    std::size_t blankReadings = 0; // with lodMethod blanks
    std::vector<InjectionResult> injections;
    std::vector<ReplicateResult> standards; // standards, blanks and check standards
    std::vector<ReplicateResult> samples;
    std::vector<std::size_t> unassignedPeaks;
    std::vector<std::size_t> rowsWithoutPeak;
    // Rows that the exclusions gave another peak than they would have without them.
    std::vector<std::size_t> movedRows;
    // The assignment is uncertain (counts differ or rows moved), confirmed or not.
    bool assignmentUncertain = false;
    // The rows whose own peak is uncertain when the rest is not (by injection: a second peak
    // in one of the row's windows); the readings of those windows are flagged as the whole
    // list's would be (InjectionResult::ownPeakUncertain).
    std::vector<std::size_t> uncertainRows;
    // How the peaks were given to the rows: in time order, or by the run's injections.
    PeaksBy peaksBy = PeaksBy::order;
    // Sentences for the operator: the window, the printout, the files and stderr show them.
    std::vector<std::string> warnings;
    // The curve meets the acceptance criteria; otherwise one sentence per criterion failed.
    bool accepted = false;
    std::vector<std::string> rejections;
    // The curve came from a stored one: its file, and why it was not accepted when stored.
    std::string curveSource;
    std::vector<std::string> curveRejections;
    // The standards the stored curve was fitted to, in the run it was measured in
    // (`curveRun`), as its file keeps them: drawn beside this run's readings. Empty while
    // no stored curve is read.
    std::vector<CalibrationPoint> curveStandards;
    std::string curveRun;
    // A check standard read off the curve beyond the tolerance: every sample read off it
    // is flagged checkFlag, and a warning says which check and by how much.
    bool checkOutOfTolerance = false;
};

// Adds `flag` to every sample reading and sample read off the curve (not those off their
// own line of additions).
void FlagReadOffCurve(Quantification& q, std::string_view flag);

// `peaks` must outlive the result (its injections point into it). With `curve` (stored from
// another run, kept in the file `curveFile`) the samples are read off it in place of a
// curve from the list's standards, measured as it was (MeasureAsCurve); a `curveFile`
// without a `curve` is one that could not be read, and gives no curve at all.
Quantification Quantify(std::span<const MeasuredPeak> peaks, const SampleList& list,
                        const QuantifySettings& settings, const StoredCurve* curve = nullptr,
                        const std::string& curveFile = {});

// The parts both ways of giving peaks to rows share. StartQuantification takes the settings
// (measured as a stored curve was, when there is one) and the unit, RowList names rows as
// warnings do ("5 (A), 6 (B)"), RowLine is a row's line without its peak, QuantifyLines
// computes from q.injections on (the curve, the stored one or the list's, the readings, their
// flags, the replicates and lines of additions, the acceptance and the check standards).
Quantification StartQuantification(const SampleList& list, const QuantifySettings& given,
                                   const StoredCurve* curve, const std::string& curveFile);
std::string RowList(const std::vector<std::size_t>& rows, const SampleList& list);
InjectionResult RowLine(const SampleList& list, std::size_t row);
void QuantifyLines(Quantification& q, const SampleList& list, const StoredCurve* curve,
                   const std::string& curveFile);

// What a table of peaks shows beside each peak: the name of its row and its concentration
// (the known one for a standard or blank, the one found for a sample); empty and none for a
// peak without a row.
struct PeakLabel {
    std::string name;
    std::optional<SampleType> type;
    std::optional<double> concentration;
    bool excluded = false;
    std::string flag; // the injection table's flag ("excluded", "no row", "below LOQ", ...)
};
std::vector<PeakLabel> LabelPeaks(std::span<const MeasuredPeak> peaks, const SampleList& list,
                                  const QuantifySettings& settings);
// The labels of a quantification's `peakCount` peaks, however it gave them to the rows.
std::vector<PeakLabel> LabelsOf(const Quantification& q, std::size_t peakCount);

} // namespace quantification
