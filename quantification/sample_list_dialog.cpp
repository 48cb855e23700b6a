/*
 * Edits a sample list as a table whose rows are plain text until they are checked. Show fills the
 * host's table and fields from list_, command changes the host's rows in answer to the buttons,
 * and ReadTable turns them back into a list, which OK keeps and Save writes to a file. Between
 * those calls the edits live in the host's table; list_ changes on Load and OK only. The curve's
 * name goes through ShowCurve, so that the name held and the name shown stay a pair.
 */
#include "quantification/sample_list_dialog.h"

#include <algorithm>
#include <cctype>

#include "core/csv.h"
#include "framework/common_dialogs.h"
#include "quantification/quantification_text.h"
#include "quantification/stored_curve.h"

namespace quantification {

namespace {

// The order counts as much as the number: RowCells and PastedRows build their rows in it, and
// ReadTable reads the cells by index.
constexpr int columns = 4; // name, type, concentration, excluded

// A row of type sample shows a blank concentration whatever number it holds, and a row that is not
// excluded shows a blank instead of "no".
std::vector<std::string> RowCells(const SampleRow& row) {
    return {row.name, SampleTypeName(row.type),
            row.type == SampleType::sample ? "" : CsvNumber(row.concentration),
            row.excluded ? "yes" : ""};
}

std::string Lower(std::string text) {
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // bytes above 127 have where char is signed.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string Trim(const std::string& text) {
    // Text of blanks alone must return here, since substr throws when it starts at npos. For "  ab
    // " the first kept place is 2 and the last 3, so 3 - 2 + 1 = 2 characters are taken.
    const auto a = text.find_first_not_of(" \t");
    if (a == std::string::npos)
        return {};
    return text.substr(a, text.find_last_not_of(" \t") - a + 1);
}

} // namespace

// Splits the text into records, drops the blank ones, finds the columns and then builds rows of
// four cells in the table's own order. A single tab anywhere chooses the tab form for the whole
// text.
DialogHost::TableRows PastedRows(const std::string& clipboard) {
    std::vector<CsvRecord> records;
    if (clipboard.find('\t') != std::string::npos) {
        // A spreadsheet's copy: one row a line, cells between tabs, no quoting.
        std::size_t from = 0;
        // The bound includes size() itself, so text ending in a line break gives one more, empty
        // record; the erase_if below drops it. After the last line `from` is size() + 1, which
        // ends the loop.
        while (from <= clipboard.size()) {
            std::size_t end = clipboard.find_first_of("\r\n", from);
            if (end == std::string::npos)
                end = clipboard.size();
            CsvRecord cells;
            std::size_t a = from;
            for (;;) {
                const std::size_t tab = clipboard.find('\t', a);
                // A tab at or past `end` belongs to a later line, so what is left up to `end` is
                // this line's last cell.
                if (tab == std::string::npos || tab >= end) {
                    cells.push_back(clipboard.substr(a, end - a));
                    break;
                }
                cells.push_back(clipboard.substr(a, tab - a));
                a = tab + 1;
            }
            records.push_back(std::move(cells));
            from = end + 1;
            // "\r\n" counts as one line break: the "\n" is stepped over here, or each Windows line
            // would be followed by an empty record.
            if (end + 1 < clipboard.size() && clipboard[end] == '\r' && clipboard[end + 1] == '\n')
                ++from;
        }
    } else {
        // Text that ParseCsv refuses leaves no records and its error is not passed on; the paste
        // button then reports that there are no rows.
        std::string error;
        if (auto parsed = ParseCsv(clipboard, error))
            for (auto& line : *parsed)
                records.push_back(std::move(line.fields));
    }
    // This must come before the header is looked for, since the header is taken from the first
    // record left.
    std::erase_if(records, [](const CsvRecord& r) {
        return std::all_of(r.begin(), r.end(),
                           [](const std::string& c) { return Trim(c).empty(); });
    });
    // Where name, type and concentration stand: by a header line, else in that order.
    int at[3] = {0, 1, 2};
    if (!records.empty()) {
        const CsvRecord& first = records.front();
        int found[3] = {-1, -1, -1};
        for (std::size_t i = 0; i < first.size(); ++i) {
            const std::string h = Lower(Trim(first[i]));
            if (h == "name")
                found[0] = static_cast<int>(i);
            else if (h == "type")
                found[1] = static_cast<int>(i);
            else if (h == "concentration")
                found[2] = static_cast<int>(i);
        }
        // One known word is enough to make the first record a header. Columns it does not name
        // stay at -1 and come out blank: "Concentration", "Name" gives at = {1, -1, 0}, so each
        // row has an empty type.
        if (found[0] >= 0 || found[1] >= 0 || found[2] >= 0) {
            std::copy(std::begin(found), std::end(found), at);
            records.erase(records.begin());
        }
    }
    DialogHost::TableRows rows;
    for (const CsvRecord& r : records) {
        std::vector<std::string> cells;
        // A record shorter than the header, or than three cells, is filled with blanks here
        // instead of being read past its end.
        for (int column : at)
            cells.push_back(column >= 0 && static_cast<std::size_t>(column) < r.size()
                                ? Trim(r[static_cast<std::size_t>(column)])
                                : "");
        // The Excluded cell is not taken from the clipboard: pasted rows start as not excluded.
        cells.push_back("");
        rows.push_back(std::move(cells));
    }
    return rows;
}

void SampleListDialog::setup(DialogHost& host) {
    Show(host);
}

void SampleListDialog::Show(DialogHost& host) {
    DialogHost::TableRows rows;
    for (const SampleRow& row : list_.rows)
        rows.push_back(RowCells(row));
    host.setTableRows(samplelist::table, rows);
    host.setText(samplelist::unitField, Utf8ToLatin1(list_.unit));
    ShowCurve(host, list_.curve);
}

void SampleListDialog::ShowCurve(DialogHost& host, std::string curve) {
    curve_ = std::move(curve);
    // ReadTable compares the field with curveShown_ to tell whether the user changed it, so the
    // field must be set from this same string.
    curveShown_ = Utf8ToLatin1(curve_);
    host.setText(samplelist::curveField, curveShown_);
}

void SampleListDialog::ChooseCurve(DialogHost& host) {
    FileDialogRequest request;
    request.caption = "Choose curve";
    request.filters = {{"Calibration curves (*.curve.json)", "*.curve.json"},
                       {"All files (*)", "*"}};
    request.initialDirectory = folder_;
    // The path is then named relative to folder_, or whole when folder_ is empty. A cancelled
    // choice leaves the field as it was.
    const auto chosen = host.common().openFileDialog(request);
    if (chosen)
        ShowCurve(host, RebaseCurve(chosen->path, {}, folder_));
}

void SampleListDialog::command(DialogHost& host, int id, Notification notification) {
    if (notification != Notification::Clicked) {
        Dialog::command(host, id, notification);
        return;
    }
    // A working copy of the host's rows. Cases that end in break change it and have it written
    // back below; cases that return leave the table as it is, or fill it themselves.
    DialogHost::TableRows rows = host.tableRows(samplelist::table);
    int current = host.tableCurrentRow(samplelist::table);
    // With no current row, adding and pasting go to the end of the table, while removing and
    // moving do nothing.
    const bool onRow = current >= 0 && current < static_cast<int>(rows.size());
    switch (id) {
    case samplelist::addButton: {
        // A new row after the current one, of the same type: standards come in series.
        std::vector<std::string> row(columns);
        row[1] = onRow ? rows[static_cast<std::size_t>(current)][1] : "sample";
        const int at = onRow ? current + 1 : static_cast<int>(rows.size());
        rows.insert(rows.begin() + at, row);
        current = at;
        break;
    }
    case samplelist::removeButton:
        if (!onRow)
            return;
        rows.erase(rows.begin() + current);
        // The row that moves up takes the selection. Removing the last of three rows (index 2)
        // selects index 1; removing the only row gives -1, no row.
        current = std::min(current, static_cast<int>(rows.size()) - 1);
        break;
    case samplelist::upButton:
    case samplelist::downButton: {
        const int other = id == samplelist::upButton ? current - 1 : current + 1;
        // onRow is tested as well as `other`, because with current at -1 "down" would give other =
        // 0, a valid index, and the swap would reach rows[-1].
        if (!onRow || other < 0 || other >= static_cast<int>(rows.size()))
            return;
        std::swap(rows[static_cast<std::size_t>(current)], rows[static_cast<std::size_t>(other)]);
        current = other;
        break;
    }
    case samplelist::pasteButton: {
        const DialogHost::TableRows pasted = PastedRows(host.clipboardText());
        if (pasted.empty()) {
            host.messageBox("The clipboard holds no rows to paste.", "Sample list",
                            MessageIcon::Exclamation, MessageButtons::Ok);
            return;
        }
        const int at = onRow ? current + 1 : static_cast<int>(rows.size());
        rows.insert(rows.begin() + at, pasted.begin(), pasted.end());
        // The last pasted row becomes current, so a second paste follows the first: three rows
        // pasted after index 1 start at 2 and leave current at 2 + 3 - 1 = 4.
        current = at + static_cast<int>(pasted.size()) - 1;
        break;
    }
    // Returns without the write-back below: Load has already put the new list in the table, and
    // `rows` still holds the old one, which would overwrite it.
    case samplelist::loadButton:
        Load(host);
        return;
    case samplelist::saveButton:
        Save(host);
        return;
    case samplelist::curveButton:
        ChooseCurve(host);
        return;
    default:
        Dialog::command(host, id, notification);
        return;
    }
    host.setTableRows(samplelist::table, rows);
    host.setTableCurrentRow(samplelist::table, current);
}

// Appends to `list` as it goes, so on false the list is partly filled. Both callers pass a fresh
// one and drop it on failure.
bool SampleListDialog::ReadTable(DialogHost& host, SampleList& list) {
    list.unit = Latin1ToUtf8(Trim(host.text(samplelist::unitField)));
    const std::string shown = host.text(samplelist::curveField);
    list.curve = shown == curveShown_ ? curve_ : Latin1ToUtf8(Trim(shown));
    const DialogHost::TableRows rows = host.tableRows(samplelist::table);
    // Blank rows are skipped, so places in list.rows and in the table can differ. With the second
    // table row blank, list.rows[1] is table index 2, and the message says "Row 3".
    std::vector<std::size_t> tableRowOf; // each row's place in the table
    for (std::size_t r = 0; r < rows.size(); ++r) {
        std::vector<std::string> cells = rows[r];
        // Gives each row all four cells, so that the indexes below are valid whatever width the
        // host returned.
        cells.resize(columns);
        if (std::all_of(cells.begin(), cells.end(),
                        [](const std::string& c) { return Trim(c).empty(); }))
            continue; // an empty row added and never filled
        std::string error;
        auto row = ReadSampleRow(cells[0], cells[1], cells[2], error);
        const std::string excluded = Lower(Trim(cells[3]));
        // Checked only when the rest of the row was read, so an error from ReadSampleRow is the
        // one reported.
        if (row && !excluded.empty() && excluded != "yes" && excluded != "no") {
            error = "'" + cells[3] + "' in the column Excluded is neither yes nor empty";
            row.reset();
        }
        if (!row) {
            host.messageBox("Row " + std::to_string(r + 1) + ": " + error + ".", "Sample list",
                            MessageIcon::Exclamation, MessageButtons::Ok);
            host.setTableCurrentRow(samplelist::table, static_cast<int>(r));
            return false;
        }
        row->excluded = excluded == "yes";
        list.rows.push_back(std::move(*row));
        tableRowOf.push_back(r);
    }
    // Takes a place in the table, not in list.rows, and returns false so that a check can report
    // and leave in one statement.
    const auto refuse = [&](std::size_t later, const std::string& why) {
        host.messageBox("Row " + std::to_string(later + 1) + ": " + why + ".", "Sample list",
                        MessageIcon::Exclamation, MessageButtons::Ok);
        host.setTableCurrentRow(samplelist::table, static_cast<int>(later));
        return false;
    };
    // The checks between rows wait until each row has been read, since they compare rows with one
    // another.
    if (const auto c = FindNamesDifferingInCase(list.rows))
        return refuse(tableRowOf[c->later],
                      "'" + list.rows[c->later].name + "' differs from '" +
                          list.rows[c->earlier].name + "' in row " +
                          std::to_string(tableRowOf[c->earlier] + 1) +
                          " only in case; replicates need the same name, other solutions "
                          "another one");
    if (const auto c = FindReplicateContradiction(list.rows))
        return refuse(tableRowOf[c->later],
                      ReplicateContradictionText(
                          list.rows, *c, "row " + std::to_string(tableRowOf[c->earlier] + 1)));
    return true;
}

void SampleListDialog::Load(DialogHost& host) {
    FileDialogRequest request;
    request.caption = "Load sample list";
    request.filters = {{"Sample lists (*.csv *.txt)", "*.csv *.txt"}, {"All files (*)", "*"}};
    const auto chosen = host.common().openFileDialog(request);
    if (!chosen)
        return;
    // Neither list_ nor the table is touched until the file has been read as a list.
    const SampleListLoad load = LoadSampleList(chosen->path);
    if (!load.list) {
        host.messageBox(load.status == ReadStatus::Missing ? chosen->path + ": no such file."
                                                           : load.error,
                        "Sample list", MessageIcon::Exclamation, MessageButtons::Ok);
        return;
    }
    list_ = *load.list;
    loadedFrom_ = chosen->path;
    // Its curve named from the folder it came from, as a list kept here names it.
    list_.curve = RebaseCurve(list_.curve, chosen->directory, folder_);
    Show(host);
}

void SampleListDialog::Save(DialogHost& host) {
    SampleList list;
    // The table is checked before a file is asked for, so nobody chooses a name for a list that
    // cannot be saved.
    if (!ReadTable(host, list))
        return;
    FileDialogRequest request;
    request.caption = "Save sample list";
    request.filters = {{"Sample lists (*.csv)", "*.csv"}};
    request.defaultExtension = "csv";
    request.fileName = "samples.csv";
    const auto chosen = host.common().saveFileDialog(request);
    if (!chosen)
        return;
    // Only the saved copy gets the new name; the dialog keeps its own. With the run in /runs and
    // the file saved in /lists, "x.curve.json" is written as "../runs/x.curve.json".
    list.curve = RebaseCurve(list.curve, folder_, chosen->directory);
    if (const auto failed = SaveSampleList(chosen->path, list))
        host.messageBox(failed->message() + ".", "Sample list", MessageIcon::Stop,
                        MessageButtons::Ok);
}

bool SampleListDialog::ok(DialogHost& host) {
    SampleList list;
    if (!ReadTable(host, list))
        return false;
    // Reached only when the whole table has passed, so a refused OK leaves list_ unchanged.
    list_ = std::move(list);
    return true;
}

} // namespace quantification
