/*
 * Builds the lines and tables the operator sees, scaling responses from base units to the units of
 * the graph's axes and leaving concentrations in the list's unit. ResponseUnitOf picks the scale
 * from the current axis, so headings and rows that belong together must be made with the same
 * axis. CalibrationLines tells about the curve, its warnings and its acceptance, and ClipboardText
 * joins those lines with the two tables through TabSeparated. The functions only read the
 * quantification, which must already be complete.
 */
#include "quantification/quantification_view.h"

#include "analysis/peak_analysis.h"
#include "quantification/distributions.h"
#include "quantification/quantification_sidecar.h"
#include "quantification/quantification_text.h"

namespace quantification {

namespace {

// Divides before rounding, so the digits count in the shown unit; a missing value stays "-".
std::string Scaled(std::optional<double> value, double factor, int digits = 4) {
    return value ? FormatFigure(*value / factor, digits) : "-";
}

// "2.908 +- 0.068": the found value and the half-width of its 95 % interval.
std::string FoundWithInterval(double found, const std::optional<ConcentrationInterval>& interval) {
    if (!interval)
        return FormatFigure(found);
    return FormatFigure(found) + " +- " + FormatFigure(interval->HalfWidth(), 3);
}

// Each sample by standard addition: its own line and the concentration it gives.
std::vector<std::string> AdditionLines(const Quantification& q, const ResponseUnit& unit) {
    std::vector<std::string> lines;
    const std::string conc = q.unit.empty() ? "" : " " + q.unit;
    for (const ReplicateResult& g : q.samples) {
        if (!g.addition)
            continue;
        const CalibrationFit& fit = g.addition->fit;
        std::string line = "Standard addition " + g.name + ": ";
        // A valid line may still give no concentration; either way the reason replaces the
        // figures, and the coefficients are not read.
        if (!fit.valid || !g.addition->concentration) {
            lines.push_back(line + "no line: " + g.addition->reason + ".");
            continue;
        }
        // Intercept and slope are both responses, the slope per unit of concentration, so both are
        // divided by the response factor; the found concentration is not.
        line += "y = " + FormatFigure(fit.coefficients[0] / unit.factor, 5) + " + " +
                FormatFigure(fit.coefficients[1] / unit.factor, 5) + " x added [" + unit.text +
                "], " + std::to_string(fit.n) + " readings; found " +
                FoundWithInterval(*g.addition->concentration, g.interval) + conc;
        lines.push_back(line);
    }
    return lines;
}

} // namespace

std::string LimitsMethodText(const Quantification& q) {
    // q.lodMethod tells the method that was used, not the one asked for: QuantifyLines sets it to
    // blanks after UseBlankLimits succeeded, and too few blanks leave it as it was.
    if (q.lodMethod == LodMethod::blanks)
        return "3 and 10 SD of " + std::to_string(q.blankReadings) + " blanks / slope";
    return "3.3 and 10 s(y/x) / slope";
}

const char* ModelTitle(Model model) {
    switch (model) {
    case Model::origin:
        return "Linear through zero";
    case Model::quadratic:
        return "Quadratic";
    case Model::linear:
        break;
    }
    // Reached for linear and for a value outside the enumeration, so the caller never gets null.
    return "Linear";
}

const char* WeightingTitle(Weighting weighting) {
    switch (weighting) {
    case Weighting::inverseX:
        return "1/x";
    case Weighting::inverseX2:
        return "1/x^2";
    case Weighting::none:
        break;
    }
    return "None";
}

// Takes the charge unit from the axis, not from the areas themselves, so one axis gives the same
// unit for headings, rows and calibration lines.
ResponseUnit ResponseUnitOf(ResponseKind kind, const AxisRange& currentAxis) {
    if (kind == ResponseKind::area) {
        const auto unit = analysis::ChargeUnitFor(currentAxis.maxAbs.value());
        return {unit.factor, unit.text};
    }
    return {currentAxis.unitFactor.value(), currentAxis.unitText.str()};
}

std::vector<std::string> InjectionHeadings(const AxisRange& timeAxis, const AxisRange& currentAxis,
                                           const std::string& unit) {
    const std::string u = unit.empty() ? "" : " [" + unit + "]";
    // The order of these ten headings is the order of the cells in InjectionRows; a column added
    // here needs its cell there.
    return {"Peak",
            "Time [" + timeAxis.unitText.str() + "]",
            "Height [" + currentAxis.unitText.str() + "]",
            "Area [" + ResponseUnitOf(ResponseKind::area, currentAxis).text + "]",
            "Name",
            "Type",
            "Known" + u,
            "Found" + u,
            "Residual %",
            "Flag"};
}

TextRows InjectionRows(const Quantification& q, const AxisRange& timeAxis,
                       const AxisRange& currentAxis) {
    // Both factors are needed whichever response the settings use, because the table shows height
    // and area side by side.
    const double charge = ResponseUnitOf(ResponseKind::area, currentAxis).factor;
    const double current = currentAxis.unitFactor.value();
    TextRows rows;
    for (const InjectionResult& l : q.injections) {
        const MeasuredPeak* m = l.measured;
        const bool above = q.settings.aboveBaseline;
        // Time, height and area with the decimals of the report's table.
        const double area = m ? (above ? m->areaAboveBaseline : m->area) / charge : 0;
        // The area is worked out beforehand because its decimals depend on its scaled value; its 0
        // for a line without a peak is never printed, as the cell tests m first.
        rows.push_back(
            {l.peak ? std::to_string(*l.peak + 1) : "",
             m ? analysis::FormatTableNumber(m->time / timeAxis.unitFactor.value(),
                                             timeAxis.decimals)
               : "",
             m ? analysis::FormatTableNumber((above ? m->heightAboveBaseline : m->height) / current,
                                             currentAxis.decimals)
               : "",
             m ? analysis::FormatTableNumber(area, analysis::AreaDecimals(area)) : "", l.name,
             l.type ? SampleTypeName(*l.type) : "",
             l.concentration ? FormatFigure(*l.concentration) : "",
             l.found ? FormatFigure(*l.found) : "",
             l.residualPercent ? FormatDecimals(*l.residualPercent, 2) : "", l.flag});
    }
    return rows;
}

std::vector<std::string> ResultHeadings(const std::string& unit, const std::string& responseUnit) {
    const std::string u = unit.empty() ? "" : " [" + unit + "]";
    return {"Name",           "Type",      "n",         "Response [" + responseUnit + "]",
            "Response RSD %", "Known" + u, "Found" + u, "SD" + u,
            "RSD %",          "Flag"};
}

TextRows ResultRows(const Quantification& q, const AxisRange& currentAxis) {
    const ResponseUnit unit = ResponseUnitOf(q.settings.by, currentAxis);
    TextRows rows;
    for (const auto* groups : {&q.standards, &q.samples})
        for (const ReplicateResult& g : *groups) {
            // r.n counts the readings and f.n those that gave a concentration; either can be zero,
            // and the mean is then no result, so a dash is shown.
            const ReplicateFigures& r = g.response;
            const ReplicateFigures& f = g.found;
            // A sample off its own line: n counts every reading on the line.
            rows.push_back({g.name, SampleTypeName(g.type), std::to_string(g.addition ? f.n : r.n),
                            r.n ? FormatFigure(r.mean / unit.factor) : "-",
                            FormatDecimals(r.rsdPercent, 2),
                            g.concentration ? FormatFigure(*g.concentration) : "",
                            f.n ? FoundWithInterval(f.mean, g.interval) : "-", FormatFigure(f.sd),
                            FormatDecimals(f.rsdPercent, 2), g.flag});
        }
    return rows;
}

std::vector<std::string> CalibrationLines(const Quantification& q, const AxisRange& currentAxis) {
    const CalibrationFit& fit = q.fit;
    const ResponseUnit unit = ResponseUnitOf(q.settings.by, currentAxis);
    const std::string conc = q.unit.empty() ? "concentration units" : q.unit;
    std::vector<std::string> lines;
    lines.push_back(std::string("Response: peak ") + ResponseKindName(q.settings.by) +
                    (q.settings.aboveBaseline ? " above a straight baseline" : "") + " [" +
                    unit.text + "]; model: " + ModelTitle(q.settings.model) +
                    "; weighting: " + WeightingTitle(q.settings.weighting) + "; " +
                    std::to_string(fit.n) + " standards");
    lines.push_back(SettingsLine(q.settings));
    // From here to the test of fit.valid stand the lines that must appear without a curve too:
    // warnings, samples read off their own lines and the name of the stored curve.
    if (q.checkOutOfTolerance)
        lines.push_back("CHECK STANDARD OUT OF TOLERANCE: every sample read off the curve is "
                        "flagged.");
    for (const std::string& w : q.warnings)
        lines.push_back("WARNING: " + w);
    for (const std::string& l : AdditionLines(q, unit))
        lines.push_back(l);
    if (!q.curveSource.empty())
        lines.push_back("Curve: stored, " + q.curveSource);
    // The lines below index the coefficients and standard errors, so a fit that failed ends here
    // with its reason.
    if (!fit.valid) {
        lines.push_back("No calibration: " + fit.reason + ".");
        return lines;
    }
    // Value and standard error share one factor: with 1e-6 base units per shown unit, 2.5e-6 and
    // 3e-8 give "2.5000 +- 0.0300".
    const auto scaled = [&](std::size_t k) {
        return FormatFigure(fit.coefficients[k] / unit.factor, 5) + " +- " +
               Scaled(fit.stdErrors[k], unit.factor, 3);
    };
    lines.push_back("Intercept c0 = " + scaled(0) + " " + unit.text);
    lines.push_back("Slope c1 = " + scaled(1) + " " + unit.text + " per " + conc);
    if (fit.coefficients.size() > 2)
        lines.push_back("c2 = " + scaled(2) + " " + unit.text + " per (" + conc + ")^2");
    // R^2 has no unit and is not scaled; s(y/x) is a response and is. The lack of fit p is shown
    // when the fit has one, and the remark follows when it lies strictly below lackOfFitAlpha.
    lines.push_back(std::string(fit.r2Uncentred() ? "R^2 (uncentred, through zero) = " : "R^2 = ") +
                    (fit.r2 ? FormatFigure(*fit.r2, 6) : std::string("-")) +
                    "   s(y/x) = " + Scaled(fit.syx, unit.factor, 3) + " " + unit.text +
                    (fit.lackOfFitP
                         ? "   lack of fit p = " + FormatFigure(*fit.lackOfFitP, 3) +
                               (*fit.lackOfFitP < lackOfFitAlpha ? " (the model does not fit)" : "")
                         : std::string()));
    lines.push_back("LOD = " + FormatFigure(fit.lod, 3) + "   LOQ = " + FormatFigure(fit.loq, 3) +
                    " " + conc + "   (" + LimitsMethodText(q) + ")");
    lines.push_back("Calibrated range " + FormatFigure(fit.lowestStandard) + " to " +
                    FormatFigure(fit.highestStandard) + " " + conc);
    // A two-sided 95 % interval leaves 2.5 % at each end, hence the 0.975 quantile: six standards
    // on a straight line with intercept leave 4 degrees of freedom and t = 2.776. With none left
    // there is no t and no line.
    if (fit.degreesOfFreedom > 0)
        lines.push_back(
            "Found +- the 95 % confidence interval: t = " +
            FormatFigure(StudentTQuantile(0.975, static_cast<double>(fit.degreesOfFreedom)), 4) +
            " at n - p = " + std::to_string(fit.degreesOfFreedom) + " degrees of freedom");
    if (q.accepted) {
        lines.push_back("Curve accepted: " + CriteriaText(q.settings.criteria));
    } else {
        lines.push_back("CURVE NOT ACCEPTED (" + CriteriaText(q.settings.criteria) +
                        "): every concentration is flagged.");
        for (const std::string& r : q.rejections)
            lines.push_back("  " + r);
    }
    return lines;
}

std::string TabSeparated(const std::vector<std::string>& headings, const TextRows& rows) {
    std::string out;
    const auto line = [&](const std::vector<std::string>& cells) {
        // The tab goes before each cell but the first, so a row has no trailing tab and no extra
        // column.
        for (std::size_t i = 0; i < cells.size(); ++i)
            out += (i ? "\t" : "") + cells[i];
        out += "\r\n";
    };
    line(headings);
    for (const auto& r : rows)
        line(r);
    return out;
}

std::string ClipboardText(const Quantification& q, const AxisRange& timeAxis,
                          const AxisRange& currentAxis) {
    std::string out;
    for (const std::string& l : CalibrationLines(q, currentAxis))
        out += l + "\r\n";
    // An empty line parts the three blocks, and each table comes with its own headings because
    // their columns differ.
    out += "\r\n" +
           TabSeparated(ResultHeadings(q.unit, ResponseUnitOf(q.settings.by, currentAxis).text),
                        ResultRows(q, currentAxis));
    out += "\r\n" + TabSeparated(InjectionHeadings(timeAxis, currentAxis, q.unit),
                                 InjectionRows(q, timeAxis, currentAxis));
    return out;
}

} // namespace quantification
