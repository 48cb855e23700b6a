/*
 * Gives measured peaks to the rows of a sample list, reads the counted responses off a calibration
 * curve and sums up replicates by name, collecting flags and warnings on the way. Quantify runs
 * the whole path: StartQuantification copies the settings, AssignPeaks pairs peaks with rows, the
 * injection lines are laid out in time order, and QuantifyLines computes on them. These steps
 * share one Quantification and rely on what the earlier ones left in it; QuantifyLines in
 * particular needs the injection lines already filled in. LabelsOf reduces the result to one label
 * per peak.
 */
#include "quantification/quantify.h"

#include <algorithm>
#include <map>

#include "quantification/additions_and_checks.h"
#include "quantification/stored_curve.h"

namespace quantification {

const char* ResponseKindName(ResponseKind kind) {
    return kind == ResponseKind::area ? "area" : "height";
}

const char* PeaksByName(PeaksBy by) {
    return by == PeaksBy::injection ? "injection" : "order";
}

double Response(const MeasuredPeak& peak, const QuantifySettings& settings) {
    if (settings.by == ResponseKind::area)
        return settings.aboveBaseline ? peak.areaAboveBaseline : peak.area;
    return settings.aboveBaseline ? peak.heightAboveBaseline : peak.height;
}

// Walks peaks and rows together in time order, giving the next row that counts to the next peak
// that counts. With four peaks, peak 1 excluded, and three rows, row 0 excluded, peak 0 gets row
// 1, peak 2 gets row 2 and peak 3 is unassigned. Both maps hold the same pairs seen from either
// side, and row numbers rise with peak numbers, which Quantify relies on to lay out its lines.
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

// Appends with "; " unless the text is already there. The test looks for a substring, so a flag
// whose wording lies inside one already present counts as a repeat; new flag texts must not
// contain one another.
void AddFlag(std::string& flags, std::string_view flag) {
    if (flag.empty() || flags.find(flag) != std::string::npos)
        return;
    if (!flags.empty())
        flags += "; ";
    flags += flag;
}

void FlagReadOffCurve(Quantification& q, std::string_view flag) {
    for (InjectionResult& l : q.injections)
        if (l.found && l.type == SampleType::sample)
            AddFlag(l.flag, flag);
    // A sample with an addition line has its figures from that line, so a flag about the curve
    // does not apply to its group.
    for (ReplicateResult& g : q.samples)
        if (g.found.n > 0 && !g.addition)
            AddFlag(g.flag, flag);
}

namespace {

// Every flag that applies: a negative concentration, one below the LOD (and so below the
// LOQ), one above the highest standard, even when it is below the LOQ as well.
std::string SampleFlag(const CalibrationFit& fit, double mean) {
    // All comparisons are strict, so a value equal to a limit passes. With LOD 0.5, LOQ 1.5 and a
    // highest standard of 10, -0.1 gets the negative, below-LOD and below-LOQ flags, and 1.0 the
    // last of these alone.
    std::string flags;
    if (mean < 0)
        AddFlag(flags, negativeFlag);
    if (fit.lod && mean < *fit.lod)
        AddFlag(flags, belowLodFlag);
    if (fit.loq && mean < *fit.loq)
        AddFlag(flags, belowLoqFlag);
    if (mean > fit.highestStandard)
        AddFlag(flags, aboveRangeFlag);
    return flags;
}

} // namespace

// Numbers the rows from 1 and stops after eight: ten rows give eight names and "and 2 more". The
// row numbers index the list directly and must be valid in it.
std::string RowList(const std::vector<std::size_t>& rows, const SampleList& list) {
    std::string out;
    constexpr std::size_t shown = 8;
    for (std::size_t k = 0; k < rows.size() && k < shown; ++k)
        out += (k ? ", " : "") + std::to_string(rows[k] + 1) + " (" + list.rows[rows[k]].name + ")";
    if (rows.size() > shown)
        out += " and " + std::to_string(rows.size() - shown) + " more";
    return out;
}

// Copies what the list knows of a row. Peak, measurement and response are left for the caller, so
// a row without a peak is recognised by its empty peak.
InjectionResult RowLine(const SampleList& list, std::size_t r) {
    InjectionResult line;
    const SampleRow& row = list.rows[r];
    line.row = r;
    line.name = row.name;
    line.type = row.type;
    line.concentration = row.concentration;
    line.excluded = row.excluded;
    return line;
}

namespace {

// The warnings of an uncertain assignment, and whether it is.
void JudgeAssignment(Quantification& q, const SampleList& list, std::size_t peakCount,
                     const Assignment& a) {
    // Without any exclusion, peak i would go to row i.
    for (std::size_t r = 0; r < a.peakOfRow.size(); ++r)
        if (a.peakOfRow[r] && *a.peakOfRow[r] != r)
            q.movedRows.push_back(r);
    // The subtraction is unsigned and needs every excluded number to be below peakCount; Quantify
    // removes the others beforehand, or the count could wrap round.
    std::size_t countedPeaks = peakCount - q.settings.excludedPeaks.size(), countedRows = 0;
    for (const SampleRow& row : list.rows)
        countedRows += row.excluded ? 0 : 1;
    if (countedPeaks != countedRows)
        q.warnings.push_back(std::to_string(countedPeaks) + " peaks for " +
                             std::to_string(countedRows) +
                             " rows: the peaks are given to the rows in time order, so every "
                             "row after a missing or extra injection may hold another's peak.");
    if (!q.unassignedPeaks.empty())
        q.warnings.push_back(std::to_string(q.unassignedPeaks.size()) +
                             " peaks after the last row have no row.");
    if (!q.rowsWithoutPeak.empty())
        q.warnings.push_back("Rows without a peak: " + RowList(q.rowsWithoutPeak, list) + ".");
    if (!q.movedRows.empty())
        q.warnings.push_back("The exclusions gave these rows another peak than the one at "
                             "their place in the list: " +
                             RowList(q.movedRows, list) + ".");
    // Equal counts are not enough: seven peaks with the first excluded match six rows, yet each
    // row holds a peak one later than its place. Confirmation leaves this mark set and changes the
    // warning and, in QuantifyLines, the flagging.
    q.assignmentUncertain = countedPeaks != countedRows || !q.movedRows.empty();
    if (q.assignmentUncertain)
        q.warnings.push_back(q.settings.assignmentConfirmed
                                 ? "The operator confirmed this assignment of peaks to rows."
                                 : "The assignment is uncertain: every concentration is flagged "
                                   "until it is checked and confirmed.");
}

} // namespace

Quantification StartQuantification(const SampleList& list, const QuantifySettings& given,
                                   const StoredCurve* curve, const std::string& curveFile) {
    Quantification q;
    q.settings = given;
    if (curve) {
        MeasureAsCurve(q.settings, *curve);
        q.curveSource = curveFile.empty() ? "the stored curve" : curveFile;
        if (!curve->accepted)
            q.curveRejections = curve->rejections.empty()
                                    ? std::vector<std::string>{"It was not accepted when stored."}
                                    : curve->rejections;
    }
    // The list's own unit wins, even when it differs from the curve's; QuantifyLines then refuses
    // the curve.
    q.unit = list.unit.empty() && curve ? curve->unit : list.unit;
    return q;
}

Quantification Quantify(std::span<const MeasuredPeak> peaks, const SampleList& list,
                        const QuantifySettings& given, const StoredCurve* curve,
                        const std::string& curveFile) {
    Quantification q = StartQuantification(list, given, curve, curveFile);
    const QuantifySettings& settings = q.settings;
    std::vector<bool> rowExcluded;
    for (const SampleRow& row : list.rows)
        rowExcluded.push_back(row.excluded);
    // Exclusions may name peaks that are not there; they go before AssignPeaks and
    // JudgeAssignment, which counts on each excluded number being a real peak.
    std::erase_if(q.settings.excludedPeaks, [&](std::size_t i) { return i >= peaks.size(); });
    const Assignment a = AssignPeaks(peaks.size(), rowExcluded, q.settings.excludedPeaks);
    q.unassignedPeaks = a.unassignedPeaks;

    // The injection lines in time order: each peak where it came, with the rows that have
    // no peak (excluded ones) in their place among them, and the rows beyond the last peak
    // at the end.
    const auto rowLine = [&](std::size_t r) { return RowLine(list, r); };
    std::size_t nextRow = 0;
    // Adds the lines of peakless rows before end and moves nextRow there, so no row is written
    // twice. With row 1 of three excluded, peak 1 goes to row 2, and row 1's line is put in just
    // before it.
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
        // Points into the caller's peaks, which must therefore outlive the use of the result.
        line.measured = &peaks[i];
        line.response = Response(peaks[i], settings);
        if (settings.excludedPeaks.contains(i)) {
            line.excluded = true;
            line.flag = excludedFlag;
        } else if (!line.row) {
            line.flag = noRowFlag;
        }
        q.injections.push_back(std::move(line));
    }
    rowsWithoutPeakUpTo(list.rows.size());
    // An empty list has no rows to compare with: its peaks keep noRowFlag or excludedFlag, and no
    // warning of an uncertain assignment is raised.
    if (!list.rows.empty())
        JudgeAssignment(q, list, peaks.size(), a);
    QuantifyLines(q, list, curve, curveFile);
    return q;
}

