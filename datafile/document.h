#pragma once
// The measured data as the window holds them: the points of the current measurement, the
// data file's name and the two flags that say whether the data are saved and named. One
// object, owned by the main window. Its state changes only through the named changes below,
// each of which keeps the points and the two flags in step.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/text.h"
#include "datafile/data_file.h"
#include "datafile/point_collection.h"

class Document {
public:
    // The samples of the current measurement.
    const PointCollection& points() const { return points_; }
    // From a run's start until its data are saved or dropped.
    bool dataNotSaved() const { return dataNotSaved_; }
    // While the data have no file name.
    bool noFileName() const { return noFileName_; }
    // The data file's name without its folder.
    const FixedText<80>& documentName() const { return documentName_; }
    // The file type chosen last in the open dialog, and in the save dialog (1 = data file,
    // 2 = text file).
    std::int32_t openFormatIndex() const { return openFormatIndex_; }
    std::int32_t saveFormatIndex() const { return saveFormatIndex_; }

    // The window just made: nothing unsaved, no name, the data file type in both dialogs.
    void StartSession() {
        dataNotSaved_ = false;
        noFileName_ = true;
        openFormatIndex_ = 1;
        saveFormatIndex_ = 1;
    }
    // A new run: its data are unsaved and unnamed, the earlier points gone.
    void StartRun() {
        dataNotSaved_ = true;
        noFileName_ = true;
        points_.clear();
    }
    // A point measured: a file saved earlier in the run (a Save in a pause) no longer holds
    // all of it, so the data are unsaved again and Exit, New and Open ask before they go.
    // False when the collection is full and the point was not kept.
    bool AddMeasuredPoint(const DataPoint& point) {
        const bool kept = points_.append(point);
        dataNotSaved_ = true;
        return kept;
    }
    // The data dropped (New, Open, the unsaved-data question answered): no points, nothing to
    // save, no name.
    void Clear() {
        points_.clear();
        dataNotSaved_ = false;
        noFileName_ = true;
    }
    // A run the journal kept after the program ended: its points, unsaved and without a name,
    // as they were when the program ended. The journal holds no more than a run does; points
    // beyond what the collection takes are left out.
    void Restore(const std::vector<DataPoint>& points) {
        points_.clear();
        for (const DataPoint& point : points)
            if (!points_.append(point))
                break;
        dataNotSaved_ = true;
        noFileName_ = true;
    }
    // A data file read whole: its points, saved, under the name it was read from.
    void Load(PointCollection points) {
        points_ = std::move(points);
        dataNotSaved_ = false;
        noFileName_ = false;
    }
    // The data were written to documentName: saved and named.
    void MarkSaved() {
        dataNotSaved_ = false;
        noFileName_ = false;
    }
    // The points written to the data file at `path` with `parameters` (see ::WriteDataFile:
    // the points are the same after as before, whatever happens). Marks nothing as saved.
    std::optional<FileError> WriteDataFile(const std::string& path,
                                           const ParameterRecord& parameters) {
        return ::WriteDataFile(path, points_, parameters);
    }
    // The data file's bare name, as chosen in a file dialog (or given back after a save under
    // the chosen name failed). The caller has checked that it fits.
    void Rename(const FixedText<80>& name) { documentName_ = name; }
    void Rename(const std::string& name) { documentName_.set(name); }
    // The file type the operator chose in the open or the save dialog.
    void ChooseOpenFormat(std::int32_t index) { openFormatIndex_ = index; }
    void ChooseSaveFormat(std::int32_t index) { saveFormatIndex_ = index; }
    // The window is going: the points are let go.
    void Close() { points_.clear(); }

private:
    PointCollection points_{PointCollection::runLimit, 0};
    bool dataNotSaved_ = false;
    bool noFileName_ = true;
    FixedText<80> documentName_;
    std::int32_t openFormatIndex_ = 1;
    std::int32_t saveFormatIndex_ = 1;
};
