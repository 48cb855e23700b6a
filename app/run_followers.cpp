// Everything that follows the run, hung on its announcements in one place. The run itself
// draws nothing and writes no field: each listener below hears, in the order it is added,
//   every step's reading: the time axis scrolled on, then the current field;
//   every recorded sample: the time and points fields, the live trace, the peak marks, the
//     live peak table, then the run journal;
//   every problem: its message box;
//   every moment of the run: the activity field, the graph's new run and the end of its live
//     drawing, the journal's start, sync and end, and the peak table's whole table.
#include "app/main_window.h"

void MainWindow::FollowTheRun() {
    using Event = Acquisition::RunEvent;
    acquisition.AddReadingListener([this](const Acquisition::Reading& reading) {
        // A run longer than the time axis: the axis moves on before this step's fields and
        // segment are drawn (the new frame blanks the fields).
        if (reading.recorded)
            graph.FollowRunTime(reading.time, acquisition.StopsAtAxisEnd());
        status.RunReading(reading);
    });
    acquisition.AddSampleListener([this](const DataPoint& point) {
        status.SampleRecorded(point);
        graph.PlotLivePoint(point);
        graph.MarkClosedPeaks();
        peakTable.SampleRecorded();
        journalFollower.SampleRecorded(point);
    });
    acquisition.AddRunListener([this](Event event) {
        status.RunMoment(event);
        switch (event) {
        case Event::NewRun:
            // Every run starts its time axis at 0, and a zoomed axis goes back to the end it
            // had before the zoom.
            graph.BeginRun();
            break;
        case Event::Started:
            journalFollower.RunStarted();
            break;
        case Event::Paused:
            journalFollower.RunPaused();
            break;
        case Event::Stopping:
            graph.EndLiveTrace();
            break;
        case Event::Stopped:
            journalFollower.RunStopped();
            break;
        case Event::Ended:
            // The live peak table shows the report's table once the run ends.
            peakTable.ShowWholeTable();
            break;
        default:
            break;
        }
    });
    // The run's problems in the message box of their code (caption "Velmora").
    acquisition.AddProblemListener([this](const Acquisition::Problem& problem) {
        ::ShowMessage(host_, problem.code, problem.detail);
    });
    peakTable.UseRunState([this] { return acquisition.state() != RunState::Idle; });
    journalFollower.UseHooks({
        [this](const std::string& text) { ShowNotice(text); },
        [this](const std::string& path) { quantification.KeepUnsavedWith(path); },
        [this] { quantification.ForgetUnsaved(); },
    });
}