// Order matters here: the limits must be final before the lines are read, because SampleFlag
// compares with them, and the lines must be read before the groups, which collect their found
// values and flags.
void QuantifyLines(Quantification& q, const SampleList& list, const StoredCurve* curve,
                   const std::string& curveFile) {
    const QuantifySettings& settings = q.settings;
    const std::set<std::string> withAdditions = SamplesWithAdditions(list);
    // A sample's own rows and its additions are read off its own line, not the curve.
    const auto offOwnLine = [&](const InjectionResult& l) {
        return l.type == SampleType::addition ||
               (l.type == SampleType::sample && withAdditions.contains(l.name));
    };
    // Every sample's reading when the whole assignment is uncertain, those of the rows named
    // when only they are.
    const auto flagUncertain = [&](const InjectionResult& l) {
        if (settings.assignmentConfirmed)
            return false;
        return q.assignmentUncertain || l.ownPeakUncertain;
    };

    // The curve from the standards and blanks that count, or the stored one.
    const auto counts = [](const InjectionResult& l) { return l.peak && l.row && !l.excluded; };
    std::vector<CalibrationPoint> standards;
    // A line that counts has a row, so its type is there to read; a row that makes the curve must
    // carry a concentration too, since it is dereferenced here.
    for (const auto& l : q.injections)
        if (counts(l) && MakesCurve(*l.type))
            standards.push_back({*l.concentration, l.response});
    // A curve file without a curve leaves the fit undone with a reason; falling through would fit
    // the list's standards instead and hide that the named curve was not used.
    if (!curve && !curveFile.empty()) {
        // The list names a curve that could not be read: nothing is read off any curve.
        q.curveSource = curveFile;
        q.fit.reason = "the stored curve " + curveFile + " cannot be used";
    } else if (!curve) {
        q.fit = FitCalibration(standards, settings.model, settings.weighting);
    } else if (!list.unit.empty() && list.unit != curve->unit) {
        // No unit is converted, so a curve in another unit is not used at all; a list without a
        // unit has taken the curve's.
        q.fit.reason =
            "the stored curve is in '" + curve->unit + "', the sample list in '" + list.unit + "'";
    } else {
        q.fit = curve->Fit();
        for (const StoredStandard& standard : curve->standards)
            q.curveStandards.push_back({standard.concentration, standard.response});
        q.curveRun = curve->source;
        if (!standards.empty())
            q.warnings.push_back("The curve is the stored one of " + q.curveSource +
                                 ": the list's standards are read back off it, not fitted.");
    }
    if (settings.lodMethod == LodMethod::blanks && q.fit.valid) {
        std::vector<double> blanks;
        for (const auto& l : q.injections)
            if (counts(l) && l.type == SampleType::blank)
                blanks.push_back(l.response);
        if (UseBlankLimits(q.fit, blanks)) {
            q.lodMethod = LodMethod::blanks;
            q.blankReadings = blanks.size();
        } else {
            q.warnings.push_back("LOD and LOQ are from s(y/x): from blanks they need at least " +
                                 std::to_string(minimumBlanks) +
                                 " blank readings, and the list "
                                 "has " +
                                 std::to_string(blanks.size()) + ".");
        }
    }

    for (auto& l : q.injections) {
        if (!counts(l) || !q.fit.valid || offOwnLine(l))
            continue;
        l.found = q.fit.Concentration(l.response);
        if (!l.found) {
            l.flag = offCurveFlag;
            continue;
        }
        // Relative to the known amount: 5.2 found for 5 gives 4 %. A known 0 would divide by zero
        // and has no residual.
        if (l.type != SampleType::sample && *l.concentration != 0)
            l.residualPercent = (*l.found - *l.concentration) / *l.concentration * 100;
        if (l.type == SampleType::sample) {
            l.flag = SampleFlag(q.fit, *l.found);
            l.interval = ReadWithInterval(q.fit, l.response, 1);
        }
        if (flagUncertain(l) && l.type == SampleType::sample)
            AddFlag(l.flag, uncertainFlag);
    }
    // A response read against a steep line is said wherever the line is shown, figure or not.
    for (auto& l : q.injections)
        if (l.measured && l.peak && !l.excluded && OnSteepBaseline(*l.measured)) {
            // Set in a loop of its own after the reading, which assigns flags anew, and outside
            // its conditions, so standards and lines without a usable curve get it too.
            AddFlag(l.flag, steepBaselineFlag);
            q.warnings.push_back(
                "Peak " + std::to_string(*l.peak + 1) +
                " stands on a steep baseline (on the tail of the peak before it, or cut short "
                "by the next): its height and area may be far off.");
        }

    // Replicates by name, in the order the names first appear in the list.
    std::vector<std::string> order;
    // The groups hold pointers into q.injections, so that vector must not grow or be reordered
    // from here on. The map sorts by name; order keeps the list's sequence.
    std::map<std::string, std::vector<const InjectionResult*>> groups;
    for (const SampleRow& row : list.rows)
        if (!groups.contains(row.name)) {
            order.push_back(row.name);
            // Makes an empty group, so a name without a counted peak still gets a result, and
            // later rows of the same name are not listed again.
            groups[row.name];
        }
    std::set<std::string> missingReadings;
    for (const auto& l : q.injections) {
        if (l.row && counts(l))
            groups[l.name].push_back(&l);
        else if (l.row && !l.peak && !l.excluded && l.injected)
            missingReadings.insert(l.name);
    }
    // By injection, a replicate injected but without a peak is said on its group's figures,
    // which rest on the other readings alone.
    const auto flagMissing = [&](ReplicateResult& g, std::size_t readings) {
        // With no reading left there are no figures to qualify; a sample read off the curve then
        // says noPeakFlag instead.
        if (readings > 0 && missingReadings.contains(g.name))
            AddFlag(g.flag, replicateWithoutPeakFlag);
    };
    // What a sample's readings say of its figures: an assignment in doubt, a steep baseline,
    // a replicate without a peak.
    const auto flagFromReadings = [&](ReplicateResult& g, const auto& readings) {
        if (std::any_of(readings.begin(), readings.end(),
                        [&](const InjectionResult* l) { return flagUncertain(*l); }))
            AddFlag(g.flag, uncertainFlag);
        for (const InjectionResult* l : readings)
            if (l->flag.find(steepBaselineFlag) != std::string::npos)
                AddFlag(g.flag, steepBaselineFlag);
        flagMissing(g, readings.size());
    };
    for (const std::string& name : order) {
        if (withAdditions.contains(name)) {
            ReplicateResult g = AdditionResult(name, groups[name]);
            flagFromReadings(g, groups[name]);
            q.samples.push_back(std::move(g));
            continue;
        }
        // The first row with the name settles type and known concentration for the whole group.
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
        // The interval belongs to the mean of all readings: with three responses and two found, it
        // is left out and the group is flagged off the curve.
        if (g.type == SampleType::sample && q.fit.valid && !responses.empty() &&
            found.size() == responses.size())
            g.interval = ReadWithInterval(q.fit, g.response.mean, responses.size());
        if (g.type == SampleType::sample) {
            // The first case that fits decides: no reading, no curve (which adds no flag of its
            // own), a reading off the curve, then the limits. The flags from the readings are
            // appended afterwards, since these branches assign.
            if (responses.empty())
                g.flag = noPeakFlag;
            else if (!q.fit.valid)
                g.flag = {};
            else if (found.size() < responses.size())
                g.flag = offCurveFlag;
            else
                g.flag = SampleFlag(q.fit, g.found.mean);
            flagFromReadings(g, groups[name]);
            q.samples.push_back(std::move(g));
        } else {
            flagMissing(g, responses.size());
            q.standards.push_back(std::move(g));
        }
    }
    JudgeCurve(q);
    JudgeChecks(q);
}

