#pragma once
// The one owner of the status strip's texts: every field (activity, potential, time, current,
// points, charge, instrument, notice) is written here and nowhere else, from what the run
// announces (its moments, every step's reading, every recorded sample) and from what the
// other subsystems announce through StatusEvents. The layout of the fields is status_strip.h.

#include <optional>
#include <string>

#include "core/data_point.h"
#include "datafile/document.h"
#include "framework/status_events.h"
#include "framework/window_host.h"
#include "graph/window_graph.h"
#include "measurement/acquisition.h"
#include "settings/settings.h"

// The activity field after a run stopped at the time axis end (with the scrolling option).
inline constexpr const char* endOfTimeAxisText = "  End of time axis";

class StatusStrip final : public StatusEvents {
public:
    // The graph is asked only once a run ends: it may be made after the strip.
    StatusStrip(WindowHost& host, const Settings& settings, const Document& document,
                const WindowGraph& graph)
        : host_(host), s_(settings), d_(document), graph_(graph) {}

    // The run's announcements.
    void RunMoment(Acquisition::RunEvent event);
    void RunReading(const Acquisition::Reading& reading);
    void SampleRecorded(const DataPoint& point);

    // StatusEvents
    void WorkBegins(Work work) override;
    void WorkEnds() override;
    void PotentialChanged() override;
    void ReadingsCleared() override;
    void CursorOn(std::size_t index, double time, double current) override;
    void ChargeMeasured(double coulombs) override;
    void GraphFrameDrawn() override;

    // The instrument measured with, and its port. While a notice stands the name gives way
    // to it (its tooltip keeps the name): a run going on unprotected matters more than which
    // instrument measures.
    void ShowInstrument(const std::string& text);
    // What the program says on its own while it works; the notice field is made with the
    // first notice.
    void ShowNotice(const std::string& text);
    // How many of the run history's records wait for the laboratory's server ("2 records
    // wait for the server"; empty when none wait): beside the instrument's name, or in front
    // of the notice while one stands, until they have reached it.
    void ShowHistoryWaiting(const std::string& text);

    // What a running sequence is doing ("Row 3 of 8 (S3); next injection in 12 s"; empty when
    // none runs): where the instrument's name stands (the name in its tooltip), in the notice
    // field, which is wide enough for a long row name, and in front of the notice and the
    // history's waiting records while a notice stands. Written only when it changed.
    void ShowSequence(const std::string& text);

private:
    // The instrument field: the name, and the history's waiting records beside it; once a
    // notice stands, the notice field, with the waiting records in front of it.
    void RenderInstrument();
    void RenderNotice();
    void MakeNoticeField();

    WindowHost& host_;
    const Settings& s_;
    const Document& d_;
    const WindowGraph& graph_;
    std::optional<StatusEvents::Work> work_; // the work the activity field shows now
    std::string kept_;                       // what the field showed before it
    std::optional<std::string> instrument_;
    std::string historyWaiting_;
    std::string sequence_;
    std::string notice_;
    bool noticeFieldMade_ = false; // the notice field, made with the first notice or sequence
    bool noticeShown_ = false;     // a notice has been shown
};
