/*
 * Builds live Qt widgets from a dialog template and stands between them and a Dialog object, which
 * knows its controls only by number. The two functions at the end load the template and construct
 * the window; the Dialog's setup then runs before anything is shown. Operator actions arrive as Qt
 * signals and pass through notify to the Dialog's command, which answers through the getters and
 * setters here; these find their widget in the map that build fills. Setters of texts, lists and
 * tables block the widget's signals, so the Dialog's own changes are not reported back to it. Once
 * end has set ended_, no further command or timer tick reaches the Dialog.
 */
#include "framework/qt/qt_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <QValidator>
#include <cstdio>

#include "framework/qt/black_frame.h"
#include "framework/qt/image_draw_context.h"
#include "framework/qt/message_box.h"
#include "framework/qt/qt_common_dialogs.h"
#include "framework/qt/qt_convert.h"
#include "framework/qt/resources.h"
#include "framework/qt/widget_text.h"
#include "framework/qt/window_place.h"

namespace {

// The records hold single-byte texts: an edit takes only characters that Latin-1 has.
class Latin1Validator : public QValidator {
public:
    using QValidator::QValidator;
    // Invalid makes the line edit refuse the change outright, so a typed euro sign (U+20AC, above
    // 0xFF) never appears, where FromQString would later have stored it as '?'. Empty text is
    // Acceptable.
    State validate(QString& input, int&) const override {
        for (QChar c : input)
            if (c.unicode() > 0xFF)
                return Invalid;
        return Acceptable;
    }
};

// An area its dialog draws: Dialog::paint draws into the image that the control shows.
class CustomControl : public QWidget {
public:
    CustomControl(QWidget* parent, std::function<void(DrawContext&)> draw)
        : QWidget(parent), draw_(std::move(draw)) {}

    // Draws at once into the image and then asks Qt for a paint event, which copies the image to
    // the screen. Paint events caused by mere uncovering therefore do not call the Dialog again.
    void redraw() {
        if (image_.size() != size())
            image_ = ImageDrawContext::makeImage({width(), height()});
        ImageDrawContext dc(image_);
        draw_(dc);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // A new QImage is 0 by 0, so the first paint, and the first one after a size change, draws
        // the content here.
        if (image_.size() != size())
            redraw();
        QPainter(this).drawImage(0, 0, image_);
    }

private:
    std::function<void(DrawContext&)> draw_;
    QImage image_;
};

// Windows edits give and take line ends as CR LF.
QString ToEditText(const std::string& text) {
    return ToQString(text).replace("\r\n", "\n");
}
// Works on a copy because QString::replace changes the string in place: "a\nb" in the edit leaves
// as "a\r\nb".
std::string FromEditText(const QString& text) {
    return FromQString(QString(text).replace("\n", "\r\n"));
}

} // namespace

QtDialog::QtDialog(QWidget* owner, Dialog& logic, const DialogTemplate& layout,
                   ProgramSettings* settings)
    : QDialog(owner), logic_(logic), timers_(this,
                                             [this](int id) {
                                                 // A tick that comes after end must not reach a
                                                 // Dialog that has already finished.
                                                 if (!ended_)
                                                     logic_.timer(*this, id);
                                             }),
      settings_(settings) {
    setWindowTitle(layout.caption);
    setFont(DialogFont());
    templateSize_ = QSize(layout.width, layout.height);
    if (layout.resizable) {
        resize(templateSize_);
        setMinimumSize(templateSize_ / 2);
        setSizeGripEnabled(true);
    } else {
        setFixedSize(templateSize_);
    }
    if (!layout.remember.isEmpty())
        placeKey_ = "windows/" + layout.remember.toStdString();
    // The main window's event filter hands the main window's keys on from such a window.
    setProperty(ownerKeysProperty, layout.ownerKeys);
    // build must come before the loop below, which looks the controls up by id. For the same
    // reason a control with an id of 0 or less cannot stretch.
    build(layout);
    // The template's own rectangles are kept, not the current ones: resizeEvent works from them
    // each time, so repeated resizing does not add up errors.
    for (const ControlTemplate& c : layout.controls)
        if (c.stretch && layout.resizable && control(c.id))
            stretching_.emplace_back(control(c.id), QRect(c.x, c.y, c.w, c.h));
}

