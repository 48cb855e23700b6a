#include "analysis/live_peak_table.h"

#include <string_view>

namespace analysis {

namespace {

std::vector<std::string> Split(std::string_view text, std::string_view separator) {
    std::vector<std::string> parts;
    for (std::size_t at = 0;;) {
        const std::size_t end = text.find(separator, at);
        parts.emplace_back(text.substr(at, end - at));
        if (end == std::string_view::npos)
            return parts;
        at = end + separator.size();
    }
}

} // namespace

PeakTableCells CellsOfPeakTable(const std::string& text) {
    // The report's form: a line of column names, a line of their units, a line of dashes,
    // then a line per peak; a line without a tab is a note ("(3 more peaks not shown)", or
    // the whole text: "No data for analysis", "Calculation error").
    PeakTableCells cells;
    std::vector<std::string> lines = Split(text, "\r\n");
    if (!lines.empty() && lines.back().empty())
        lines.pop_back();
    std::size_t first = 0;
    if (lines.size() >= 3 && lines[2].starts_with("---")) {
        const auto names = Split(lines[0], "\t");
        const auto units = Split(lines[1], "\t");
        for (std::size_t i = 0; i < names.size(); ++i)
            cells.headings.push_back(
                i < units.size() && !units[i].empty() ? names[i] + " " + units[i] : names[i]);
        first = 3;
    }
    for (std::size_t i = first; i < lines.size(); ++i) {
        if (lines[i].find('\t') != std::string::npos)
            cells.rows.push_back(Split(lines[i], "\t"));
        else
            cells.note += (cells.note.empty() ? "" : " ") + lines[i];
    }
    return cells;
}

LivePeakTable::~LivePeakTable() {
    // The window goes first: it must not call back into a table that is gone.
    shownOn_ = nullptr;
    window_.reset();
}

void LivePeakTable::Open() {
    if (isOpen())
        return;
    // A window closed by the operator is gone for good; a new one takes its place.
    window_.reset();
    window_ = host_.openModeless(*this);
}

void LivePeakTable::setup(DialogHost& host) {
    shownOn_ = &host;
    shownHeadings_.clear();
    if (following_) {
        const PeakInputs in = WorkingPeakInputs(s_, d_);
        live_.Follow(in);
        ownRows_ = false;
        if (!(labeller_ && !in.points.empty() && FollowOwnPeaks(in)))
            Show(LiveText(in));
    } else {
        Show(WholeText(WorkingPeakInputs(s_, d_)));
    }
}

void LivePeakTable::command(DialogHost& host, int id, Notification notification) {
    if (id == IDOK || id == IDCANCEL)
        shownOn_ = nullptr; // closed: nothing more is shown until it opens again
    Dialog::command(host, id, notification);
}

void LivePeakTable::SampleRecorded() {
    const PeakInputs in = WorkingPeakInputs(s_, d_);
    // The first sample of a run: the table starts over.
    if (in.points.size() == 1 || !following_) {
        live_.Clear();
        following_ = true;
    }
    if (!isOpen())
        return;
    if (labeller_ && FollowOwnPeaks(in))
        return;
    const std::size_t before = live_.peaks().size();
    const bool settling = live_.settling();
    live_.Follow(in);
    // The text changes only with a new peak or a peak still taking in samples; the window
    // is left alone otherwise, so most samples cost a look at a few points and no more.
    if (in.points.size() == 1 || live_.peaks().size() != before || settling || live_.failed())
        Show(LiveText(in));
}

bool LivePeakTable::FollowOwnPeaks(const PeakInputs& in) {
    // The labeller's detection reads the whole run again: once a second of the run is
    // enough for a table whose rows come a peak width apart.
    const double now = StoredTime(in.points.back());
    const bool first = in.points.size() == 1;
    if (!first && ownRows_ && now - ownCheckedAt_ < 1.0)
        return true;
    ownCheckedAt_ = now;
    std::optional<std::vector<Peak>> own = labeller_->OwnPeaks(in);
    if (!own) {
        if (ownRows_)
            Show(LiveText(in)); // the list went: the report's rows again
        ownRows_ = false;
        return false;
    }
    // A peak is listed once it is settled: a later peak has begun, or the run has gone two
    // peak widths past it, as far as its baseline's right end can lie.
    const double reach = 2 * in.peakWidth.value();
    std::size_t settled = 0;
    while (settled < own->size() &&
           (settled + 1 < own->size() || now - (*own)[settled].time >= reach))
        ++settled;
    own->resize(settled);
    if (first || !ownRows_ || settled != ownShown_)
        Show(OwnText(in, *own));
    ownShown_ = settled;
    ownRows_ = true;
    return true;
}

std::string LivePeakTable::OwnText(const PeakInputs& in, const std::vector<Peak>& peaks) const {
    if (const auto columns = labeller_->Label(in, peaks))
        return LabelledPeakTable(in, peaks, *columns);
    PeakTableWriter table(in);
    for (const Peak& p : peaks)
        table.Add(p);
    return table.Finish();
}

void LivePeakTable::Refresh() {
    if (!runActive_ || !runActive_())
        ShowWholeTable();
}

void LivePeakTable::ShowWholeTable() {
    following_ = false;
    ownRows_ = false;
    live_.Clear();
    if (isOpen())
        Show(WholeText(WorkingPeakInputs(s_, d_)));
}

std::string LivePeakTable::LiveText(const PeakInputs& in) const {
    if (labeller_ && !in.points.empty() && !live_.failed()) {
        std::vector<Peak> peaks;
        peaks.reserve(live_.peaks().size());
        for (const LivePeaks::Entry& e : live_.peaks())
            peaks.push_back(e.peak);
        if (const auto columns = labeller_->Label(in, peaks))
            return LabelledPeakTable(in, peaks, *columns);
    }
    return live_.Table(in);
}

std::string LivePeakTable::WholeText(const PeakInputs& in) const {
    if (labeller_ && !in.points.empty())
        if (const auto own = labeller_->OwnPeaks(in))
            return OwnText(in, *own);
    if (labeller_ && !in.points.empty()) {
        // The report's peaks, found as AnalysePeaks finds them; a calculation error is the
        // report's text with no columns.
        std::vector<Peak> peaks;
        PeakScanner scanner(in);
        Peak peak;
        PeakScanner::Step step;
        while ((step = scanner.Next(peak)) == PeakScanner::Step::peak)
            peaks.push_back(peak);
        if (step == PeakScanner::Step::end)
            if (const auto columns = labeller_->Label(in, peaks))
                return LabelledPeakTable(in, peaks, *columns);
    }
    return AnalysePeaks(in);
}

void LivePeakTable::Show(const std::string& table) {
    if (!shownOn_)
        return;
    shownText_ = table;
    const PeakTableCells cells = CellsOfPeakTable(table);
    // A text without a table (no data, a calculation error) keeps the columns shown last.
    if (!cells.headings.empty() && cells.headings != shownHeadings_) {
        shownOn_->setTableColumns(peakTable::tableField, cells.headings);
        shownHeadings_ = cells.headings;
    }
    shownOn_->setTableRows(peakTable::tableField, cells.rows);
    shownOn_->setText(peakTable::noteField, cells.note);
}

std::string LivePeakTable::shownText() const {
    return shownOn_ ? shownText_ : std::string();
}

} // namespace analysis
