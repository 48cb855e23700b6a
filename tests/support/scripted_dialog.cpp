/*
 * Plays the system side of a dialog by feeding test actions to the dialog's logic and storing what
 * the logic shows in maps keyed by control id. While run() is in progress, dialog_ points at the
 * dialog, and operator actions call straight into it with this object as the host. The logic
 * answers through the host calls, which read and write the same maps, so a test sees its own input
 * and the dialog's output together. Questions put to the operator take their answers from queues
 * that the test fills beforehand.
 */
#include "support/scripted_dialog.h"

#include <stdexcept>

namespace {
// Takes the oldest answer, or the fallback once the queue is empty. The value is moved out first
// because pop_front destroys the element. With {IDCANCEL} queued for message boxes, the first box
// gets IDCANCEL and the second the fallback IDOK.
template <typename T> T takeFront(std::deque<T>& q, T fallback) {
    if (q.empty())
        return fallback;
    T v = std::move(q.front());
    q.pop_front();
    return v;
}
} // namespace

std::optional<FileDialogResult> ScriptedCommonDialogs::openFileDialog(const FileDialogRequest& r) {
    fileRequests.push_back(r);
    return takeFront(fileAnswers, std::optional<FileDialogResult>());
}

std::optional<FileDialogResult> ScriptedCommonDialogs::saveFileDialog(const FileDialogRequest& r) {
    fileRequests.push_back(r);
    return takeFront(fileAnswers, std::optional<FileDialogResult>());
}

std::optional<Color> ScriptedCommonDialogs::chooseColor(Color initial,
                                                        std::array<Color, 16>& custom) {
    colorRequests.push_back({initial, custom});
    return takeFront(colorAnswers, std::optional<Color>());
}

std::optional<FontChoice> ScriptedCommonDialogs::chooseFont(const FontChoice& initial) {
    fontRequests.push_back(initial);
    return takeFront(fontAnswers, std::optional<FontChoice>());
}

std::unique_ptr<PrintJob> ScriptedCommonDialogs::printDialog(PrintRequest& request) {
    return printAnswer ? printAnswer(request) : nullptr;
}

// The factory takes a changeable request but this one is const, so it gets a copy, and whatever it
// writes there is dropped. In printDialog the caller sees those changes.
std::unique_ptr<PrintJob> ScriptedCommonDialogs::defaultPrinter(const PrintRequest& request) {
    PrintRequest copy = request;
    return printAnswer ? printAnswer(copy) : nullptr;
}

int ScriptedDialog::run(Dialog& dialog, const std::function<void()>& script) {
    dialog_ = &dialog;
    ended_ = false;
    result_ = -1;
    // dialog_ is set before this call, but the script runs even if setup already ended the dialog.
    // In that case type() just stores its text, while press() throws.
    dialog.setup(*this);
    if (script)
        script();
    dialog_ = nullptr;
    return ended_ ? result_ : -1;
}

void ScriptedDialog::type(int id, const std::string& t) {
    texts[id] = t;
    if (dialog_ && !ended_)
        dialog_->command(*this, id, Notification::Changed);
}

void ScriptedDialog::press(int id) {
    if (!dialog_ || ended_)
        throw std::logic_error("press on a dialog that is not open");
    dialog_->command(*this, id, Notification::Clicked);
}

void ScriptedDialog::select(int id, int index) {
    selections[id] = index;
    if (dialog_ && !ended_)
        dialog_->command(*this, id, Notification::SelectionChanged);
}

// The row must already exist, but a short row grows to reach the column: editing column 4 of a
// two-cell row makes it five cells, with cells 2 and 3 empty.
void ScriptedDialog::editCell(int id, int row, int column, const std::string& text) {
    auto& rows = tables[id];
    if (row < 0 || static_cast<std::size_t>(row) >= rows.size())
        throw std::logic_error("editCell outside the table");
    auto& cells = rows[static_cast<std::size_t>(row)];
    if (cells.size() <= static_cast<std::size_t>(column))
        cells.resize(static_cast<std::size_t>(column) + 1);
    cells[static_cast<std::size_t>(column)] = text;
    if (dialog_ && !ended_)
        dialog_->command(*this, id, Notification::Changed);
}

void ScriptedDialog::selectRow(int id, int row) {
    tableRowSelections[id] = row;
    if (dialog_ && !ended_)
        dialog_->command(*this, id, Notification::SelectionChanged);
}

DialogHost::TableRows ScriptedDialog::tableRows(int id) const {
    const auto it = tables.find(id);
    return it == tables.end() ? TableRows{} : it->second;
}

int ScriptedDialog::tableCurrentRow(int id) const {
    const auto it = tableRowSelections.find(id);
    return it == tableRowSelections.end() ? -1 : it->second;
}

// A tick for a timer that is not running is ignored without an error. The timer stays registered
// afterwards, so it can tick again until killTimer or end() removes it.
void ScriptedDialog::tick(int timerId) {
    if (dialog_ && !ended_ && timers.count(timerId))
        dialog_->timer(*this, timerId);
}

std::string ScriptedDialog::text(int id) const {
    auto it = texts.find(id);
    return it == texts.end() ? std::string() : it->second;
}

bool ScriptedDialog::isChecked(int id) const {
    auto it = checked.find(id);
    return it != checked.end() && it->second;
}

int ScriptedDialog::listSelection(int id) const {
    auto it = selections.find(id);
    return it == selections.end() ? -1 : it->second;
}

int ScriptedDialog::messageBox(const std::string& text, const std::string& caption,
                               MessageIcon icon, MessageButtons buttons) {
    messages.push_back({text, caption, icon, buttons});
    return takeFront(answers, IDOK);
}

// Ending does not stop the script: run() returns when the script does, and until then further
// notifications are held back. A second call replaces the result.
void ScriptedDialog::end(int result) {
    ended_ = true;
    result_ = result;
    timers.clear();
}
