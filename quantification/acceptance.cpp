/*
 * Judges a fitted curve and records why it fails. JudgeCurve does not stop at the first failed
 * criterion: each check adds its sentences to q.rejections, and the curve is accepted when that
 * list ends empty. It works on the fit, injections and replicate groups already held in q, so
 * those must be filled before the call.
 */
#include "quantification/acceptance.h"

#include <algorithm>

#include "core/csv.h"
#include "quantification/quantification_text.h"
#include "quantification/quantify.h"

namespace quantification {

std::string CriteriaText(const AcceptanceCriteria& c) {
    return "R^2 >= " + CsvNumber(c.minR2) + ", standards read back within " +
           CsvNumber(c.backCalculationPercent) + " % (" +
           CsvNumber(c.lowestBackCalculationPercent) +
           " % at the lowest), replicate RSD <= " + CsvNumber(c.maxRsdPercent) + " %";
}

void JudgeCurve(Quantification& q) {
    const AcceptanceCriteria& c = q.settings.criteria;
    // Assigning rather than appending drops sentences left by an earlier call. A single reason
    // carried over from curveRejections is enough to keep the curve from being accepted.
    q.rejections = q.curveRejections;
    if (!q.fit.valid) {
        q.accepted = false;
        return; // no curve: nothing is read off it, and its reason is shown already
    }
    if (q.fit.r2 && *q.fit.r2 < c.minR2)
        q.rejections.push_back("R^2 " + FormatFigure(*q.fit.r2, 6) + " is below " +
                               CsvNumber(c.minR2) + ".");
    // Replicated standards that scatter less about their own means than about the curve: the
    // model itself is wrong (a straight line through curved responses).
    if (q.fit.lackOfFitP && *q.fit.lackOfFitP < lackOfFitAlpha)
        q.rejections.push_back(
            "The model does not fit: lack-of-fit F = " + FormatFigure(*q.fit.lackOfFitF, 4) +
            ", p = " + FormatFigure(*q.fit.lackOfFitP, 3) + " < 0.05.");
    // The curve's own standards; check standards are judged by their tolerance.
    const auto ofCurve = [](const InjectionResult& l) {
        return l.residualPercent && l.type && MakesCurve(*l.type);
    };
    // Zero stands for "none found yet", so the first standard that counts is taken whatever its
    // concentration.
    double lowest = 0;
    for (const InjectionResult& l : q.injections)
        if (ofCurve(l) && (lowest == 0 || *l.concentration < lowest))
            lowest = *l.concentration;
    const std::string unit = q.unit.empty() ? "" : " " + q.unit;
    for (const InjectionResult& l : q.injections) {
        if (!ofCurve(l))
            continue;
        const bool atLowest = *l.concentration == lowest;
        // With limits of 15 and 20, a standard 18 % off passes at the lowest concentration and is
        // rejected at a higher one. Every injection at the lowest concentration gets its limit,
        // not just the first.
        const double limit = atLowest ? c.lowestBackCalculationPercent : c.backCalculationPercent;
        if (std::abs(*l.residualPercent) > limit)
            q.rejections.push_back(l.name + " (" + FormatFigure(*l.concentration) + unit +
                                   ") reads back as " + FormatFigure(*l.found) + ", " +
                                   FormatDecimals(*l.residualPercent, 1) + " % off; at most " +
                                   CsvNumber(limit) + " %" +
                                   (atLowest ? " at the lowest standard." : "."));
    }
    for (const ReplicateResult& g : q.standards)
        if (MakesCurve(g.type) && g.response.rsdPercent && *g.response.rsdPercent > c.maxRsdPercent)
            q.rejections.push_back("The replicates of " + g.name + " have an RSD of " +
                                   FormatDecimals(*g.response.rsdPercent, 1) + " %; at most " +
                                   CsvNumber(c.maxRsdPercent) + " %.");
    q.accepted = q.rejections.empty();
    // Scattered sample replicates flag their own sample but, coming after the verdict, cannot
    // reject the curve. Groups with an addition result are passed over.
    for (ReplicateResult& g : q.samples)
        if (!g.addition && g.found.rsdPercent && *g.found.rsdPercent > c.maxRsdPercent)
            AddFlag(g.flag, rsdFlag);
    if (!q.accepted)
        FlagReadOffCurve(q, notAcceptedFlag);
}

} // namespace quantification
