/*
 * Carries a sample list's stored curve from its file to the finished quantification.
 * ReadListsCurve yields a curve, an error or neither; MeasureRunAsCurve adapts the settings and
 * peak inputs to a curve, which must happen before the peaks are measured; QuantifyWithListsCurve
 * then takes those peaks and reports a reading error.
 */
#include "quantification/lists_curve.h"

#include "quantification/injection_assignment.h"

namespace quantification {

ListsCurve ReadListsCurve(const SampleList& list, const std::string& dataFileName) {
    ListsCurve read;
    // No name means neither curve nor error, so no warning follows later.
    if (list.curve.empty())
        return read;
    const std::string path = CurvePath(list.curve, dataFileName);
    auto load = LoadStoredCurve(path);
    if (!load.value)
        read.error =
            load.status == ReadStatus::Missing ? path + ": no such calibration curve." : load.error;
    else
        read.curve = std::move(load.value);
    return read;
}

bool MeasureRunAsCurve(QuantifySettings& settings, analysis::PeakInputs& peaks,
                       const StoredCurve& curve) {
    // MeasureAsCurve changes the settings in place, so the copy is needed to tell whether anything
    // differs.
    const QuantifySettings before = settings;
    MeasureAsCurve(settings, curve);
    if (settings.detection == before.detection && settings.peakWidth == before.peakWidth &&
        settings.cutOffLevel == before.cutOffLevel && settings.method == before.method)
        return false;
    // A setting without a value leaves the peak input as it is.
    if (settings.peakWidth)
        peaks.peakWidth = Real6::of(*settings.peakWidth);
    if (settings.cutOffLevel)
        peaks.cutOffLevel = Real6::of(*settings.cutOffLevel);
    if (settings.method)
        peaks.method = *settings.method;
    // Exclusions are indices into the old peaks and would strike different ones after a new
    // detection.
    settings.excludedPeaks.clear();
    return true;
}

Quantification QuantifyWithListsCurve(std::span<const MeasuredPeak> peaks, const SampleList& list,
                                      const QuantifySettings& settings,
                                      const std::vector<Injection>* injections,
                                      const ListsCurve& curve) {
    // A null pointer stands for no curve, whether none was named or reading failed.
    const StoredCurve* stored = curve.curve ? &*curve.curve : nullptr;
    Quantification q =
        injections ? QuantifyByInjection(peaks, list, settings, *injections, stored, list.curve)
                   : Quantify(peaks, list, settings, stored, list.curve);
    // Put at the front because it explains why concentrations are missing.
    if (!curve.error.empty())
        q.warnings.insert(q.warnings.begin(), "The list's curve cannot be used: " + curve.error +
                                                  " Nothing is read off a curve.");
    return q;
}

} // namespace quantification
