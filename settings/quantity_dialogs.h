#pragma once
// The dialogs that edit a quantity typed with its unit: the time axis ("TIME_AXIS"), the
// current axis ("CURRENT_AXIS") and the electrode potential ("POTENTIAL").
//
// Each is handed copies of the texts and the value derived from them. OK parses the texts;
// a text that does not parse is reported in a box with the dialog's own caption and the
// dialog stays open, so an invalid value is never handed back. After OK the new texts and
// the derived value are read from the dialog.

#include <functional>
#include <string>

#include "core/text.h"
#include "core/units.h"
#include "framework/dialog.h"

class Settings;
class WindowHost;

namespace settings {

// Control ids of the axis dialogs and the potential dialog.
constexpr int idLowerText = 101;
constexpr int idUpperText = 102;
constexpr int idPotentialText = 101;

class AxisDialog : public Dialog {
public:
    enum class Axis { Time, Current };

    AxisDialog(Axis axis, std::string lowerText, std::string upperText, AxisRange range);

    std::string templateName() const override;
    void setup(DialogHost& host) override;
    bool ok(DialogHost& host) override;

    const std::string& lowerText() const { return lower_; }
    const std::string& upperText() const { return upper_; }
    const AxisRange& range() const { return range_; }

private:
    Axis axis_;
    std::string lower_, upper_;
    AxisRange range_;
};

// Whether the instrument can hold the electrode at the volts (its limit, an output range
// that covers them); a potential it cannot apply is refused like one that does not parse.
using PotentialQuery = std::function<bool(double volts)>;

class PotentialDialog : public Dialog {
public:
    PotentialDialog(std::string text, Real6 volts, PotentialQuery withinReach);

    std::string templateName() const override { return "POTENTIAL"; }
    void setup(DialogHost& host) override;
    bool ok(DialogHost& host) override;

    const std::string& text() const { return text_; }
    Real6 volts() const { return volts_; }

private:
    std::string text_;
    Real6 volts_;
    PotentialQuery withinReach_;
};

// Runs an axis dialog on the axis's working texts and range; on OK the settings take all
// three back. No redraw: the X axis command redraws after it, a double click below the plot
// only later.
void RunAxisDialog(WindowHost& host, AxisDialog::Axis axis, Settings& settings);

} // namespace settings
