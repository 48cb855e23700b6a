/*
 * Computes samples by standard addition and tests check standards against their known
 * concentrations. AdditionResult turns a sample's injections into calibration points, has a line
 * fitted through them and copies the outcome into a ReplicateResult. JudgeChecks works later in
 * the flow, on group means already stored in q.standards, and leaves its verdict in
 * q.checkOutOfTolerance, the warnings and the flags.
 */
#include "quantification/additions_and_checks.h"

#include <cmath>

#include "core/csv.h"
#include "quantification/distributions.h"
#include "quantification/quantification_text.h"

namespace quantification {

std::set<std::string> SamplesWithAdditions(const SampleList& list) {
    std::set<std::string> names;
    for (const SampleRow& row : list.rows)
        if (row.type == SampleType::addition)
            names.insert(row.name);
    return names;
}

ReplicateResult AdditionResult(const std::string& name,
                               const std::vector<const InjectionResult*>& lines) {
    ReplicateResult g;
    g.name = name;
    g.type = SampleType::sample;
    std::vector<CalibrationPoint> points;
    std::vector<double> alone;
    for (const InjectionResult* l : lines) {
        const bool added = l->type == SampleType::addition;
        // An addition must carry a concentration, since it is dereferenced here without a test.
        // The sample's own rows enter the fit at zero whatever their concentration field holds.
        points.push_back({added ? *l->concentration : 0.0, l->response});
        if (!added)
            alone.push_back(l->response);
    }
    g.response = Replicates(alone);
    // Returning before the fit leaves g.addition empty, so callers cannot take a set addition for
    // granted.
    if (lines.empty()) {
        g.flag = noPeakFlag;
        return g;
    }
    StandardAdditionResult r = StandardAddition(points);
    if (r.concentration) {
        // The count covers every point on the line, own rows and additions alike, while g.response
        // summarises the sample's own rows alone.
        g.found.n = points.size();
        g.found.mean = *r.concentration;
        if (*r.concentration < 0)
            AddFlag(g.flag, negativeFlag);
    } else {
        AddFlag(g.flag, "no line of additions: " + r.reason);
    }
    if (r.standardError && r.low && r.high) {
        ConcentrationInterval ci;
        ci.x0 = *r.concentration;
        ci.sx0 = *r.standardError;
        ci.t = StudentTQuantile(0.975, static_cast<double>(r.fit.degreesOfFreedom));
        ci.low = *r.low;
        ci.high = *r.high;
        g.interval = ci;
    }
    // The move comes last because the interval above still reads from r.
    g.addition = std::move(r);
    return g;
}

void JudgeChecks(Quantification& q) {
    const std::string unit = q.unit.empty() ? "" : " " + q.unit;
    bool anyCheck = false;
    for (ReplicateResult& g : q.standards) {
        if (g.type != SampleType::check)
            continue;
        anyCheck = true;
        // Skips checks with no reading or no usable known value, which also avoids dividing by
        // zero. Such a check has already set anyCheck, so it still suppresses the warning about a
        // missing check standard.
        if (g.found.n == 0 || !g.concentration || *g.concentration == 0)
            continue;
        // The sign is kept: a check known as 50 that reads 44 gives -12 %. The comparison below
        // uses the magnitude, and a deviation exactly at the tolerance passes.
        const double deviation = (g.found.mean - *g.concentration) / *g.concentration * 100;
        g.deviationPercent = deviation;
        if (std::fabs(deviation) <= q.settings.checkTolerancePercent)
            continue;
        q.checkOutOfTolerance = true;
        AddFlag(g.flag, checkFlag);
        for (InjectionResult& l : q.injections)
            if (l.found && l.type == SampleType::check && l.name == g.name)
                AddFlag(l.flag, checkFlag);
        q.warnings.push_back("The check standard " + g.name + " (" + CsvNumber(*g.concentration) +
                             unit + ") reads " + FormatFigure(g.found.mean) + unit + ", " +
                             FormatDecimals(deviation, 1) + " % off; at most " +
                             CsvNumber(q.settings.checkTolerancePercent) +
                             " %: check standard out of tolerance, every sample read off the "
                             "curve is flagged.");
    }
    if (!anyCheck && !q.curveSource.empty())
        q.warnings.push_back("No check standard in the list: nothing shows that the stored "
                             "curve still holds for this run.");
    if (q.checkOutOfTolerance)
        FlagReadOffCurve(q, checkFlag);
}

} // namespace quantification
