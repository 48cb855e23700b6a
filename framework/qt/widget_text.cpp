/*
 * Reads and sets a control's text by trying one widget class after another with qobject_cast; the
 * first match handles it, converting between QString and std::string.
 */
#include "framework/qt/widget_text.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include "framework/qt/qt_convert.h"

std::string WidgetText(const QWidget* w) {
    if (auto* e = qobject_cast<const QLineEdit*>(w))
        return FromQString(e->text());
    if (auto* l = qobject_cast<const QLabel*>(w))
        return FromQString(l->text());
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        return FromQString(b->text());
    if (auto* c = qobject_cast<const QComboBox*>(w))
        return FromQString(c->currentText());
    if (auto* l = qobject_cast<const QListWidget*>(w))
        return l->currentItem() ? FromQString(l->currentItem()->text()) : std::string();
    if (auto* g = qobject_cast<const QGroupBox*>(w))
        return FromQString(g->title());
    // Also reached for a null w, since every qobject_cast of null gives null.
    return {};
}

// A QListWidget can be read but not set, so it ends in false.
bool SetWidgetText(QWidget* w, const std::string& text) {
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setText(ToQString(text));
    else if (auto* l = qobject_cast<QLabel*>(w))
        l->setText(ToQString(text));
    else if (auto* b = qobject_cast<QAbstractButton*>(w))
        b->setText(ToQString(text));
    else if (auto* c = qobject_cast<QComboBox*>(w))
        c->setCurrentIndex(c->findText(ToQString(text)));
    else if (auto* g = qobject_cast<QGroupBox*>(w))
        g->setTitle(ToQString(text));
    else
        return false;
    // True means the widget's kind was handled: a combo box without a matching entry gets index
    // -1, no selection, and still arrives here.
    return true;
}