// A window that was hidden has already kept its place in hideEvent. One still visible must do it
// here, because once this body has ended the base destructors no longer reach this class's
// hideEvent.
QtDialog::~QtDialog() {
    timers_.stopAll();
    if (isVisible())
        keepPlace();
}

void QtDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // Stretching controls keep their top left corner and take the whole growth. With a 400 x 300
    // template resized to 500 x 350, a control of 200 x 100 becomes 300 x 150. When the window
    // shrinks they stop at 20 pixels either way.
    const QSize grown = size() - templateSize_;
    for (const auto& [widget, place] : stretching_)
        widget->setGeometry(place.x(), place.y(), std::max(20, place.width() + grown.width()),
                            std::max(20, place.height() + grown.height()));
}

void QtDialog::hideEvent(QHideEvent* event) {
    keepPlace();
    QDialog::hideEvent(event);
}

void QtDialog::keepPlace() {
    // Kept when the operator closes it and when the program ends with it open; a velmora.ini
    // that cannot be written costs only the place (the window opens beside the owner).
    if (settings_ && !placeKey_.empty())
        KeepPlace(*settings_, placeKey_, geometry());
}

// Creates the controls in template order and places them by pixel, without Qt layouts. The order
// carries meaning: it decides which radio buttons belong together and which control a label's
// mnemonic reaches.
void QtDialog::build(const DialogTemplate& layout) {
    QButtonGroup* radioGroup = nullptr;
    QLabel* pendingBuddy = nullptr; // a label whose mnemonic leads to the next control
    std::vector<QWidget*> groups;
    for (const ControlTemplate& c : layout.controls) {
        QWidget* w = nullptr;
        const int id = c.id;
        if (c.type == "label" || c.type == "static") {
            auto* label = new QLabel(c.text, this);
            label->setTextFormat(Qt::PlainText);
            if (c.frame)
                label->setFrameStyle(QFrame::Box | QFrame::Plain);
            // Only a "label" seeks a buddy; a "static" with '&' in its text does not. A second
            // such label before any focusable control takes the place of the first.
            if (c.type == "label" && c.text.contains('&'))
                pendingBuddy = label;
            w = label;
        } else if (c.type == "edit") {
            if (c.multiline) {
                auto* edit = new QPlainTextEdit(this);
                edit->setReadOnly(c.readOnly);
                // textChanged also fires for changes made by code, so setText has to block signals
                // for this type of edit.
                connect(edit, &QPlainTextEdit::textChanged, this,
                        [this, id] { notify(id, Notification::Changed); });
                w = edit;
            } else {
                auto* edit = new QLineEdit(this);
                // Zero or less leaves Qt's own length limit in force.
                if (c.maxLength > 0)
                    edit->setMaxLength(c.maxLength);
                edit->setReadOnly(c.readOnly);
                edit->setValidator(new Latin1Validator(edit));
                // textEdited, unlike textChanged, is sent only for the operator's editing.
                connect(edit, &QLineEdit::textEdited, this,
                        [this, id] { notify(id, Notification::Changed); });
                w = edit;
            }
        } else if (c.type == "group") {
            w = new QGroupBox(c.text, this);
            groups.push_back(w);
        } else if (c.type == "radio") {
            auto* radio = new QRadioButton(c.text, this);
            // A group runs until the next radio with groupStart, whatever other controls lie
            // between. Of five radios with groupStart on the first and fourth, the first three
            // exclude each other and the last two do. The very first radio opens a group even
            // without the flag.
            if (c.groupStart || !radioGroup) {
                radioGroup = new QButtonGroup(this);
                radioGroup->setExclusive(true);
            }
            radioGroup->addButton(radio);
            // clicked is not sent by setChecked, so checking a button from code causes no
            // notification; the check boxes below rely on this too.
            connect(radio, &QRadioButton::clicked, this,
                    [this, id] { notify(id, Notification::Clicked); });
            w = radio;
        } else if (c.type == "check") {
            auto* check = new QCheckBox(c.text, this);
            connect(check, &QCheckBox::clicked, this,
                    [this, id] { notify(id, Notification::Clicked); });
            w = check;
        } else if (c.type == "list") {
            auto* list = new QListWidget(this);
            connect(list, &QListWidget::currentRowChanged, this,
                    [this, id] { notify(id, Notification::SelectionChanged); });
            connect(list, &QListWidget::itemDoubleClicked, this,
                    [this, id] { notify(id, Notification::DoubleClicked); });
            w = list;
        } else if (c.type == "combo") {
            auto* combo = new QComboBox(this);
            // This signal also follows changes by code, even the first addItem, which selects that
            // item by itself; hence the signal blockers in the list methods.
            connect(combo, &QComboBox::currentIndexChanged, this,
                    [this, id] { notify(id, Notification::SelectionChanged); });
            w = combo;
        } else if (c.type == "icon") {
            auto* icon = new QLabel(this);
            if (const auto path = ResourcePath(c.resource.toStdString()))
                icon->setPixmap(
                    QPixmap(*path).scaled(c.w, c.h, Qt::KeepAspectRatio, Qt::SmoothTransformation));
            w = icon;
        } else if (c.type == "frame") {
            w = new BlackFrame(this);
        } else if (c.type == "table") {
            auto* table = new QTableWidget(0, static_cast<int>(c.columns.size()), this);
            table->setHorizontalHeaderLabels(c.columns);
            table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
            table->horizontalHeader()->setStretchLastSection(true);
            if (c.readOnly) {
                table->setEditTriggers(QAbstractItemView::NoEditTriggers);
                table->setSelectionBehavior(QAbstractItemView::SelectRows);
                table->verticalHeader()->hide();
            }
            table->setSelectionMode(QAbstractItemView::SingleSelection);
            connect(table, &QTableWidget::cellChanged, this,
                    [this, id] { notify(id, Notification::Changed); });
            // Qt reports moves between columns as well; only a change of row counts as a new
            // selection.
            connect(table, &QTableWidget::currentCellChanged, this,
                    [this, id](int row, int, int previousRow, int) {
                        if (row != previousRow)
                            notify(id, Notification::SelectionChanged);
                    });
            w = table;
        } else if (c.type == "custom") {
            // Nothing is drawn yet: the Dialog's paint is first called by a paint event or by
            // repaint, after the controls exist.
            w = new CustomControl(this,
                                  [this, id](DrawContext& dc) { logic_.paint(*this, id, dc); });
        } else if (c.type == "button") {
            auto* button = new QPushButton(c.text, this);
            button->setDefault(c.isDefault);
            // Qt makes push buttons in a dialog autoDefault on its own, and then Enter presses
            // whichever has the focus. Turning it off for the others keeps Enter with the
            // template's default button.
            button->setAutoDefault(c.isDefault);
            connect(button, &QPushButton::clicked, this,
                    [this, id] { notify(id, Notification::Clicked); });
            w = button;
        }
        w->setGeometry(c.x, c.y, c.w, c.h);
        w->setEnabled(!c.disabled);
        // Controls that take no focus are passed over: for a label, an icon and an edit in that
        // order, the mnemonic leads to the edit.
        if (pendingBuddy && w != pendingBuddy && w->focusPolicy() != Qt::NoFocus) {
            pendingBuddy->setBuddy(w);
            pendingBuddy = nullptr;
        }
        // A control with an id of 0 or less is shown and still sends its notifications with that
        // id, but the id-based methods cannot find it.
        if (id > 0)
            controls_.emplace(id, w); // the first control of an id is the one addressed
    }
    // Group boxes are frames drawn behind the controls they surround.
    for (QWidget* g : groups)
        g->lower();
}

