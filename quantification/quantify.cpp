/*
 * Pairs peaks with sample rows, fits the calibration and reads concentrations off it. Quantify
 * works in a fixed order: the assignment, the injection lines, the fit from the standards, the
 * found values and then the replicate groups, each step reading what the earlier ones left. The
 * injection lines point into the caller's peaks, which must therefore outlive the result.
 * LabelPeaks runs all of Quantify and keeps only the lines that have a peak.
 */
#include "quantification/quantify.h"

#include <algorithm>
#include <map>

namespace quantification {

const char* ResponseKindName(ResponseKind kind) {
    return kind == ResponseKind::area ? "area" : "height";
}

double Response(const MeasuredPeak& peak, const QuantifySettings& settings) {
    if (settings.by == ResponseKind::area)
        return settings.aboveBaseline ? peak.areaAboveBaseline : peak.area;
    return settings.aboveBaseline ? peak.heightAboveBaseline : peak.height;
}

// Walks peaks and rows once, in order, skipping what is excluded on either side. With peaks 0 to 3
// and rows 0 to 2, peak 0 and row 1 excluded, peak 1 gets row 0, peak 2 gets row 2 and peak 3 is
// unassigned. An exclusion thus shifts the pairs after it. Excluded peaks are not listed as
// unassigned.
Assignment AssignPeaks(std::size_t peakCount, const std::vector<bool>& rowExcluded,
                       const std::set<std::size_t>& excludedPeaks) {
    Assignment a;
    const std::size_t rowCount = rowExcluded.size();
    a.rowOfPeak.assign(peakCount, std::nullopt);
    a.peakOfRow.assign(rowCount, std::nullopt);
    std::size_t row = 0;
    for (std::size_t i = 0; i < peakCount; ++i) {
        if (excludedPeaks.contains(i))
            continue;
        while (row < rowCount && rowExcluded[row])
            ++row;
        if (row < rowCount) {
            a.rowOfPeak[i] = row;
            a.peakOfRow[row] = i;
            ++row;
        } else {
            a.unassignedPeaks.push_back(i);
        }
    }
    return a;
}

namespace {

// The LOQ is tested first, if the fit has one, and a value equal to a limit is not flagged. With a
// LOQ of 0.5 and a highest standard of 10, 0.3 is below the LOQ, 12 is above the range and 10 has
// no flag.
std::string SampleFlag(const CalibrationFit& fit, double mean) {
    if (fit.loq && mean < *fit.loq)
        return belowLoqFlag;
    if (mean > fit.highestStandard)
        return aboveRangeFlag;
    return {};
}

} // namespace

Quantification Quantify(std::span<const MeasuredPeak> peaks, const SampleList& list,
                        const QuantifySettings& settings) {
    Quantification q;
    q.settings = settings;
    q.unit = list.unit;
    std::vector<bool> rowExcluded;
    for (const SampleRow& row : list.rows)
        rowExcluded.push_back(row.excluded);
    const Assignment a = AssignPeaks(peaks.size(), rowExcluded, settings.excludedPeaks);
    q.unassignedPeaks = a.unassignedPeaks;

    // The injection lines in time order: each peak where it came, with the rows that have
    // no peak (excluded ones) in their place among them, and the rows beyond the last peak
    // at the end.
    const auto rowLine = [&](std::size_t r) {
        InjectionResult line;
        const SampleRow& row = list.rows[r];
        line.row = r;
        line.name = row.name;
        line.type = row.type;
        line.concentration = row.concentration;
        line.excluded = row.excluded;
        return line;
    };
    std::size_t nextRow = 0;
    // Adds the lines of the rows passed over since the last call. Between peaks these are excluded
    // rows, as AssignPeaks passes over no others; rows that ran out of peaks come with the final
    // call.
    const auto rowsWithoutPeakUpTo = [&](std::size_t end) {
        for (; nextRow < end; ++nextRow) {
            if (a.peakOfRow[nextRow])
                continue;
            InjectionResult line = rowLine(nextRow);
            line.flag = line.excluded ? excludedFlag : noPeakFlag;
            if (!line.excluded)
                q.rowsWithoutPeak.push_back(nextRow);
            q.injections.push_back(std::move(line));
        }
    };
    for (std::size_t i = 0; i < peaks.size(); ++i) {
        InjectionResult line;
        if (a.rowOfPeak[i]) {
            rowsWithoutPeakUpTo(*a.rowOfPeak[i]);
            line = rowLine(*a.rowOfPeak[i]);
            nextRow = *a.rowOfPeak[i] + 1;
        }
        line.peak = i;
        line.measured = &peaks[i];
        line.response = Response(peaks[i], settings);
        // AssignPeaks gives an excluded peak no row, so its line has no name or type.
        if (settings.excludedPeaks.contains(i)) {
            line.excluded = true;
            line.flag = excludedFlag;
        } else if (!line.row) {
            line.flag = noRowFlag;
        }
        q.injections.push_back(std::move(line));
    }
    rowsWithoutPeakUpTo(list.rows.size());

    // The curve from the standards and blanks that count.
    const auto counts = [](const InjectionResult& l) { return l.peak && l.row && !l.excluded; };
    std::vector<CalibrationPoint> standards;
    // Each standard or blank that counts must have a concentration, since it is read here without
    // a test.
    for (const auto& l : q.injections)
        if (counts(l) && l.type != SampleType::sample)
            standards.push_back({*l.concentration, l.response});
    q.fit = FitCalibration(standards, settings.model);

    for (auto& l : q.injections) {
        if (!counts(l) || !q.fit.valid)
            continue;
        l.found = q.fit.Concentration(l.response);
        if (!l.found) {
            l.flag = offCurveFlag;
            continue;
        }
        // A known concentration of 0 would be a division by zero, so it gets no percentage. Known
        // 5 and found 5.2 give 4 %.
        if (l.type != SampleType::sample && *l.concentration != 0)
            l.residualPercent = (*l.found - *l.concentration) / *l.concentration * 100;
        if (l.type == SampleType::sample)
            l.flag = SampleFlag(q.fit, *l.found);
    }

    // Replicates by name, in the order the names first appear in the list.
    std::vector<std::string> order;
    // The groups hold pointers into q.injections, which must not grow from here on. The map sorts
    // by name, so the list's sequence is kept apart in order. The empty entry made for each name
    // lets a group without a counting peak still appear.
    std::map<std::string, std::vector<const InjectionResult*>> groups;
    for (const SampleRow& row : list.rows)
        if (!groups.contains(row.name)) {
            order.push_back(row.name);
            groups[row.name];
        }
    for (const auto& l : q.injections)
        if (l.row && counts(l))
            groups[l.name].push_back(&l);
    for (const std::string& name : order) {
        // The first row with the name decides the group's type and known concentration. There is
        // always one, since the names come from these rows.
        const auto it = std::find_if(list.rows.begin(), list.rows.end(),
                                     [&](const SampleRow& r) { return r.name == name; });
        ReplicateResult g;
        g.name = name;
        g.type = it->type;
        g.concentration = it->concentration;
        std::vector<double> responses, found;
        for (const InjectionResult* l : groups[name]) {
            responses.push_back(l->response);
            if (l->found)
                found.push_back(*l->found);
        }
        g.response = Replicates(responses);
        g.found = Replicates(found);
        // The mean is judged only when every replicate gave a concentration; otherwise it would
        // stand for just a part of the responses.
        if (g.type == SampleType::sample) {
            if (responses.empty())
                g.flag = noPeakFlag;
            else if (!q.fit.valid)
                g.flag = {};
            else if (found.size() < responses.size())
                g.flag = offCurveFlag;
            else
                g.flag = SampleFlag(q.fit, g.found.mean);
            q.samples.push_back(std::move(g));
        } else {
            q.standards.push_back(std::move(g));
        }
    }
    return q;
}

std::vector<PeakLabel> LabelPeaks(std::span<const MeasuredPeak> peaks, const SampleList& list,
                                  const QuantifySettings& settings) {
    const Quantification q = Quantify(peaks, list, settings);
    std::vector<PeakLabel> labels(peaks.size());
    for (const auto& l : q.injections) {
        if (!l.peak)
            continue;
        PeakLabel& label = labels[*l.peak];
        label.name = l.name;
        label.type = l.type;
        label.excluded = l.excluded;
        label.flag = l.flag;
        // A sample is labelled with what was found, a standard or blank with what is known; a peak
        // without a row gets neither.
        label.concentration = l.type == SampleType::sample ? l.found : l.concentration;
    }
    return labels;
}

} // namespace quantification
