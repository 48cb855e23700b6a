/*
 * Each dialog edits its own copy: setup writes it to the controls, ok reads them back, and the
 * caller fetches the result afterwards. Damping and period take over a new value only once it has
 * passed its check, so a refused text leaves the previous one in place.
 */
#include "settings/number_dialogs.h"

#include "settings/dialog_texts.h"

namespace settings {

namespace {
void refuse(DialogHost& host, const char* text, const char* caption) {
    host.messageBox(text, caption, MessageIcon::Exclamation, MessageButtons::Ok);
}
} // namespace

ShiftDialog::ShiftDialog(Real6 shift, const AxisRange& currentAxis)
    : unit_("[" + currentAxis.unitText.str() + "]"), value_(ShiftInAxisUnit(shift, currentAxis)) {}

void ShiftDialog::setup(DialogHost& host) {
    host.setText(idShiftUnit, unit_);
    host.setText(idShiftValue, value_);
}

bool ShiftDialog::ok(DialogHost& host) {
    value_ = FirstChars(host.text(idShiftValue), valueTextLength);
    return true;
}

bool ShiftFromText(const std::string& text, const AxisRange& currentAxis, Real6& shift) {
    Real6 number;
    if (!ReadNumber(text, number))
        return false;
    // The product is formed as a double, so fromDouble can reject one that does not fit. With a
    // unitFactor of 1e-6, "2.5" becomes 2.5e-6 A.
    const auto amperes = Real6::fromDouble(number.value() * currentAxis.unitFactor.value());
    if (!amperes)
        return false;
    shift = *amperes;
    return true;
}

void DampingDialog::setup(DialogHost& host) {
    host.setText(idNumberText, std::to_string(damping_));
}

bool DampingDialog::ok(DialogHost& host) {
    // A whole number of percent: '50.5' is refused here (the parameters dialog rounds it).
    std::int16_t damping = 0;
    // The limits are tested only after the text has read as an integer: -1 and 101 are refused, 0
    // and 100 pass.
    if (!ReadInteger(FirstChars(host.text(idNumberText), valueTextLength), damping) ||
        damping < 0 || damping > 100) {
        refuse(host, "Invalid value of damping", "Damping");
        return false;
    }
    damping_ = damping;
    return true;
}

void PeriodDialog::setup(DialogHost& host) {
    host.setText(idNumberText, FixedPointText(period_.value(), 2));
}

bool PeriodDialog::ok(DialogHost& host) {
    // A text that is no number counts as 0 s, which is below the shortest period.
    Real6 period;
    // Zeroed explicitly, so the range check does not depend on what a failed read leaves behind.
    if (!ReadNumber(FirstChars(host.text(idNumberText), valueTextLength), period))
        period = Real6();
    if (!PeriodInTypedRange(period)) {
        refuse(host, "Invalid value of period", "Measurement period");
        return false;
    }
    period_ = period;
    return true;
}

DescriptionDialog::DescriptionDialog(const ParameterRecord& parameters) {
    for (std::size_t i = 0; i < texts_.size(); ++i)
        texts_[i] = parameters.descriptionText(i).str();
}

void DescriptionDialog::setup(DialogHost& host) {
    // Control ids must be consecutive and in descriptionText order: i = 0 is 101, i = 4 is 105,
    // the first description line.
    for (std::size_t i = 0; i < texts_.size(); ++i)
        host.setText(idFirstDescription + static_cast<int>(i), texts_[i]);
}

bool DescriptionDialog::ok(DialogHost& host) {
    for (std::size_t i = 0; i < texts_.size(); ++i)
        texts_[i] =
            FirstChars(host.text(idFirstDescription + static_cast<int>(i)), descriptionTextLength);
    return true;
}

void DescriptionDialog::storeInto(ParameterRecord& parameters) const {
    // Touches only the description fields; the rest of the record keeps its current values.
    for (std::size_t i = 0; i < texts_.size(); ++i)
        parameters.descriptionText(i).set(texts_[i]);
}

} // namespace settings