// Gives null for an unknown id. Many callers lean on this without a test of their own, since
// qobject_cast and QSignalBlocker both accept null.
QWidget* QtDialog::control(int id) const {
    const auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : it->second;
}

void QtDialog::notify(int id, Notification notification) {
    if (!ended_)
        logic_.command(*this, id, notification);
}

// setup may already call end, for instance when there is nothing to ask. The event loop must then
// not start, as nothing would be left to finish it, and the result given to end is returned.
int QtDialog::run() {
    logic_.setup(*this);
    if (!ended_)
        exec();
    return result_;
}

void QtDialog::openModeless() {
    logic_.setup(*this);
    if (ended_)
        return;
    // A kept place wins over a place beside the owner. A window without a key gets neither and is
    // left where Qt puts it.
    const std::optional<QRect> kept =
        settings_ && !placeKey_.empty() ? KeptPlace(*settings_, placeKey_) : std::nullopt;
    if (kept)
        setGeometry(*kept);
    else if (!placeKey_.empty() && parentWidget())
        setGeometry(PlaceBeside(*parentWidget()->window(), size()));
    show();
}

// Escape and the title bar's close button come here through QDialog. They are passed on as a
// Cancel click instead of closing the window, which stays open unless the Dialog answers by
// calling end. accept does the same with IDOK.
void QtDialog::reject() {
    notify(IDCANCEL, Notification::Clicked);
}
void QtDialog::accept() {
    notify(IDOK, Notification::Clicked);
}

