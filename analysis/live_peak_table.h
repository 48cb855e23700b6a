#pragma once
// The live peak table, "PEAK_TABLE": a window beside the graph that lists each peak of the
// run in hand as soon as it is closed, as a table of the report's columns (each heading with
// its unit), with the report's settings (peak width, cut-off level, height method of the
// working options). It opens from the Work menu and stays open while the operator works on;
// its place and size are kept in velmora.ini, and the main window's keys work while it has
// the focus.
//
// While a run is measured it follows every recorded sample (LivePeaks: only the points
// since the last closed peak are looked at again). Outside a run, and at the end of every
// run, it shows the report's table of the data on screen, made by AnalysePeaks itself. A
// closed window costs the sampling step nothing: it is brought up to date when it opens.
//
// Given a labeller (the quantification's, wired by the main window), the table has each
// peak's sample name and concentration after the report's columns whenever the labeller
// has them (a sample list and a calibration that can be computed); otherwise it is the
// report's table as it is. A labeller with peaks of its own (a sample list: the
// quantification's detection) gives the rows too: during a run each of its peaks is listed
// once it is settled, the whole run read again at most once a second of the run.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analysis/live_peaks.h"
#include "analysis/peak_labels.h"
#include "analysis/working_peak_inputs.h"
#include "datafile/document.h"
#include "framework/dialog.h"
#include "framework/window_host.h"
#include "settings/settings.h"

namespace analysis {

namespace peakTable {
constexpr int tableField = 101; // the table: a row per peak under the columns' names and units
constexpr int noteField = 102;  // above it, what the text says besides ("No data for analysis")
} // namespace peakTable

// The cells of a peak table text in the report's form: each column's name with its unit
// ("Time [s]"), a row of texts per peak, and the lines that are no peak.
struct PeakTableCells {
    std::vector<std::string> headings;
    std::vector<std::vector<std::string>> rows;
    std::string note;
};
PeakTableCells CellsOfPeakTable(const std::string& text);

class LivePeakTable : public Dialog {
public:
    LivePeakTable(WindowHost& host, const Settings& settings, const Document& document)
        : host_(host), s_(settings), d_(document) {}
    ~LivePeakTable() override;

    // The Work menu's "Peak table": opens the window, or leaves the open one as it is.
    void Open();
    bool isOpen() const { return shownOn_ != nullptr; }
    // Who names the peaks and gives their concentrations; none (the default): nobody.
    void UseLabeller(const PeakLabeller* labeller) { labeller_ = labeller; }

    // A sample was recorded by the running measurement.
    void SampleRecorded();
    // The run has stopped, or the data or settings on screen changed outside a run: the
    // report's table of the data.
    void ShowWholeTable();
    // Whether a run holds the modules (it measures, is paused or in standby); without it the
    // table takes the program for idle.
    void UseRunState(std::function<bool()> runActive) { runActive_ = std::move(runActive); }
    // The data or the settings on screen may have changed (a redraw, the report or the
    // Quantification window closed): outside a run the whole table again; during one the
    // table goes on following the samples.
    void Refresh();

    // The text the window's table shows, in the report's form (empty when it is not open).
    std::string shownText() const;

    // Dialog
    std::string templateName() const override { return "PEAK_TABLE"; }
    void setup(DialogHost& host) override;
    void command(DialogHost& host, int id, Notification notification) override;

private:
    void Show(const std::string& table);
    // The text of the peaks followed so far, and the report's text of the whole data; both
    // with the labeller's columns when it gives them.
    std::string LiveText(const PeakInputs& inputs) const;
    std::string WholeText(const PeakInputs& inputs) const;
    // The labeller's own peaks while a run is followed; false when it has none (the report's
    // peaks are then followed as without a labeller).
    bool FollowOwnPeaks(const PeakInputs& inputs);
    std::string OwnText(const PeakInputs& inputs, const std::vector<Peak>& peaks) const;

    WindowHost& host_;
    const Settings& s_;
    const Document& d_;
    LivePeaks live_;
    const PeakLabeller* labeller_ = nullptr;
    std::function<bool()> runActive_;
    bool following_ = false;  // a run is being followed sample by sample
    bool ownRows_ = false;    // the rows shown are the labeller's own peaks
    double ownCheckedAt_ = 0; // the run's time when they were last found, seconds
    std::size_t ownShown_ = 0;
    DialogHost* shownOn_ = nullptr;
    std::string shownText_;
    std::vector<std::string> shownHeadings_;
    std::unique_ptr<ModelessDialog> window_;
};

} // namespace analysis
