#pragma once
// What the subsystems tell the status strip along the top of the main window. One object (the
// main window's StatusStrip, app/) decides every field's text from these announcements and
// from the run's; no subsystem writes a field itself.

#include <cstddef>

class StatusEvents {
public:
    // Work that takes a while, shown in the activity field while it lasts. At its end the
    // field shows again what it showed before ("Measuring" while a run goes on), except
    // after loading, which leaves it blank whatever became of the file.
    enum class Work { Loading, Saving, Writing, Printing };
    virtual void WorkBegins(Work work) = 0;
    virtual void WorkEnds() = 0;
    // The working potential's text may have changed.
    virtual void PotentialChanged() = 0;
    // The readings of a point (its time, current and number) stand no more.
    virtual void ReadingsCleared() = 0;
    // The graph cursor stands on the point of that number: its time, and its current without
    // the current shift.
    virtual void CursorOn(std::size_t index, double time, double current) = 0;
    // The charge between the two graph marks, in coulombs; the point's readings give way.
    virtual void ChargeMeasured(double coulombs) = 0;
    // A new frame of the graph: the potential again, the readings and the charge blank.
    virtual void GraphFrameDrawn() = 0;

protected:
    ~StatusEvents() = default;
};