// Only the first call counts: end(IDOK) followed by end(IDCANCEL) leaves IDOK.
void QtDialog::end(int result) {
    if (ended_)
        return;
    // Set before done, because hiding the window can still raise signals, and notify must drop
    // them by then.
    ended_ = true;
    result_ = result;
    timers_.stopAll();
    // The base class's done hides the window and ends exec; it does not delete the window.
    QDialog::done(result);
}

int QtDialog::CaptionWidth(const QString& caption) const {
    // A caption that the title bar would cut ("ADC 4 x 1...mulated)") widens the dialog
    // just enough, its controls kept centred. Title bars write in bold (as the usual window
    // managers do) and also hold the window's icon and three buttons.
    constexpr int titleBarRoom = 150;
    QFont bold = font();
    bold.setBold(true);
    // A caption 260 pixels wide in bold asks for a dialog of 410.
    return QFontMetrics(bold).horizontalAdvance(caption) + titleBarRoom;
}

void QtDialog::setCaption(const std::string& caption) {
    setWindowTitle(ToQString(caption));
    const int wanted = CaptionWidth(windowTitle());
    // The dialog only ever widens here; a shorter caption later does not narrow it again.
    if (wanted <= width())
        return;
    // From 300 to 410 pixels the controls move right by 55. Only direct children are moved, as
    // anything inside them moves along with its parent.
    const int shift = (wanted - width()) / 2;
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->move(child->pos() + QPoint(shift, 0));
    setFixedSize(wanted, height());
}

std::string QtDialog::text(int id) const {
    QWidget* w = control(id);
    if (auto* e = qobject_cast<QPlainTextEdit*>(w))
        return FromEditText(e->toPlainText());
    return WidgetText(w);
}

void QtDialog::setText(int id, const std::string& text) {
    QWidget* w = control(id);
    const QSignalBlocker quiet(w); // the logic's own texts send no Changed
    if (auto* e = qobject_cast<QPlainTextEdit*>(w))
        e->setPlainText(ToEditText(text));
    else
        SetWidgetText(w, text);
}

bool QtDialog::isChecked(int id) const {
    auto* b = qobject_cast<QAbstractButton*>(control(id));
    return b && b->isChecked();
}

void QtDialog::setChecked(int id, bool checked) {
    auto* b = qobject_cast<QAbstractButton*>(control(id));
    if (!b)
        return;
    // Qt ignores setChecked on a button that is not checkable, such as a plain push button, so it
    // is made checkable first.
    b->setCheckable(true);
    QButtonGroup* group = b->group();
    // An exclusive group keeps its checked button; the logic may clear it all the same.
    if (group && !checked)
        group->setExclusive(false);
    b->setChecked(checked);
    // Exclusivity returns at once, so the next radio clicked again clears the others of its group.
    if (group && !checked)
        group->setExclusive(true);
}

void QtDialog::enable(int id, bool enabled) {
    if (QWidget* w = control(id))
        w->setEnabled(enabled);
}

