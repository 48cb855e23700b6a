#include "framework/qt/message_box.h"

#include <QLabel>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScreen>

#include "framework/qt/qt_convert.h"

QString WithPathsKeptWhole(const QString& text, QStringList* paths) {
    // A path starts with "/" after a space or at a line's start and runs to the line's end,
    // a ": " or ", " after it, or a closing full stop. One inside a line begins a line of its
    // own (the space before it becomes a line end), which the box makes wide enough for it:
    // the text stays plain, copied as it reads, with no invisible characters in it.
    static const QRegularExpression path(R"((?<=^|\s)/[^\n]*?(?=\.?$|: |, ))",
                                         QRegularExpression::MultilineOption);
    QString result;
    qsizetype at = 0;
    for (auto it = path.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QString before = text.mid(at, m.capturedStart() - at);
        if (before.endsWith(' '))
            before.back() = '\n';
        result += before + m.captured();
        if (paths)
            *paths << m.captured();
        at = m.capturedEnd();
    }
    return result + text.mid(at);
}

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
        new QMessageBox(BoxIcon(icon), ToQString(caption),
                        WithPathsKeptWhole(ToQString(text), nullptr), QMessageBox::Ok, owner);
    box->setWindowModality(Qt::NonModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->show();
}

int RunMessageBox(QWidget* owner, const std::string& text, const std::string& caption,
                  MessageIcon icon, MessageButtons buttons, const std::string& detail) {
    QMessageBox box(owner);
    box.setWindowTitle(ToQString(caption));
    QStringList paths;
    box.setText(WithPathsKeptWhole(ToQString(text), &paths));
    // The text is as wide as its longest path at least (up to most of the screen), so that a
    // path kept whole has a line of its own to stand on.
    if (auto* label = box.findChild<QLabel*>("qt_msgbox_label"); label && !paths.isEmpty()) {
        int widest = 0;
        for (const QString& p : paths)
            widest = std::max(widest, label->fontMetrics().horizontalAdvance(p) + 8);
        const QScreen* screen = box.screen();
        const int room = screen ? screen->availableGeometry().width() * 3 / 4 : widest;
        label->setMinimumWidth(std::min(widest, room));
    }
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
