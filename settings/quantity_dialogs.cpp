/*
 * Both dialogs hold the typed text next to the value parsed from it, and ok replaces the two
 * together or not at all, so they cannot drift apart. The controls are read into locals, cut to
 * valueTextLength, then parsed, and the members are assigned last. After a refusal the accessors
 * therefore still give the last accepted state.
 */
#include "settings/quantity_dialogs.h"

#include "framework/messages.h"
#include "settings/dialog_texts.h"

namespace settings {

AxisDialog::AxisDialog(Axis axis, std::string lowerText, std::string upperText, AxisRange range)
    : axis_(axis), lower_(std::move(lowerText)), upper_(std::move(upperText)),
      range_(std::move(range)) {}

std::string AxisDialog::templateName() const {
    return axis_ == Axis::Time ? "TIME_AXIS" : "CURRENT_AXIS";
}

void AxisDialog::setup(DialogHost& host) {
    host.setText(idLowerText, lower_);
    host.setText(idUpperText, upper_);
}

bool AxisDialog::ok(DialogHost& host) {
    const std::string lower = FirstChars(host.text(idLowerText), valueTextLength);
    const std::string upper = FirstChars(host.text(idUpperText), valueTextLength);
    // Parse into a copy: a pair that fails must leave the range handed in untouched.
    AxisRange parsed = range_;
    // The limits are parsed as a pair, since one may lack a unit, as in the default "-1" and "1
    // uA"; a failure refuses both.
    const bool valid = axis_ == Axis::Time ? ParseTimeRange(lower, upper, parsed)
                                           : ParseCurrentRange(lower, upper, parsed);
    if (!valid) {
        if (axis_ == Axis::Time)
            host.messageBox("Invalid value of time", "Time axis", MessageIcon::Exclamation,
                            MessageButtons::Ok);
        else
            host.messageBox("Invalid value of current", "Current axis", MessageIcon::Exclamation,
                            MessageButtons::Ok);
        return false;
    }
    lower_ = lower;
    upper_ = upper;
    range_ = parsed;
    return true;
}

PotentialDialog::PotentialDialog(std::string text, Real6 volts, PotentialQuery withinReach)
    : text_(std::move(text)), volts_(volts), withinReach_(std::move(withinReach)) {}

void PotentialDialog::setup(DialogHost& host) {
    host.setText(idPotentialText, text_);
}

bool PotentialDialog::ok(DialogHost& host) {
    const std::string text = FirstChars(host.text(idPotentialText), valueTextLength);
    Real6 volts = volts_;
    // Only this failure shows the unit hint; a potential that parses but is out of reach gets the
    // plain box below.
    if (!ParsePotential(text, volts)) {
        host.detailedMessageBox("Invalid value of potential", potentialUnitHint, "Potential",
                                MessageIcon::Exclamation, MessageButtons::Ok);
        return false;
    }
    // Asked only about a parsed value. The query must hold a callable, because calling an empty
    // std::function throws.
    if (!withinReach_(volts.value())) {
        host.messageBox("Invalid value of potential", "Potential", MessageIcon::Exclamation,
                        MessageButtons::Ok);
        return false;
    }
    text_ = text;
    volts_ = volts;
    return true;
}

} // namespace settings
