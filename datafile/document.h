#pragma once
// The measured data as the window holds them: the points of the current measurement, the
// data file's name and the two flags that say whether the data are saved and named. One
// object, owned by the main window.

#include <cstdint>

#include "core/text.h"
#include "datafile/point_collection.h"

struct Document {
    // The samples of the current measurement.
    PointCollection points{PointCollection::runLimit, 0};
    bool dataNotSaved = false;        // from a run's start until its data are saved or dropped
    bool noFileName = true;           // while the data have no file name
    FixedText<80> documentName;       // the data file's name without its folder
    std::int32_t openFormatIndex = 1; // file type chosen last in the open dialog
    std::int32_t saveFormatIndex = 1; // 1 = data file, 2 = text file

    // The window just made: nothing unsaved, no name, the data file type in both dialogs.
    void StartSession() {
        dataNotSaved = false;
        noFileName = true;
        openFormatIndex = 1;
        saveFormatIndex = 1;
    }
    // A new run: its data are unsaved and unnamed, the earlier points gone.
    void StartRun() {
        dataNotSaved = true;
        noFileName = true;
        points.clear();
    }
    // A point measured: a file saved earlier in the run (a Save in a pause) no longer holds
    // all of it, so the data are unsaved again and Exit, New and Open ask before they go.
    void AddMeasuredPoint(const DataPoint& point) {
        points.append(point);
        dataNotSaved = true;
    }
    // The window is going: the points are let go.
    void Close() { points.clear(); }
};
