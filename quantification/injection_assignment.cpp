#include "quantification/injection_assignment.h"

#include <algorithm>
#include <iterator>
#include <limits>

#include "core/number_text.h"

namespace quantification {

namespace {

std::string PeakNumbers(const std::vector<std::size_t>& peaks) {
    std::string out;
    for (std::size_t k = 0; k < peaks.size(); ++k)
        out += (k ? ", " : "") + std::to_string(peaks[k] + 1);
    return out;
}

std::string Seconds(double t) {
    return PointGeneral(t, 6) + " s";
}

} // namespace

Quantification QuantifyByInjection(std::span<const MeasuredPeak> peaks, const SampleList& list,
                                   const QuantifySettings& settings,
                                   std::span<const Injection> injections, const StoredCurve* curve,
                                   const std::string& curveFile) {
    Quantification q = StartQuantification(list, settings, curve, curveFile);
    q.peaksBy = PeaksBy::injection;
    std::erase_if(q.settings.excludedPeaks, [&](std::size_t i) { return i >= peaks.size(); });

    std::vector<Injection> byTime(injections.begin(), injections.end());
    std::stable_sort(byTime.begin(), byTime.end(),
                     [](const Injection& a, const Injection& b) { return a.time < b.time; });

    // The window of each peak: the last injection at or before its maximum.
    std::vector<std::vector<std::size_t>> windowPeaks(byTime.size());
    std::vector<std::size_t> beforeFirst;
    for (std::size_t i = 0; i < peaks.size(); ++i) {
        if (q.settings.excludedPeaks.contains(i))
            continue;
        const auto next = std::upper_bound(
            byTime.begin(), byTime.end(), peaks[i].time,
            [](double t, const Injection& injection) { return t < injection.time; });
        if (next == byTime.begin())
            beforeFirst.push_back(i);
        else
            windowPeaks[static_cast<std::size_t>(next - byTime.begin() - 1)].push_back(i);
    }

    // Each injection's row takes the first peak of its window.
    std::vector<std::optional<std::size_t>> rowOfPeak(peaks.size()), peakOfRow(list.rows.size());
    std::vector<std::optional<double>> injectedAt(list.rows.size());
    std::vector<std::size_t> extra = beforeFirst, unknownRows, renamedRows, twice;
    for (std::size_t k = 0; k < byTime.size(); ++k) {
        const Injection& injection = byTime[k];
        std::vector<std::size_t>& inWindow = windowPeaks[k];
        if (injection.row >= list.rows.size()) {
            unknownRows.push_back(k);
            extra.insert(extra.end(), inWindow.begin(), inWindow.end());
            continue;
        }
        const std::size_t r = injection.row;
        if (injectedAt[r]) {
            twice.push_back(r);
            extra.insert(extra.end(), inWindow.begin(), inWindow.end());
            continue;
        }
        injectedAt[r] = injection.time;
        if (list.rows[r].name != injection.name)
            renamedRows.push_back(r);
        if (inWindow.empty())
            continue;
        peakOfRow[r] = inWindow.front();
        rowOfPeak[inWindow.front()] = r;
        if (inWindow.size() > 1) {
            extra.insert(extra.end(), inWindow.begin() + 1, inWindow.end());
            q.uncertainRows.push_back(r);
            q.warnings.push_back("Row " + RowList({r}, list) + " has " +
                                 std::to_string(inWindow.size()) +
                                 " peaks after its injection at " + Seconds(injection.time) +
                                 ": it takes peak " + std::to_string(inWindow.front() + 1) +
                                 ", the first; exclude the wrong one to "
                                 "choose.");
        }
    }
    std::sort(extra.begin(), extra.end());
    q.unassignedPeaks = extra;

    // The lines in time order: a row where its peak came (or, without one, where it was
    // injected), a peak without a row where it came, the rows never injected at the end.
    std::vector<std::pair<double, InjectionResult>> lines;
    std::vector<std::size_t> notInjected;
    for (std::size_t r = 0; r < list.rows.size(); ++r) {
        InjectionResult line = RowLine(list, r);
        line.injected = injectedAt[r];
        double at = std::numeric_limits<double>::infinity();
        if (peakOfRow[r]) {
            const std::size_t i = *peakOfRow[r];
            line.peak = i;
            line.measured = &peaks[i];
            line.response = Response(peaks[i], q.settings);
            at = peaks[i].time;
            if (line.excluded)
                line.flag = excludedFlag;
        } else {
            line.flag = line.excluded ? excludedFlag : noPeakFlag;
            if (injectedAt[r]) {
                at = *injectedAt[r];
                if (!line.excluded)
                    q.rowsWithoutPeak.push_back(r);
            } else if (!line.excluded) {
                notInjected.push_back(r);
            }
        }
        lines.emplace_back(at, std::move(line));
    }
    for (std::size_t i = 0; i < peaks.size(); ++i) {
        if (rowOfPeak[i])
            continue;
        InjectionResult line;
        line.peak = i;
        line.measured = &peaks[i];
        line.response = Response(peaks[i], q.settings);
        line.excluded = q.settings.excludedPeaks.contains(i);
        line.flag = line.excluded ? excludedFlag : noRowFlag;
        lines.emplace_back(peaks[i].time, std::move(line));
    }
    std::stable_sort(lines.begin(), lines.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [at, line] : lines)
        q.injections.push_back(std::move(line));

    // What the operator must know, and whether the list is the one the run injected.
    if (!q.rowsWithoutPeak.empty())
        q.warnings.push_back(
            "Rows without a peak after their injection: " + RowList(q.rowsWithoutPeak, list) + ".");
    if (!beforeFirst.empty())
        q.warnings.push_back(
            "Peaks before the first injection have no row: " + PeakNumbers(beforeFirst) + ".");
    std::vector<std::size_t> afterAnInjection;
    std::set_difference(extra.begin(), extra.end(), beforeFirst.begin(), beforeFirst.end(),
                        std::back_inserter(afterAnInjection));
    if (!afterAnInjection.empty())
        q.warnings.push_back("Peaks without a row: " + PeakNumbers(afterAnInjection) + ".");
    if (!notInjected.empty())
        q.warnings.push_back("Rows the run did not inject: " + RowList(notInjected, list) + ".");
    if (!twice.empty())
        q.warnings.push_back("Rows injected more than once keep the peak of their first "
                             "injection: " +
                             RowList(twice, list) + ".");
    for (std::size_t k : unknownRows)
        q.warnings.push_back("The injection at " + Seconds(byTime[k].time) + " names row " +
                             std::to_string(byTime[k].row + 1) + " (" + byTime[k].name +
                             "), but the sample list has " + std::to_string(list.rows.size()) +
                             " rows.");
    for (std::size_t r : renamedRows)
        q.warnings.push_back("Row " + std::to_string(r + 1) + " was injected as '" +
                             std::find_if(byTime.begin(), byTime.end(),
                                          [&](const Injection& i) { return i.row == r; })
                                 ->name +
                             "' and is now '" + list.rows[r].name + "'.");
    q.assignmentUncertain = !unknownRows.empty() || !renamedRows.empty();
    if (q.assignmentUncertain)
        q.warnings.push_back(q.settings.assignmentConfirmed
                                 ? "The operator confirmed this assignment of peaks to rows."
                                 : "The sample list is not the one the run injected: every "
                                   "concentration is flagged until it is checked and confirmed.");
    QuantifyLines(q, list, curve, curveFile);
    return q;
}

} // namespace quantification
