#pragma once
// Pieces shared by the printout tests: a recording printer page of a chosen resolution, a
// print job on it that remembers what it was asked, and the axes of the default method.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/units.h"
#include "framework/print_job.h"
#include "printing/graph_printout.h"
#include "settings/records.h"
#include "support/scripted_window_host.h"

// A page of A4 at `dpi`, every drawing call one line of `log`.
class RecordingPage : public RecordingDrawContext {
public:
    RecordingPage(std::vector<std::string>& log, int dpi)
        : RecordingDrawContext(log, {dpi * 827 / 100, dpi * 1169 / 100}), dpi_(dpi) {}
    int dpiX() const override { return dpi_; }
    int dpiY() const override { return dpi_; }

private:
    int dpi_;
};

// What a recording job was asked; it outlives the job, which the print command disposes of.
struct PrintRecord {
    std::vector<std::string> log; // the page's drawing calls
    std::vector<std::string> titles;
    int newPages = 0, ends = 0, aborts = 0;
};

class RecordingPrintJob : public PrintJob {
public:
    explicit RecordingPrintJob(PrintRecord& record, int dpi = 300)
        : record_(record), page_(record.log, dpi) {}

    std::string deviceName() const override { return "Recorder"; }
    bool startDocument(const std::string& title) override {
        record_.titles.push_back(title);
        if (onStart)
            onStart();
        return true;
    }
    DrawContext& page() override { return page_; }
    bool newPage() override {
        ++record_.newPages;
        return true;
    }
    bool endDocument() override {
        ++record_.ends;
        return !failAtEnd;
    }
    void abortDocument() override { ++record_.aborts; }
    std::string errorText() const override {
        return failAtEnd ? "Cannot write the file graph.pdf." : "";
    }

    std::function<void()> onStart; // runs when the document starts
    bool failAtEnd = false;

private:
    PrintRecord& record_;
    RecordingPage page_;
};

inline AxisRange TimeAxis(const char* lower, const char* upper) {
    AxisRange r;
    EXPECT_TRUE(ParseTimeRange(lower, upper, r)) << lower << " " << upper;
    return r;
}
inline AxisRange CurrentAxis(const char* lower, const char* upper) {
    AxisRange r;
    EXPECT_TRUE(ParseCurrentRange(lower, upper, r)) << lower << " " << upper;
    return r;
}

// The default method's run on the default page setup: 0 to 100 s, -1 to 1 uA.
inline printing::GraphPrintout DefaultPrintout() {
    printing::GraphPrintout g;
    g.parameters = DefaultParameterRecord();
    g.timeAxis = TimeAxis("0", "100 s");
    g.currentAxis = CurrentAxis("-1", "1 uA");
    g.pageSetup = DefaultOptionsRecord();
    return g;
}

// The lines of the log that start with `prefix`.
inline std::vector<std::string> Calls(const std::vector<std::string>& log,
                                      const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& line : log)
        if (line.rfind(prefix, 0) == 0)
            out.push_back(line);
    return out;
}