void QtDialog::setFocus(int id) {
    if (QWidget* w = control(id))
        w->setFocus(Qt::OtherFocusReason);
}

void QtDialog::clearList(int id) {
    QWidget* w = control(id);
    const QSignalBlocker quiet(w);
    if (auto* l = qobject_cast<QListWidget*>(w))
        l->clear();
    else if (auto* c = qobject_cast<QComboBox*>(w))
        c->clear();
}

void QtDialog::addListItem(int id, const std::string& text) {
    QWidget* w = control(id);
    const QSignalBlocker quiet(w);
    if (auto* l = qobject_cast<QListWidget*>(w)) {
        l->addItem(ToQString(text));
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        c->addItem(ToQString(text));
        // This also drops a choice made earlier, so setListSelection has to come after the last
        // addListItem.
        c->setCurrentIndex(-1); // a new drop-down list shows no choice until one is made
    }
}

int QtDialog::listSelection(int id) const {
    QWidget* w = control(id);
    // A list widget can have a current row that is not selected, so both are checked before the
    // row counts as a choice; -1 means none.
    if (auto* l = qobject_cast<QListWidget*>(w))
        return l->currentItem() && l->currentItem()->isSelected() ? l->currentRow() : -1;
    if (auto* c = qobject_cast<QComboBox*>(w))
        return c->currentIndex();
    return -1;
}

void QtDialog::setListSelection(int id, int index) {
    QWidget* w = control(id);
    const QSignalBlocker quiet(w);
    if (auto* l = qobject_cast<QListWidget*>(w)) {
        l->setCurrentRow(index);
        if (index < 0)
            l->clearSelection();
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        c->setCurrentIndex(index);
    }
}

// Fills the table to its present number of columns, so setTableColumns comes first when the
// headings change. With three columns, a row of one text gets two blank cells, and texts beyond
// the third are left out. Cells that already have an item are reused. Table texts are read as
// UTF-8, unlike the Latin-1 of setText.
void QtDialog::setTableRows(int id, const TableRows& rows) {
    auto* table = qobject_cast<QTableWidget*>(control(id));
    if (!table)
        return;
    const QSignalBlocker quiet(table);
    const int current = table->currentRow();
    table->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < table->rowCount(); ++r)
        for (int c = 0; c < table->columnCount(); ++c) {
            const auto& row = rows[static_cast<std::size_t>(r)];
            const QString text = static_cast<std::size_t>(c) < row.size()
                                     ? QString::fromStdString(row[static_cast<std::size_t>(c)])
                                     : QString();
            if (QTableWidgetItem* item = table->item(r, c))
                item->setText(text);
            else
                table->setItem(r, c, new QTableWidgetItem(text));
        }
    // The operator's current row is set again after the refill if it still exists; with row 4
    // current and only three rows left, it is not.
    if (current >= 0 && current < table->rowCount())
        table->setCurrentCell(current, std::max(0, table->currentColumn()));
    // A table the operator only reads is as wide as its texts.
    if (table->editTriggers() == QAbstractItemView::NoEditTriggers)
        table->resizeColumnsToContents();
}

void QtDialog::setTableColumns(int id, const std::vector<std::string>& headings) {
    auto* table = qobject_cast<QTableWidget*>(control(id));
    if (!table)
        return;
    const QSignalBlocker quiet(table);
    QStringList labels;
    for (const std::string& h : headings)
        labels << QString::fromStdString(h);
    // The number of headings sets the number of columns. Cells in columns that remain keep their
    // contents; those in removed columns are deleted.
    table->setColumnCount(static_cast<int>(labels.size()));
    table->setHorizontalHeaderLabels(labels);
}

QtDialog::TableRows QtDialog::tableRows(int id) const {
    TableRows rows;
    auto* table = qobject_cast<QTableWidget*>(control(id));
    if (!table)
        return rows;
    for (int r = 0; r < table->rowCount(); ++r) {
        auto& row = rows.emplace_back();
        for (int c = 0; c < table->columnCount(); ++c) {
            const QTableWidgetItem* item = table->item(r, c);
            // A cell that was never filled has no item and reads as empty, so each row returned
            // has as many texts as the table has columns.
            row.push_back(item ? item->text().toStdString() : std::string());
        }
    }
    return rows;
}

