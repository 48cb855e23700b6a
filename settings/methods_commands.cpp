// The Methods menu: choosing, inserting and deleting methods (commands 519..510, 501, 502).
// The method list lives in the configuration image only; the file is written by "Config
// write" alone.
#include <algorithm>

#include "app/command_ids.h"
#include "app/main_window.h"
#include "settings/methods.h"

void MainWindow::RebuildMethodsMenu() {
    Menu& menu = host_.menu();
    // The loaded image has repaired indexes; the bounds keep a broken one off other items.
    const int lastMethod = std::min<int>(configImage.lastMethod, ConfigRecord::methodCount - 1);
    for (int k = 0; k <= lastMethod; ++k) {
        menu.setText(cmd::MethodItem(k), settings::MethodLabel(configImage, k));
        menu.check(cmd::MethodItem(k), false);
    }
    const int chosen = std::min<int>(configImage.currentMethod, lastMethod);
    menu.check(cmd::MethodItem(chosen), true);
    // The chosen method's stored parameters replace the working ones: edits since the last
    // "Config write" or insertion are dropped.
    workingParameters = configImage.methods[chosen];
    DeriveAxes();
    host_.setControlText(status::Potential, workingParameters.potentialText.str());
    Redraw();
}

void MainWindow::ChooseMethod(int index) {
    if (index < 0 || index > configImage.lastMethod)
        return;
    configImage.currentMethod = static_cast<std::uint8_t>(index);
    RebuildMethodsMenu();
}

void MainWindow::InsertMethod() {
    // Ten methods fill the image: the command does nothing and shows nothing.
    if (settings::MethodCount(configImage) >= ConfigRecord::methodCount)
        return;
    settings::MethodTextDialog dialog(settings::MethodTextDialog::Purpose::Insert);
    if (host_.runDialog(dialog) != IDOK)
        return;
    if (!settings::InsertMethodRecord(configImage, workingParameters, dialog.text()))
        return;
    // The new method has the highest number, so its item goes on top of the method items.
    const int lastMethod = configImage.lastMethod;
    host_.menu().insertBefore(cmd::MethodItem(lastMethod - 1), cmd::MethodItem(lastMethod), "");
    RebuildMethodsMenu();
}

void MainWindow::DeleteMethod() {
    // The last remaining method cannot go; there is no question before a deletion.
    if (configImage.lastMethod == 0)
        return;
    settings::MethodTextDialog dialog(settings::MethodTextDialog::Purpose::Delete);
    if (host_.runDialog(dialog) != IDOK)
        return;
    // A number that names no method deletes nothing and says so; an empty text says nothing.
    const int lastMethod = configImage.lastMethod;
    if (!settings::DeleteMethodRecord(configImage, dialog.text())) {
        if (const std::string message = settings::NoSuchMethodText(dialog.text());
            !message.empty())
            host_.detailedMessageBox(message,
                                     "The methods are numbered 0 to " +
                                         std::to_string(lastMethod) + ".",
                                     title, MessageIcon::Exclamation, MessageButtons::Ok);
        return;
    }
    // The items are relabelled from the moved records, so the top one is the one to go.
    host_.menu().remove(cmd::MethodItem(lastMethod));
    RebuildMethodsMenu();
}
