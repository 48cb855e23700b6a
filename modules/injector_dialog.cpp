/*
 * Fills the injector dialog from a choice, keeps its fields in step with the selected kind, and
 * builds a new choice from them on OK. The selected list row is what links the screen to a kind:
 * setup sets it, and Selected turns it back into a kind for ShowKind and ok. Nothing is opened or
 * stored here, and choice_ changes only when ok accepts the input.
 */
#include "modules/injector_dialog.h"

#include "framework/resource_text.h"
#include "modules/injector_selection.h"

namespace {

// The order here is the order of the list rows: setup adds them by index and Selected reads the
// row back as an index.
constexpr InjectorKind kinds[] = {InjectorKind::manual, InjectorKind::rig, InjectorKind::serial};

const char* Description(InjectorKind kind) {
    switch (kind) {
    case InjectorKind::rig:
        return "The simulated rig's valve injects each row of a sequence when the program "
               "turns it; the rig's own schedule goes on as before.";
    case InjectorKind::serial:
        return "A two-position valve on an electric actuator at 9600 baud: the program turns "
               "it to inject and back to load, and asks where it stands.";
    case InjectorKind::manual:
        break;
    }
    return "The samples are injected by hand; a sequence cannot be run.";
}

} // namespace

void InjectorDialog::setup(DialogHost& host) {
    host.clearList(kindList);
    // A kind that is not in the table leaves row 0, manual, selected.
    int selected = 0;
    for (std::size_t i = 0; i < std::size(kinds); ++i) {
        host.addListItem(kindList, InjectorSelection::KindName(kinds[i]));
        if (kinds[i] == choice_.kind)
            selected = static_cast<int>(i);
    }
    host.setListSelection(kindList, selected);
    host.clearList(injectList);
    host.addListItem(injectList, "A");
    host.addListItem(injectList, "B");
    host.setListSelection(injectList, choice_.injectPosition == 'A' ? 0 : 1);
    host.setText(portEdit, choice_.port);
    // Comes last because ShowKind reads the kind back from the list selection made above.
    ShowKind(host);
}

InjectorKind InjectorDialog::Selected(const DialogHost& host) const {
    const int position = host.listSelection(kindList);
    if (position < 0 || position >= static_cast<int>(std::size(kinds)))
        return InjectorKind::manual;
    return kinds[position];
}

void InjectorDialog::ShowKind(DialogHost& host) {
    const InjectorKind kind = Selected(host);
    host.setText(description, Description(kind));
    host.enable(portEdit, kind == InjectorKind::serial);
    host.enable(injectList, kind == InjectorKind::serial);
}

void InjectorDialog::command(DialogHost& host, int id, Notification notification) {
    if (id == kindList && notification == Notification::SelectionChanged) {
        ShowKind(host);
        return;
    }
    Dialog::command(host, id, notification);
}

bool InjectorDialog::ok(DialogHost& host) {
    const InjectorKind kind = Selected(host);
    // Starts from a fresh choice, so a port typed before switching to another kind is dropped. A
    // refused OK leaves choice_ as it was.
    InjectorChoice choice;
    choice.kind = kind;
    if (kind == InjectorKind::serial) {
        choice.port = std::string(TrimSpaces(host.text(portEdit)));
        if (choice.port.empty()) {
            host.messageBox("Type the port of the injection valve.", "Injector",
                            MessageIcon::Exclamation, MessageButtons::Ok);
            host.setFocus(portEdit);
            return false;
        }
        choice.injectPosition = host.listSelection(injectList) == 0 ? 'A' : 'B';
    }
    choice_ = choice;
    return true;
}
