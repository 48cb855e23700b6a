#pragma once
// The dialogs that edit a plain number: the current shift ("SHIFT"), the damping
// ("DAMPING") and the measurement period ("PERIOD"), and the description ("DESCRIPTION").
//
// Damping and period check their text on OK: an invalid one is reported in a box with the
// dialog's caption and the dialog stays open. The shift dialog checks nothing itself; its
// text is read after the dialog (ShiftFromText) and a failure is reported by the caller.

#include <array>
#include <cstdint>
#include <string>

#include "core/units.h"
#include "framework/dialog.h"
#include "settings/records.h"

namespace settings {

constexpr int idShiftUnit = 101; // static: "[uA]"
constexpr int idShiftValue = 102;
constexpr int idNumberText = 101;       // damping and period
constexpr int idFirstDescription = 101; // 101 .. 110: date, time, name, operator, six lines

class ShiftDialog : public Dialog {
public:
    // The shift in amperes, shown and edited in the current axis's unit.
    ShiftDialog(Real6 shift, const AxisRange& currentAxis);

    std::string templateName() const override { return "SHIFT"; }
    void setup(DialogHost& host) override;
    bool ok(DialogHost& host) override;

    // What the operator left in the value field (first 20 characters).
    const std::string& valueText() const { return value_; }

private:
    std::string unit_;
    std::string value_;
};

// The shift typed in the axis unit, without a unit of its own, as amperes; false (and the
// shift untouched) when the text is no number or the product leaves the 6-byte range.
bool ShiftFromText(const std::string& text, const AxisRange& currentAxis, Real6& shift);

class DampingDialog : public Dialog {
public:
    explicit DampingDialog(std::int16_t damping) : damping_(damping) {}

    std::string templateName() const override { return "DAMPING"; }
    void setup(DialogHost& host) override;
    bool ok(DialogHost& host) override;

    std::int16_t damping() const { return damping_; }

private:
    std::int16_t damping_;
};

class PeriodDialog : public Dialog {
public:
    explicit PeriodDialog(Real6 period) : period_(period) {}

    std::string templateName() const override { return "PERIOD"; }
    void setup(DialogHost& host) override;
    bool ok(DialogHost& host) override;

    // As typed (0.05 .. 100 s); the caller raises it to the shortest timer period.
    Real6 period() const { return period_; }

private:
    Real6 period_;
};

class DescriptionDialog : public Dialog {
public:
    using Texts = std::array<std::string, ParameterRecord::descriptionTextCount>;

    explicit DescriptionDialog(const ParameterRecord& parameters);

    std::string templateName() const override { return "DESCRIPTION"; }
    void setup(DialogHost& host) override;
    bool ok(DialogHost& host) override;

    const Texts& texts() const { return texts_; }
    // Writes the ten texts into the record's description fields.
    void storeInto(ParameterRecord& parameters) const;

private:
    Texts texts_;
};

} // namespace settings
