#pragma once
// The report dialog "REPORT": the peak width and the cut-off level, the method of the peak
// heights, the peak table of the current data (editable before printing), Remake, Print,
// Help and Close.
//
// The dialog works on its own copies of the settings and of the two axis ranges; only Close
// copies the settings back into the working options. The points and the current shift are
// read from the document each time the table is made, so the table always belongs to the
// data on screen.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "analysis/peak_analysis.h"
#include "core/real6.h"
#include "datafile/document.h"
#include "framework/dialog.h"
#include "framework/messages.h"
#include "framework/window_host.h"
#include "settings/settings.h"

namespace analysis {

// Control ids of the template.
namespace report {
constexpr int widthField = 101;
constexpr int cutOffField = 102;
constexpr int maximumButton = 104;
constexpr int calculatedButton = 105;
constexpr int resultField = 106;
constexpr int remakeButton = 110;
constexpr int printButton = 111;
constexpr int helpButton = 112;
constexpr int closeButton = 1; // IDOK: Close keeps the settings
} // namespace report

// The fields read at most this many characters.
constexpr std::size_t settingFieldLength = 19;

// A setting typed into the dialog: leading spaces, one decimal number, nothing after it, and
// greater than zero. Anything else leaves `value` as it was and gives false.
bool ReadReportSetting(std::string_view text, Real6& value);

// The caption the main window shows: "Velmora", or "Velmora - [NAME]" once the data have a
// file name.
std::string ReportCaption(const Document& document);

class ReportDialog : public Dialog {
public:
    ReportDialog(WindowHost& window, Settings& settings, const Document& document);

    std::string templateName() const override { return "REPORT"; }
    void setup(DialogHost& host) override;
    void command(DialogHost& host, int id, Notification notification) override;

    Real6 peakWidth() const { return peakWidth_; }
    Real6 cutOffLevel() const { return cutOffLevel_; }
    std::uint16_t method() const { return method_; }

    // Whether a run measures now: the print's notices are then notes, never a modal box.
    std::function<bool()> measuring;

private:
    void SetMethod(DialogHost& host, std::uint16_t method);
    void Remake(DialogHost& host);
    void Print(DialogHost& host);

    WindowHost& window_;
    Settings& s_;
    const Document& d_;
    Real6 peakWidth_;
    Real6 cutOffLevel_;
    std::uint16_t method_;
    AxisRange timeAxis_;
    AxisRange currentAxis_;
    // True while the report is being printed: the pumped messages may reach the dialog,
    // and a second print, a remake or closing under the running job is refused.
    bool printing_ = false;
};

// The File menu's "&Report" (107): the dialog, then the graph drawn again.
void ShowReport(WindowHost& host, Settings& settings, const Document& document, Redrawer& graph,
                std::function<bool()> measuring = {});

} // namespace analysis
