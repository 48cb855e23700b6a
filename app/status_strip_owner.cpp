#include "app/status_strip_owner.h"

#include "app/status_strip.h"
#include "core/units.h"
#include "framework/command_ids.h"
#include "graph/graph_readings.h"

namespace {
// Saving and writing give back the field's first characters, as much as the old field kept.
constexpr std::size_t keptStateLength = 20;

std::string WithUnit(double value, const AxisRange& axis) {
    return FormatInAxisUnit(value, axis) + " " + axis.unitText.str();
}

const char* ActivityText(StatusEvents::Work work) {
    switch (work) {
    case StatusEvents::Work::Loading:
        return "  Loading";
    case StatusEvents::Work::Saving:
        return "   Saving";
    case StatusEvents::Work::Writing:
        return "  Writting";
    case StatusEvents::Work::Printing:
        return "  Printing";
    }
    return "";
}
} // namespace

void StatusStrip::RunMoment(Acquisition::RunEvent event) {
    using Event = Acquisition::RunEvent;
    switch (event) {
    case Event::Measuring:
        host_.setControlText(status::Activity, "Measuring");
        break;
    case Event::Waiting:
        host_.setControlText(status::Activity, "   Pause");
        break;
    case Event::Ended:
        // The trace, the points and the potential field stay for saving, analysis and
        // printing.
        for (int id : {status::Activity, status::Time, status::Current, status::Points})
            host_.setControlText(id, "");
        break;
    case Event::EndOfTimeAxis:
        // With the scrolling option the operator is told why the run ended; without it the
        // field stays blank as it always has.
        if (graph_.options().scrollTimeAxis)
            host_.setControlText(status::Activity, endOfTimeAxisText);
        break;
    default:
        break;
    }
}

void StatusStrip::RunReading(const Acquisition::Reading& reading) {
    const double shift = s_.parameters().currentShift.value();
    host_.setControlText(status::Current, WithUnit(reading.current + shift, s_.currentAxis()));
}

void StatusStrip::SampleRecorded(const DataPoint& point) {
    host_.setControlText(status::Time, WithUnit(point.time.value(), s_.timeAxis()));
    host_.setControlText(status::Points, std::to_string(d_.points().pointCount()));
}

void StatusStrip::WorkBegins(Work work) {
    const std::string shown = host_.controlText(status::Activity);
    // What the field showed before ("Measuring" while a run goes on) comes back afterwards.
    kept_ = work == Work::Printing ? shown : shown.substr(0, keptStateLength);
    work_ = work;
    host_.setControlText(status::Activity, ActivityText(work));
}

void StatusStrip::WorkEnds() {
    const bool loading = work_ == Work::Loading;
    work_.reset();
    host_.setControlText(status::Activity, loading ? std::string() : kept_);
}

void StatusStrip::PotentialChanged() {
    host_.setControlText(status::Potential, s_.parameters().potentialText.str());
}

void StatusStrip::ReadingsCleared() {
    for (int id : {status::Time, status::Current, status::Points})
        host_.setControlText(id, "");
}

void StatusStrip::CursorOn(std::size_t index, double time, double current) {
    host_.setControlText(status::Time, WithUnit(time, s_.timeAxis()));
    host_.setControlText(status::Current, WithUnit(current + s_.parameters().currentShift.value(),
                                                   s_.currentAxis()));
    host_.setControlText(status::Points, std::to_string(index));
}

void StatusStrip::ChargeMeasured(double coulombs) {
    host_.setControlText(status::Charge, graph::ChargeText(coulombs));
    ReadingsCleared();
}

void StatusStrip::GraphFrameDrawn() {
    PotentialChanged();
    for (int id : {status::Time, status::Current, status::Points, status::Charge})
        host_.setControlText(id, "");
}

void StatusStrip::ShowInstrument(const std::string& text) {
    instrument_ = text;
    RenderInstrument();
}

void StatusStrip::ShowHistoryWaiting(const std::string& text) {
    if (text == historyWaiting_)
        return;
    historyWaiting_ = text;
    RenderInstrument();
    if (noticeFieldMade_)
        RenderNotice();
}

void StatusStrip::ShowSequence(const std::string& text) {
    if (text == sequence_)
        return;
    const bool began = sequence_.empty() != text.empty();
    sequence_ = text;
    // The notice field, the width of the strip's end, holds a long row name and the countdown.
    MakeNoticeField();
    if (began)
        RenderInstrument(); // gives way to the sequence, in its tooltip, or comes back
    RenderNotice();
}

void StatusStrip::MakeNoticeField() {
    if (noticeFieldMade_)
        return;
    host_.createStatic(status::Notice, noticeFieldRect, "");
    noticeFieldMade_ = true;
}

void StatusStrip::RenderInstrument() {
    const std::string name = instrument_.value_or("");
    const std::string shown = historyWaiting_.empty() ? name
                              : name.empty()          ? historyWaiting_
                                                      : name + "; " + historyWaiting_;
    // A notice and a running sequence take the name's place; the tooltip keeps it.
    const bool givesWay = noticeShown_ || !sequence_.empty();
    host_.setControlText(status::Instrument, givesWay ? "" : shown);
    host_.setControlToolTip(status::Instrument, givesWay ? shown : instrumentFieldLayout.toolTip);
}

void StatusStrip::ShowNotice(const std::string& text) {
    MakeNoticeField();
    if (!noticeShown_) {
        noticeShown_ = true;
        if (instrument_ || !historyWaiting_.empty())
            RenderInstrument(); // gives way to the notice, in its tooltip
    }
    notice_ = text;
    RenderNotice();
}

void StatusStrip::RenderNotice() {
    // The sequence's progress and the history's waiting records stand in front, where a long
    // notice cannot hide them. Without a notice the sequence's text has the waiting records
    // after it, as the name has them; once it ends, the field is blank and the name back.
    std::string shown = !noticeShown_             ? historyWaiting_
                        : historyWaiting_.empty() ? notice_
                                                  : historyWaiting_ + ". " + notice_;
    if (!sequence_.empty())
        shown = shown.empty() ? sequence_ : sequence_ + ". " + shown;
    else if (!noticeShown_)
        shown.clear();
    host_.setControlText(status::Notice, shown);
    host_.setControlToolTip(status::Notice, shown);
}
