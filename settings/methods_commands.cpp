// The Methods menu: choosing, inserting and deleting methods (commands 519..510, 501, 502).
// The method list lives in the configuration image only; the file is written by "Config
// write" alone.
#include <algorithm>

#include "framework/command_ids.h"
#include "settings/methods.h"
#include "settings/settings_commands.h"

namespace settings {

void SettingsCommands::RebuildMethodsMenu() {
    Menu& menu = host_.menu();
    // The loaded image has repaired indexes; the bounds keep a broken one off other items.
    const int lastMethod = std::min<int>(s_.config().lastMethod, ConfigRecord::methodCount - 1);
    for (int k = 0; k <= lastMethod; ++k) {
        menu.setText(cmd::MethodItem(k), MethodLabel(s_.config(), k));
        menu.check(cmd::MethodItem(k), false);
    }
    const int chosen = std::min<int>(s_.config().currentMethod, lastMethod);
    menu.check(cmd::MethodItem(chosen), true);
    // The chosen method's stored parameters replace the working ones: edits since the last
    // "Config write" or insertion are dropped.
    const FixedText<21> previousPotentialText = s_.parameters().potentialText;
    const Real6 previousPotential = s_.potential();
    s_.AdoptParameters(s_.config().methods[chosen]);
    // A method whose potential the instrument cannot apply (or that does not parse) keeps
    // the potential in use, text and value together, so the status strip, the next run and
    // its data file all name the potential that is on the output.
    Real6 methodPotential;
    const bool potentialUsable =
        ParsePotential(s_.parameters().potentialText.str(), methodPotential) &&
        followUp_.PotentialWithinReach(methodPotential.value());
    if (!potentialUsable && s_.parameters().potentialText.str() != previousPotentialText.str()) {
        s_.SetPotential(previousPotentialText, previousPotential);
        ShowMessage(host_, MessageCode::InvalidPotential);
    }
    status_.PotentialChanged();
    followUp_.Redraw();
}

void SettingsCommands::ChooseMethod(int index) {
    if (index < 0 || index > s_.config().lastMethod)
        return;
    s_.ChooseMethod(static_cast<std::uint8_t>(index));
    RebuildMethodsMenu();
}

void SettingsCommands::InsertMethod() {
    // Ten methods fill the image: the command does nothing and shows nothing.
    if (MethodCount(s_.config()) >= ConfigRecord::methodCount)
        return;
    MethodTextDialog dialog(MethodTextDialog::Purpose::Insert);
    if (host_.runDialog(dialog) != IDOK)
        return;
    if (!s_.InsertMethod(dialog.text()))
        return;
    // The new method has the highest number, so its item goes on top of the method items.
    const int lastMethod = s_.config().lastMethod;
    host_.menu().insertBefore(cmd::MethodItem(lastMethod - 1), cmd::MethodItem(lastMethod), "");
    RebuildMethodsMenu();
}

void SettingsCommands::DeleteMethod() {
    // The last remaining method cannot go; there is no question before a deletion.
    if (s_.config().lastMethod == 0)
        return;
    MethodTextDialog dialog(MethodTextDialog::Purpose::Delete);
    if (host_.runDialog(dialog) != IDOK)
        return;
    // A number that names no method deletes nothing and says so; an empty text says nothing.
    const int lastMethod = s_.config().lastMethod;
    if (!s_.DeleteMethod(dialog.text())) {
        if (const std::string message = NoSuchMethodText(dialog.text()); !message.empty())
            host_.detailedMessageBox(
                message, "The methods are numbered 0 to " + std::to_string(lastMethod) + ".",
                programTitle, MessageIcon::Exclamation, MessageButtons::Ok);
        return;
    }
    // The items are relabelled from the moved records, so the top one is the one to go.
    host_.menu().remove(cmd::MethodItem(lastMethod));
    RebuildMethodsMenu();
}

} // namespace settings
