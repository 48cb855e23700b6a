#pragma once
// The peaks of a run while it is measured: each peak as soon as a point below the end
// threshold has closed it, found by the same scan as the report, so that the table of a
// finished run is the report's table line for line.
//
// The scan goes on from the point that closed the last peak, so a new sample costs only the
// points since then. A closed peak whose area window (half the peak width beyond its time)
// reaches past the last sample is listed with the area measured so far and scanned again at
// every sample until the window is covered; from then on it is final. A change of the
// settings the table depends on (cut-off, width, method, shift, axes), or a new run, starts
// the scan over.
//
// Sample names and concentrations of the peaks belong to the quantification of a run: the
// live table adds their columns from peaks() (one entry per table line) through its labeller.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/peak_analysis.h"

namespace analysis {

class LivePeaks {
public:
    // Takes the points as they now are (item 0 the earliest) with the settings of this
    // moment, and brings the list of closed peaks up to date.
    void Follow(const PeakInputs& inputs);
    // Forgets everything: the next Follow scans from the first point.
    void Clear();

    struct Entry {
        Peak peak;
        std::size_t scannedAfter = 0; // where its scan starts, to scan it again
        std::size_t closedAt = 0;     // the point below the end threshold that closed it
        bool final = false;           // its area window is covered by the samples
    };
    const std::vector<Entry>& peaks() const { return peaks_; }
    // Some listed peak still takes in new samples.
    bool settling() const {
        for (const Entry& e : peaks_)
            if (!e.final)
                return true;
        return false;
    }
    // A degenerate parabola fit: the report shows "Calculation error" for such a run.
    bool failed() const { return failed_; }

    // The table as the report writes it, of the closed peaks found so far.
    std::string Table(const PeakInputs& inputs) const;

private:
    struct Key {
        double shift, width, level, maxAbs, timeFactor, currentFactor;
        int timeDecimals, currentDecimals;
        std::uint16_t method;
        bool operator==(const Key&) const = default;
    };
    static Key KeyOf(const PeakInputs& inputs);

    std::vector<Entry> peaks_;
    std::size_t resume_ = 0;   // the scan for new peaks starts after this point
    std::size_t followed_ = 0; // points seen at the last Follow
    bool failed_ = false;
    bool keyed_ = false;
    Key key_{};
};

} // namespace analysis
