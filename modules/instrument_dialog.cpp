/*
 * Fills the instrument dialog from the driver registry and turns what the operator picks into a
 * driver key and a port. List rows double as indexes: a row of the driver list is a position in
 * the registry, a row of the port list one in ports_, so each list must be filled in the order of
 * its vector. choice_ changes only in ok, so until then it holds the choice the dialog was given.
 */
#include "modules/instrument_dialog.h"

#include "instrument/ranges.h"

namespace {

// A few ranges one by one, many as the first to the last: the text has one line for them.
std::string Joined(const std::vector<std::string>& items) {
    // Four items are listed in full; five give "first to last, 5 ranges".
    if (items.size() > 4)
        return items.front() + " to " + items.back() + ", " + std::to_string(items.size()) +
               " ranges";
    std::string text;
    for (const std::string& item : items)
        text += (text.empty() ? "" : ", ") + item;
    return text;
}

std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    // A character other than a blank exists here, so the second search cannot fail: " COM3 " has
    // first 1 and last 4, giving length 4.
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

} // namespace

void InstrumentDialog::setup(DialogHost& host) {
    host.clearList(driverList);
    // A driver key that the registry lacks leaves the first row selected.
    int selected = 0;
    const auto& all = drivers_.drivers();
    for (std::size_t i = 0; i < all.size(); ++i) {
        const DriverDescription d = all[i]->Describe();
        host.addListItem(driverList, d.name);
        if (d.key == choice_.driver)
            selected = static_cast<int>(i);
    }
    host.setListSelection(driverList, selected);
    host.setText(portEdit, choice_.port);
    // ShowDriver reads the selection back from the list, so it comes after the row is set.
    ShowDriver(host);
}

const InstrumentDriver* InstrumentDialog::Selected(const DialogHost& host) const {
    const int position = host.listSelection(driverList);
    const auto& all = drivers_.drivers();
    if (position < 0 || position >= static_cast<int>(all.size()))
        return nullptr;
    return all[static_cast<std::size_t>(position)].get();
}

void InstrumentDialog::ShowDriver(DialogHost& host) {
    const InstrumentDriver* driver = Selected(host);
    host.clearList(portList);
    // Emptied together with the list, before the early returns, so no port of the previous driver
    // remains.
    ports_.clear();
    if (!driver) {
        host.setText(description, "");
        return;
    }
    const DriverDescription d = driver->Describe();
    const auto readable = [](std::vector<std::string> names) {
        for (std::string& name : names)
            name = ranges::ReadableRangeName(name);
        return names;
    };
    host.setText(description, d.connection +
                                  "\nPotential ranges: " + Joined(readable(d.potentialRanges)) +
                                  "\nCurrent ranges: " + Joined(readable(d.currentRanges)));
    // The port text is left as it is when the driver changes; ok ignores it for a driver without a
    // port.
    host.enable(portEdit, d.needsPort);
    host.enable(portList, d.needsPort);
    if (!d.needsPort)
        return;
    ports_ = driver->Ports();
    for (const std::string& port : ports_)
        host.addListItem(portList, port);
}

void InstrumentDialog::command(DialogHost& host, int id, Notification notification) {
    if (id == driverList && notification == Notification::SelectionChanged) {
        ShowDriver(host);
        return;
    }
    if (id == portList && notification == Notification::SelectionChanged) {
        const int position = host.listSelection(portList);
        if (position >= 0 && position < static_cast<int>(ports_.size()))
            host.setText(portEdit, ports_[static_cast<std::size_t>(position)]);
        return;
    }
    Dialog::command(host, id, notification);
}

bool InstrumentDialog::ok(DialogHost& host) {
    const InstrumentDriver* driver = Selected(host);
    if (!driver)
        return false;
    const DriverDescription d = driver->Describe();
    // Blanks alone count as no port.
    const std::string port = d.needsPort ? Trimmed(host.text(portEdit)) : std::string();
    if (d.needsPort && port.empty()) {
        host.messageBox("Type or choose the port of the instrument.", "Instrument",
                        MessageIcon::Exclamation, MessageButtons::Ok);
        host.setFocus(portEdit);
        return false;
    }
    choice_ = {d.key, port};
    return true;
}