std::vector<PeakLabel> LabelPeaks(std::span<const MeasuredPeak> peaks, const SampleList& list,
                                  const QuantifySettings& settings) {
    return LabelsOf(Quantify(peaks, list, settings), peaks.size());
}

std::vector<PeakLabel> LabelsOf(const Quantification& q, std::size_t peakCount) {
    std::vector<PeakLabel> labels(peakCount);
    for (const auto& l : q.injections) {
        if (!l.peak)
            continue;
        if (*l.peak >= peakCount)
            continue;
        PeakLabel& label = labels[*l.peak];
        label.name = l.name;
        label.type = l.type;
        label.excluded = l.excluded;
        label.flag = l.flag;
        label.concentration = l.type == SampleType::sample ? l.found : l.concentration;
        // A sample off its own line: its rows show the line's concentration, its additions
        // none (the amount added is no concentration of the solution injected).
        if (l.type == SampleType::addition)
            label.concentration.reset();
        // Overrides the value just set, which is empty for these samples because QuantifyLines
        // does not read their rows off the curve.
        if (l.type == SampleType::sample)
            for (const ReplicateResult& g : q.samples)
                if (g.addition && g.name == l.name)
                    label.concentration = g.addition->concentration;
    }
    return labels;
}

} // namespace quantification
