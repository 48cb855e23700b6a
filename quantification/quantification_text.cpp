/*
 * Turns a finished quantification into text: a CSV table with a row per injection line, and single
 * figures as short strings. ResultsCsv walks the injection lines, looks up each line's replicate
 * group by name and repeats the group's figures and the settings on the row, so header and rows
 * must push their fields in the same order. The CSV keeps base units, while FormatFigure and
 * FormatDecimals round for display and write "-" where there is no finite value. CurveText builds
 * its equation from those rounded figures.
 */
#include "quantification/quantification_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/csv.h"
#include "core/fixed_point.h"
#include "core/number_text.h"
#include "quantification/quantification_sidecar.h"

namespace quantification {

namespace {

// Finds the replicate group with this line's figures by comparing names, standards before samples.
// A peak that was given no row belongs to no group and gets null. The pointer points into q, so it
// lasts no longer than q's group lists stay unchanged.
const ReplicateResult* GroupOf(const Quantification& q, const InjectionResult& line) {
    if (!line.row)
        return nullptr;
    for (const auto* groups : {&q.standards, &q.samples})
        for (const ReplicateResult& g : *groups)
            if (g.name == line.name)
                return &g;
    return nullptr;
}

std::string Count(std::size_t n) {
    return std::to_string(n);
}

} // namespace

std::string ResultsCsv(const Quantification& q) {
    // Every column that holds a quantity names its unit: the response's is its kind's, the
    // concentrations' the list's.
    const std::string response = q.settings.by == ResponseKind::area ? "C" : "A";
    const std::string conc = q.unit.empty() ? "" : " [" + q.unit + "]";
    const std::vector<SettingColumn> settings = SettingColumns(q.settings);
    CsvRecord header{"peak",
                     "time [s]",
                     "height [A]",
                     "area [C]",
                     "response [" + response + "]",
                     "name",
                     "type",
                     "concentration" + conc,
                     "found" + conc,
                     "residual [%]",
                     "excluded",
                     "flag",
                     "n",
                     "response mean [" + response + "]",
                     "response sd [" + response + "]",
                     "response rsd [%]",
                     "found mean" + conc,
                     "found sd" + conc,
                     "found rsd [%]",
                     "sx0" + conc,
                     "ci95 low" + conc,
                     "ci95 high" + conc};
    for (const SettingColumn& c : settings)
        header.push_back(c.heading);
    std::string out = CsvRecordText(header);
    for (const InjectionResult& l : q.injections) {
        CsvRecord f;
        f.push_back(l.peak ? Count(*l.peak + 1) : "");
        const auto measured = [&](double MeasuredPeak::*field) {
            return l.measured ? CsvNumber(l.measured->*field) : std::string();
        };
        f.push_back(measured(&MeasuredPeak::time));
        // Height and area are the plain ones whatever the baseline setting; the response field
        // after them is the one the settings chose, so it may equal neither.
        f.push_back(measured(&MeasuredPeak::height));
        f.push_back(measured(&MeasuredPeak::area));
        // The response is a bare number with no empty state, so the presence of a measured peak
        // decides whether it is written.
        f.push_back(l.measured ? CsvNumber(l.response) : "");
        f.push_back(l.name);
        f.push_back(l.type ? SampleTypeName(*l.type) : "");
        f.push_back(CsvNumber(l.concentration));
        f.push_back(CsvNumber(l.found));
        f.push_back(CsvNumber(l.residualPercent));
        f.push_back(l.excluded ? "yes" : "");
        f.push_back(l.flag);
        const ReplicateResult* g = GroupOf(q, l);
        f.push_back(g && g->response.n > 0 ? Count(g->response.n) : "");
        // Both sets of figures take three fields even when empty; a skipped field would shift the
        // columns after it.
        for (const ReplicateFigures* figures :
             {g ? &g->response : nullptr, g ? &g->found : nullptr})
            if (figures && figures->n > 0)
                f.insert(f.end(), {CsvNumber(figures->mean), CsvNumber(figures->sd),
                                   CsvNumber(figures->rsdPercent)});
            else
                f.insert(f.end(), {"", "", ""});
        // A sample's interval: of the mean of its replicates, as the window shows it.
        if (g && g->interval)
            f.insert(f.end(), {CsvNumber(g->interval->sx0), CsvNumber(g->interval->low),
                               CsvNumber(g->interval->high)});
        else
            f.insert(f.end(), {"", "", ""});
        for (const SettingColumn& c : settings)
            f.push_back(c.value);
        out += CsvRecordText(f);
    }
    return out;
}

std::string FormatFigure(std::optional<double> value, int significant) {
    if (!value || !std::isfinite(*value))
        return "-";
    // The decimals follow from the place of the first digit: 0.0012346 with four digits has
    // floor(log10) = -3, so 4 - 1 + 3 = 6 decimals and 0.001235. Zero has no logarithm and keeps 0
    // decimals.
    const double v = *value;
    int decimals = 0;
    if (v != 0)
        decimals = significant - 1 - static_cast<int>(std::floor(std::log10(std::fabs(v))));
    // Beyond twelve decimals a fixed-point figure would lose its digits (1.2345e-11 as
    // 0.000000000012): it is written with an exponent instead, with all its digits.
    if (decimals > 12)
        return PointScientific(v, significant - 1);
    // 12345 with four digits gives -1 here; raised to 0, it prints all its whole digits instead of
    // rounding to tens.
    decimals = std::max(decimals, 0);
    // Halves away from zero, as every number the program prints.
    return FormatDecimals(v, decimals);
}

std::string FormatDecimals(std::optional<double> value, int decimals) {
    if (!value || !std::isfinite(*value))
        return "-";
    const std::string digits = SignificantFixedPoint(std::fabs(*value), decimals);
    // The sign is added after rounding, so -0.004 with two decimals reads 0.00 and not -0.00.
    const bool zero = digits.find_first_not_of("0.") == std::string::npos;
    return (*value < 0 && !zero ? "-" : "") + digits;
}

std::string CurveText(const CalibrationFit& fit) {
    if (!fit.valid)
        return "No calibration: " + fit.reason + ".";
    std::string text = "y = ";
    const auto& c = fit.coefficients;
    if (fit.model == Model::origin)
        text += FormatFigure(c[1], 5) + " x";
    else
        text += FormatFigure(c[0], 5) + " + " + FormatFigure(c[1], 5) + " x";
    if (fit.model == Model::quadratic)
        text += " + " + FormatFigure(c[2], 5) + " x^2";
    return text;
}

} // namespace quantification
