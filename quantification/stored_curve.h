#pragma once
// A calibration kept for later runs: "Save curve..." writes the curve of a run (its model,
// weighting, coefficients, the standards they came from, how the responses were measured
// and whether the curve was accepted) as a small JSON file, run1.fia -> run1.curve.json:
//
//   {
//     "format": "velmora calibration curve", "version": 1,
//     "source": "run1.fia", "unit": "mg/L",
//     "detection": "baseline", "peak_width": 10, "cut_off": 10,
//     "height_method": "maximum", "response": "height",
//     "above_baseline": true, "model": "linear", "weighting": "none",
//     "coefficients": [1.2e-9, 7.9e-8],
//     "standards": [{"name": "S1", "concentration": 1, "response": 8.1e-8}, ...],
//     "accepted": true, "rejections": []
//   }
//
// A later run's list names the file (its column "curve") in place of standards, or
// velmora-tool quantify takes it with --curve. The run is then measured as the curve was
// (detection, peak width, cut-off, height method, response, baseline, model, weighting) and its
// check standards prove the curve still holds. A file that is not such a curve, or whose
// coefficients do not follow from its standards, is refused with its reason and changes nothing.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/file_io.h"
#include "quantification/quantify.h"

namespace quantification {

struct StoredStandard {
    std::string name;
    double concentration = 0;
    double response = 0;
};

struct StoredCurve {
    std::string source; // the data file the curve was measured in
    std::string unit;
    Detection detection = Detection::baseline;
    std::optional<double> peakWidth;
    std::optional<double> cutOffLevel;   // percent, the report's detection
    std::optional<std::uint16_t> method; // the report's height method (980, 981)
    ResponseKind by = ResponseKind::height;
    bool aboveBaseline = true;
    Model model = Model::linear;
    Weighting weighting = Weighting::none;
    std::vector<double> coefficients;
    std::vector<StoredStandard> standards;
    bool accepted = false;
    std::vector<std::string> rejections;

    // The curve fitted again from its standards (the same as its coefficients).
    CalibrationFit Fit() const;
};

// "run1.fia" -> "run1.curve.json".
std::string CurveFileName(const std::string& dataFileName);

// The curve of a quantification made from its own standards; none, with the reason, when it
// has no curve or took its curve from a stored one.
std::optional<StoredCurve> CurveOf(const Quantification& q, const std::string& source,
                                   std::string& error);

std::string StoredCurveText(const StoredCurve& curve);
std::optional<StoredCurve> ParseStoredCurve(std::string_view text, std::string& error);

// Missing, Failed with the file and the reason, or the curve.
SidecarLoad<StoredCurve> LoadStoredCurve(const std::string& path);
std::optional<FileError> SaveStoredCurve(const std::string& path, const StoredCurve& curve);

// The list's curve file: its name taken relative to the folder of `besideFile` (the data or
// the list); an absolute name as it stands.
std::string CurvePath(const std::string& curve, const std::string& besideFile);

// The curve `curve`, named relative to the folder `from` (empty: the current one) or whole,
// as a list kept in the folder `to` names it: relative to `to` ("monday.curve.json",
// "../curves/monday.curve.json"), whole when `to` is empty (a run not yet saved) or no
// relative name reaches it. So a list moved to another folder still names the same file.
std::string RebaseCurve(const std::string& curve, const std::string& from, const std::string& to);

// The run measured as the curve was: detection, peak width, cut-off, height method,
// response, baseline, model and weighting.
void MeasureAsCurve(QuantifySettings& settings, const StoredCurve& curve);

} // namespace quantification