int QtDialog::tableCurrentRow(int id) const {
    auto* table = qobject_cast<QTableWidget*>(control(id));
    return table ? table->currentRow() : -1;
}

// A row outside the table, -1 included, leaves no current cell. Otherwise the current column is
// kept, or column 0 is used if there was none. No SelectionChanged follows.
void QtDialog::setTableCurrentRow(int id, int row) {
    auto* table = qobject_cast<QTableWidget*>(control(id));
    if (!table)
        return;
    const QSignalBlocker quiet(table);
    if (row < 0 || row >= table->rowCount())
        table->setCurrentCell(-1, -1);
    else
        table->setCurrentCell(row, std::max(0, table->currentColumn()));
}

std::string QtDialog::clipboardText() const {
    return QGuiApplication::clipboard()->text().toStdString();
}

void QtDialog::setClipboardText(const std::string& text) {
    QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}

int QtDialog::messageBox(const std::string& text, const std::string& caption, MessageIcon icon,
                         MessageButtons buttons) {
    return RunMessageBox(this, text, caption, icon, buttons);
}
int QtDialog::detailedMessageBox(const std::string& text, const std::string& detail,
                                 const std::string& caption, MessageIcon icon,
                                 MessageButtons buttons) {
    return RunMessageBox(this, text, caption, icon, buttons, detail);
}

void QtDialog::setTimer(int id, int milliseconds) {
    timers_.start(id, milliseconds);
}
void QtDialog::killTimer(int id) {
    timers_.stop(id);
}

void QtDialog::repaint(int id) {
    // CustomControl declares no Q_OBJECT, so qobject_cast cannot be used on it. For other controls
    // and unknown ids the call does nothing.
    if (auto* custom = dynamic_cast<CustomControl*>(control(id)))
        custom->redraw();
}

// Made on first use and then kept, with this window as the owner of the standard dialogs instead
// of the main window.
CommonDialogs& QtDialog::common() {
    if (!common_)
        common_ = std::make_unique<QtCommonDialogs>(this);
    return *common_;
}

namespace {

std::optional<DialogTemplate> LoadTemplate(const Dialog& dialog) {
    const std::string name = dialog.templateName();
    const auto bytes = ResourceBytes(name);
    // This text stands if the resource is not found; otherwise the parser is given the string to
    // report its own error.
    QString error = "no such resource";
    std::optional<DialogTemplate> layout;
    if (bytes)
        layout = ParseDialogTemplate(*bytes, &error);
    if (!layout)
        std::fprintf(stderr, "Velmora: dialog template %s: %s\n", name.c_str(),
                     error.toLocal8Bit().constData());
    return layout;
}

class ModelessHandle : public ModelessDialog {
public:
    explicit ModelessHandle(QtDialog* dialog) : dialog_(dialog) {}
    ~ModelessHandle() override { delete dialog_.data(); }

private:
    // The window is also a child of its owner, which may delete it first. The QPointer then turns
    // null, and the handle's delete does nothing instead of freeing the window twice.
    QPointer<QtDialog> dialog_;
};

} // namespace

// Blocks until the Dialog calls end and returns that result, or -1 without showing anything if the
// template cannot be loaded.
int RunTemplateDialog(QWidget* owner, Dialog& dialog) {
    const auto layout = LoadTemplate(dialog);
    if (!layout)
        return -1;
    QtDialog window(owner, dialog, *layout);
    return window.run();
}

// Returns null if the template cannot be loaded. If setup ended the dialog at once, a handle is
// still returned, to a window that was never shown. Destroying the handle destroys the window, so
// the caller has to hold it for as long as the window should stay open.
std::unique_ptr<ModelessDialog> OpenTemplateDialog(QWidget* owner, Dialog& dialog,
                                                   ProgramSettings* settings) {
    const auto layout = LoadTemplate(dialog);
    if (!layout)
        return nullptr;
    auto* window = new QtDialog(owner, dialog, *layout, settings);
    window->setModal(false);
    window->openModeless();
    return std::make_unique<ModelessHandle>(window);
}
