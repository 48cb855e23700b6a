#pragma once
// The sample list dialog "SAMPLE_LIST": the run's injections as a table of name, type,
// concentration and exclusion, with the list's unit; rows added, removed, moved and pasted
// from a spreadsheet, loaded from a CSV file ("Load CSV...", every dialect the file reader
// takes) and saved as one ("Save CSV..."). OK and Save check every row as the file reader
// would and keep the dialog open with one message naming the first bad row; a file that
// cannot be loaded leaves the table as it was; Cancel leaves the list as it was.
// The field "Curve" names the stored curve the list is read against in place of its
// standards, as the list's file holds it: relative to the list's folder. "Choose..." picks
// the file; an empty field reads the list against its own standards.

#include <string>

#include "framework/dialog.h"
#include "quantification/sample_list.h"

namespace quantification {

namespace samplelist {
constexpr int table = 101;
constexpr int unitField = 102;
constexpr int curveField = 103;
constexpr int addButton = 110;
constexpr int removeButton = 111;
constexpr int upButton = 112;
constexpr int downButton = 113;
constexpr int pasteButton = 114;
constexpr int loadButton = 115;
constexpr int saveButton = 116;
constexpr int curveButton = 117;
} // namespace samplelist

// Rows of name, type and concentration from a spreadsheet's clipboard text: tab-separated
// lines (or comma-separated, quoted as RFC 4180, when there is no tab); a first line naming
// the columns (name, type, concentration in any order) is taken as the header. Empty lines
// are dropped. The texts are not checked here: OK checks them with the rest.
DialogHost::TableRows PastedRows(const std::string& clipboard);

class SampleListDialog : public Dialog {
public:
    // `folder`: where the list is kept (the run's folder), which its curve is named relative
    // to; empty for a run not yet saved, whose list names its curve whole.
    explicit SampleListDialog(SampleList list, std::string folder = {})
        : list_(std::move(list)), folder_(std::move(folder)) {}

    std::string templateName() const override { return "SAMPLE_LIST"; }
    void setup(DialogHost& host) override;
    void command(DialogHost& host, int id, Notification notification) override;
    bool ok(DialogHost& host) override;

    // The list as OK left it.
    const SampleList& list() const { return list_; }
    // The CSV file "Load CSV..." read last ("" when none).
    const std::string& loadedFrom() const { return loadedFrom_; }

private:
    // The table as a list, or false after the message naming its first bad row.
    bool ReadTable(DialogHost& host, SampleList& list);
    void Show(DialogHost& host);
    void Load(DialogHost& host);
    void Save(DialogHost& host);
    void ChooseCurve(DialogHost& host);
    void ShowCurve(DialogHost& host, std::string curve);
    SampleList list_;
    std::string loadedFrom_;
    std::string folder_;
    // The curve's name as the list holds it (UTF-8) and as the field shows it (Latin-1): a
    // field left as shown keeps the name whole, even with characters Latin-1 lacks.
    std::string curve_, curveShown_;
};

} // namespace quantification
