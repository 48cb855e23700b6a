/*
 * Sorts the injections by time, gives each peak to the injection it follows, and turns the outcome
 * into result lines, flags and warnings. A first pass over the injections picks the peaks and
 * counts how often each row was injected; a second builds the lines, since a line needs its row's
 * final count. Rows never injected and peaks without a row are then added, and all lines are put
 * in time order. QuantifyLines runs last, on the finished lines. The index vectors refer to
 * positions in the time-sorted copy, in the list or in the peaks, so none of these may be
 * reordered midway.
 */
#include "quantification/injection_assignment.h"

#include <algorithm>
#include <iterator>
#include <limits>

#include "core/number_text.h"

namespace quantification {

namespace {

// Peaks are indexed from 0 inside and shown from 1, so indices 0 and 3 read "1, 4".
std::string PeakNumbers(const std::vector<std::size_t>& peaks) {
    std::string out;
    for (std::size_t k = 0; k < peaks.size(); ++k)
        out += (k ? ", " : "") + std::to_string(peaks[k] + 1);
    return out;
}

// As RowList names rows: the first eight, and how many more.
std::string Listed(const std::vector<std::string>& items) {
    // Ten items give the first eight and " and 2 more"; exactly eight give no suffix.
    constexpr std::size_t shown = 8;
    std::string out;
    for (std::size_t k = 0; k < items.size() && k < shown; ++k)
        out += (k ? ", " : "") + items[k];
    if (items.size() > shown)
        out += " and " + std::to_string(items.size() - shown) + " more";
    return out;
}

std::string Times(std::size_t n) {
    return std::to_string(n) + (n == 1 ? " time" : " times");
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
    // Exclusions are peak indices, so those beyond the last peak are dropped from the result's own
    // settings; the caller's settings stay as they were.
    std::erase_if(q.settings.excludedPeaks, [&](std::size_t i) { return i >= peaks.size(); });

    std::vector<Injection> byTime(injections.begin(), injections.end());
    // The binary search below needs this order. Being stable, the sort keeps injections with equal
    // times in the order given.
    std::stable_sort(byTime.begin(), byTime.end(),
                     [](const Injection& a, const Injection& b) { return a.time < b.time; });

    // The window of each peak: the last injection at or before its maximum.
    std::vector<std::vector<std::size_t>> windowPeaks(byTime.size());
    // Filled in ascending index order, which the set difference further down relies on.
    std::vector<std::size_t> beforeFirst;
    for (std::size_t i = 0; i < peaks.size(); ++i) {
        // Skipped before the windows are filled, so an excluded peak neither takes a row nor
        // counts as a second peak in its window.
        if (q.settings.excludedPeaks.contains(i))
            continue;
        // Finds the first injection later than the peak; the one before it owns the peak. With
        // injections at 10, 70 and 130 s, a peak at 75 s finds the one at 130 s (index 2) and goes
        // to window 1. A peak exactly at 70 s also goes to window 1, and one at 5 s has no window.
        const auto next = std::upper_bound(
            byTime.begin(), byTime.end(), peaks[i].time,
            [](double t, const Injection& injection) { return t < injection.time; });
        if (next == byTime.begin())
            beforeFirst.push_back(i);
        else
            windowPeaks[static_cast<std::size_t>(next - byTime.begin() - 1)].push_back(i);
    }

    // Each injection gives its row one reading: the first peak of its window. A row injected
    // k times (replicate injections) has k readings, as a list with the row written k times.
    std::vector<std::optional<std::size_t>> peakOfInjection(byTime.size());
    // Stays empty for an injection whose row the list lacks; the second pass skips those by this
    // test.
    std::vector<std::optional<std::size_t>> replicateOf(byTime.size());
    std::vector<std::size_t> injectionsOfRow(list.rows.size());
    std::vector<bool> peakHasRow(peaks.size());
    // Starts with the peaks before the first injection and collects every other peak that is not
    // excluded and gets no row.
    std::vector<std::size_t> extra = beforeFirst, unknownRows, renamedRows;
    for (std::size_t k = 0; k < byTime.size(); ++k) {
        const Injection& injection = byTime[k];
        std::vector<std::size_t>& inWindow = windowPeaks[k];
        // Checked before the row is used as an index. The peaks of this window still count as
        // unassigned, so they are not lost.
        if (injection.row >= list.rows.size()) {
            unknownRows.push_back(k);
            extra.insert(extra.end(), inWindow.begin(), inWindow.end());
            continue;
        }
        const std::size_t r = injection.row;
        // The count before this injection is its replicate number from 0: a row's second injection
        // gets 1, and the count becomes 2.
        replicateOf[k] = injectionsOfRow[r]++;
        // A row injected several times under another name is listed once, so it is warned of once.
        if (list.rows[r].name != injection.name &&
            std::find(renamedRows.begin(), renamedRows.end(), r) == renamedRows.end())
            renamedRows.push_back(r);
        if (inWindow.empty())
            continue;
        // Windows are filled in the order of the peaks, so the front is the earliest only because
        // the peaks come in time order.
        peakOfInjection[k] = inWindow.front();
        peakHasRow[inWindow.front()] = true;
        if (inWindow.size() > 1) {
            extra.insert(extra.end(), inWindow.begin() + 1, inWindow.end());
            // The row is listed once however many of its windows are crowded, while the warning
            // below is given for each such window.
            if (std::find(q.uncertainRows.begin(), q.uncertainRows.end(), r) ==
                q.uncertainRows.end())
                q.uncertainRows.push_back(r);
            q.warnings.push_back("Row " + RowList({r}, list) + " has " +
                                 std::to_string(inWindow.size()) +
                                 " peaks after its injection at " + Seconds(injection.time) +
                                 ": it takes peak " + std::to_string(inWindow.front() + 1) +
                                 ", the first; exclude the wrong one to "
                                 "choose.");
        }
    }
    // The peaks were gathered window by window after those before the first injection; sorting
    // gives index order for the result and for the set difference below.
    std::sort(extra.begin(), extra.end());
    q.unassignedPeaks = extra;

    // The lines in time order: each injection of a row where its peak came (or, without one,
    // where it was injected), a peak without a row where it came, the rows never injected at
    // the end.
    std::vector<std::pair<double, InjectionResult>> lines;
    // Kept apart from the rows injected without a peak, as the two get different warnings.
    std::vector<std::size_t> notInjected;
    std::vector<std::string> missing; // the injections without a peak, named for the warning
    for (std::size_t k = 0; k < byTime.size(); ++k) {
        if (!replicateOf[k])
            continue;
        const std::size_t r = byTime[k].row;
        // The line starts from the list's row; the code below adds what belongs to this one
        // injection.
        InjectionResult line = RowLine(list, r);
        line.injected = byTime[k].time;
        line.replicate = replicateOf[k];
        line.replicates = injectionsOfRow[r];
        double at = byTime[k].time;
        if (peakOfInjection[k]) {
            const std::size_t i = *peakOfInjection[k];
            line.peak = i;
            // Points into the caller's peaks, which is why they must outlive the result.
            line.measured = &peaks[i];
            line.response = Response(peaks[i], q.settings);
            // Concerns this reading alone; the row's other replicates keep their own state.
            line.ownPeakUncertain = windowPeaks[k].size() > 1;
            at = peaks[i].time;
            if (line.excluded)
                line.flag = excludedFlag;
        } else {
            line.flag = line.excluded ? excludedFlag : noPeakFlag;
            if (!line.excluded) {
                // A row that misses peaks in two windows is entered once here, but twice in
                // `missing`, where each entry names its injection.
                if (std::find(q.rowsWithoutPeak.begin(), q.rowsWithoutPeak.end(), r) ==
                    q.rowsWithoutPeak.end())
                    q.rowsWithoutPeak.push_back(r);
                missing.push_back(std::to_string(r + 1) + " (" + list.rows[r].name +
                                  (line.replicates > 1
                                       ? ", injection " + std::to_string(*line.replicate + 1) +
                                             " of " + std::to_string(line.replicates)
                                       : std::string()) +
                                  ")");
            }
        }
        lines.emplace_back(at, std::move(line));
    }
    // The rows were entered in injection order, which need not be the list's order.
    std::sort(q.rowsWithoutPeak.begin(), q.rowsWithoutPeak.end());
    for (std::size_t r = 0; r < list.rows.size(); ++r) {
        if (injectionsOfRow[r] > 0)
            continue;
        InjectionResult line = RowLine(list, r);
        // An excluded row that was not injected is shown as excluded and left out of the warning,
        // since no reading was expected from it.
        line.flag = line.excluded ? excludedFlag : noPeakFlag;
        if (!line.excluded)
            notInjected.push_back(r);
        // Infinity sorts these lines behind every real time, and the stable sort keeps them in
        // list order among themselves.
        lines.emplace_back(std::numeric_limits<double>::infinity(), std::move(line));
    }
    // Covers the unassigned peaks and the excluded ones alike; the excluded ones appear as lines
    // but are not in `unassignedPeaks`.
    for (std::size_t i = 0; i < peaks.size(); ++i) {
        if (peakHasRow[i])
            continue;
        InjectionResult line;
        line.peak = i;
        line.measured = &peaks[i];
        line.response = Response(peaks[i], q.settings);
        line.excluded = q.settings.excludedPeaks.contains(i);
        line.flag = line.excluded ? excludedFlag : noRowFlag;
        lines.emplace_back(peaks[i].time, std::move(line));
    }
    // On equal times the lines keep the order in which they were added, so an injection's line
    // comes before that of a peak without a row.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [at, line] : lines)
        q.injections.push_back(std::move(line));

    // What the operator must know, and whether the list is the one the run injected.
    if (!missing.empty())
        q.warnings.push_back("Rows without a peak after their injection: " + Listed(missing) + ".");
    if (!beforeFirst.empty())
        q.warnings.push_back(
            "Peaks before the first injection have no row: " + PeakNumbers(beforeFirst) + ".");
    // What is left of `extra` without the peaks already named in the warning above, so no peak is
    // reported twice. Both ranges must be sorted.
    std::vector<std::size_t> afterAnInjection;
    std::set_difference(extra.begin(), extra.end(), beforeFirst.begin(), beforeFirst.end(),
                        std::back_inserter(afterAnInjection));
    if (!afterAnInjection.empty())
        q.warnings.push_back("Peaks without a row: " + PeakNumbers(afterAnInjection) + ".");
    if (!notInjected.empty())
        q.warnings.push_back("Rows the run did not inject: " + RowList(notInjected, list) + ".");
    // A sequence injects every row as often: when the last row injected has fewer injections
    // than every row before it, the sequence stopped (or its valve failed) during that row.
    if (!byTime.empty() && byTime.back().row < list.rows.size()) {
        // The row of the latest injection, not the last row of the list. With rows injected 3, 3
        // and 1 times, the fewest before is 3, and 1 < 3 gives the warning. Rows never injected
        // are passed over; if no other row was injected, the fewest stays 0 and nothing is said.
        const std::size_t last = byTime.back().row;
        std::size_t fewestBefore = 0;
        for (std::size_t r = 0; r < list.rows.size(); ++r)
            if (r != last && injectionsOfRow[r] > 0 &&
                (fewestBefore == 0 || injectionsOfRow[r] < fewestBefore))
                fewestBefore = injectionsOfRow[r];
        if (injectionsOfRow[last] < fewestBefore)
            q.warnings.push_back("Row " + RowList({last}, list) + " was injected " +
                                 Times(injectionsOfRow[last]) + ", the rows before it " +
                                 Times(fewestBefore) +
                                 " each: the run ended during it, and its figures rest on fewer "
                                 "readings.");
    }
    for (std::size_t k : unknownRows)
        q.warnings.push_back("The injection at " + Seconds(byTime[k].time) + " names row " +
                             std::to_string(byTime[k].row + 1) + " (" + byTime[k].name +
                             "), but the sample list has " + std::to_string(list.rows.size()) +
                             " rows.");
    // The search finds an injection for each of these rows, because a row is entered only when one
    // of its injections carried another name; the earliest such name is shown.
    for (std::size_t r : renamedRows)
        q.warnings.push_back("Row " + std::to_string(r + 1) + " was injected as '" +
                             std::find_if(byTime.begin(), byTime.end(),
                                          [&](const Injection& i) {
                                              return i.row == r && i.name != list.rows[r].name;
                                          })
                                 ->name +
                             "' and is now '" + list.rows[r].name + "'.");
    // Confirming changes the warning's text but leaves this flag set, so the mismatch stays on
    // record.
    q.assignmentUncertain = !unknownRows.empty() || !renamedRows.empty();
    if (q.assignmentUncertain)
        q.warnings.push_back(q.settings.assignmentConfirmed
                                 ? "The operator confirmed this assignment of peaks to rows."
                                 : "The sample list is not the one the run injected: every "
                                   "concentration is flagged until it is checked and confirmed.");
    // Comes last because the lines, their flags and the uncertainty must be in place before
    // concentrations are worked out from them.
    QuantifyLines(q, list, curve, curveFile);
    return q;
}

} // namespace quantification
