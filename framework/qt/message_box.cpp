#include "framework/qt/message_box.h"

#include <QMessageBox>

#include "framework/qt/qt_convert.h"

namespace {

QMessageBox::Icon BoxIcon(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::None:
        break;
    case MessageIcon::Exclamation:
        return QMessageBox::Warning;
    case MessageIcon::Stop:
        return QMessageBox::Critical;
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Question:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

} // namespace

void ShowNoteBox(QWidget* owner, const std::string& text, const std::string& caption,
                 MessageIcon icon) {
    auto* box =
        new QMessageBox(BoxIcon(icon), ToQString(caption), ToQString(text), QMessageBox::Ok, owner);
    box->setWindowModality(Qt::NonModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->show();
}

int RunMessageBox(QWidget* owner, const std::string& text, const std::string& caption,
                  MessageIcon icon, MessageButtons buttons, const std::string& detail) {
    QMessageBox box(owner);
    box.setWindowTitle(ToQString(caption));
    box.setText(ToQString(text));
    if (!detail.empty())
        box.setInformativeText(ToQString(detail));
    box.setIcon(BoxIcon(icon));
    // Each button with the number it answers; the first is the default, as in the old boxes.
    struct Choice {
        QMessageBox::StandardButton button;
        int id;
    };
    std::vector<Choice> choices;
    switch (buttons) {
    case MessageButtons::Ok:
        choices = {{QMessageBox::Ok, IDOK}};
        break;
    case MessageButtons::OkCancel:
        choices = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    case MessageButtons::YesNo:
        choices = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
        break;
    case MessageButtons::YesNoCancel:
        choices = {
            {QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    case MessageButtons::RetryCancel:
        choices = {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    }
    QMessageBox::StandardButtons all;
    for (const Choice& c : choices)
        all |= c.button;
    box.setStandardButtons(all);
    box.setDefaultButton(choices.front().button);
    box.exec();
    const auto pressed = box.standardButton(box.clickedButton());
    for (const Choice& c : choices)
        if (c.button == pressed)
            return c.id;
    // Closed without a button (Escape in a box without Cancel): the box's way out.
    return buttons == MessageButtons::Ok      ? IDOK
           : buttons == MessageButtons::YesNo ? IDNO
                                              : IDCANCEL;
}
