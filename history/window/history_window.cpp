/*
 * Lets the operator search the recorded runs, read one in full and open its data file. Search
 * turns the fields into a RunQuery and keeps the answer in runs_, whose indexes are the table's
 * row numbers; a change of the current row brings ShowRun, which loads the run and checks its
 * file. OpenChosenRun repeats that check before it hands the path to the callback. The store is
 * opened at first use and dropped after a database error, so the next access opens it afresh.
 */
#include "history/window/history_window.h"

#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "core/file_io.h"
#include "core/number_text.h"
#include "history/sha256.h"
#include "history/sqlite_database.h"

namespace history {

namespace {

// Both the query's limit and the test for a full page in Search; the message there spells the
// number out, so the two change together.
constexpr std::int64_t pageSize = 200;

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// An absent number gives empty text, which keeps it apart from a recorded 0.
std::string Number(const std::optional<double>& value) {
    return value ? PointGeneral(*value, 6) : "";
}

// Three states: a run without a verdict gives empty text, not a refusal.
std::string Accepted(const std::optional<bool>& accepted) {
    return !accepted ? "" : *accepted ? "accepted" : "NOT ACCEPTED";
}

// A date typed in the field: empty, or a real day as YYYY-MM-DD.
bool DateUsable(const std::string& text) {
    return text.empty() || QDate::fromString(Q(text), Qt::ISODate).isValid();
}

std::string CurveLine(const RunEntry& run) {
    if (run.curve.empty())
        return "Curve: none (no standards quantified)";
    // With exceptions turned off, text that is not JSON comes back as a discarded value, and the
    // line then shows the stored text as it stands.
    const nlohmann::json curve = nlohmann::json::parse(run.curve, nullptr, false);
    if (curve.is_discarded())
        return "Curve: " + run.curve;
    std::string line = "Curve: " + curve.value("model", std::string()) + ", " +
                       curve.value("weighting", std::string());
    // The type is tested first because get<double> throws on a value that is not a number; a curve
    // without r2 just leaves this part out.
    if (curve.contains("r2") && curve["r2"].is_number())
        line += ", r2 " + PointFixed(curve["r2"].get<double>(), 5);
    if (curve.contains("n") && curve["n"].is_number())
        line += ", " + std::to_string(curve["n"].get<long long>()) + " standards";
    // A curve that has no "valid" entry counts as valid; only an explicit false adds the reason.
    if (curve.value("valid", true) == false)
        line += ", no curve: " + curve.value("reason", std::string());
    return line + (run.accepted ? " - " + Accepted(run.accepted) : "");
}

} // namespace

// Hashes the file as it is now and compares that with the hash recorded for the run. The state
// starts as Same, so only the branches that find otherwise set it.
FileCheck CheckRunFile(const RunSummary& run) {
    FileCheck check;
    FileError error;
    const std::optional<std::string> now = FileSha256(run.path, error);
    if (!now) {
        // The overload with an error code keeps exists from throwing; the error itself is not
        // needed, as the answer only chooses between the two wordings.
        std::error_code ignored;
        const bool missing = !std::filesystem::exists(run.path, ignored);
        check.state = missing ? FileCheck::State::Missing : FileCheck::State::Unreadable;
        check.text = missing ? run.path + " is not there: the file was moved or removed since this "
                                          "run was saved."
                             : run.path + " cannot be read: " + error.reason + ".";
        return check;
    }
    check.sha256 = *now;
    if (*now == run.sha256) {
        check.text = run.path + " is the file this run saved (SHA-256 " + run.sha256 + ").";
        return check;
    }
    check.state = FileCheck::State::Changed;
    check.text = run.path + " has changed since this run was saved: its SHA-256 is " + *now +
                 ", the history holds " + run.sha256 + ". It is not this run's file.";
    return check;
}

HistoryWindow::HistoryWindow(std::string storePath, std::function<void(const std::string&)> open,
                             QWidget* parent)
    : QWidget(parent, Qt::Window), storePath_(std::move(storePath)), open_(std::move(open)) {
    setWindowTitle("History");
    setObjectName("History");
    auto* fields = new QHBoxLayout;
    // Makes one captioned search field and adds it to the row; Return in any of them searches, as
    // the button does.
    const auto field = [&](const char* label, const char* name, const char* hint) {
        auto* edit = new QLineEdit;
        edit->setObjectName(name);
        edit->setPlaceholderText(hint);
        auto* caption = new QLabel(label);
        caption->setBuddy(edit); // its underlined letter with Alt goes to the field
        fields->addWidget(caption);
        fields->addWidget(edit, 1);
        connect(edit, &QLineEdit::returnPressed, this, [this] { Search(); });
        return edit;
    };
    sample_ = field("&Sample:", "sample", "name");
    since_ = field("S&ince:", "since", "YYYY-MM-DD");
    until_ = field("&Until:", "until", "YYYY-MM-DD");
    method_ = field("&Method:", "method", "name");
    text_ = field("&Text:", "text", "in file, operator, parameters");
    auto* search = new QPushButton("Searc&h");
    search->setObjectName("search");
    fields->addWidget(search);
    connect(search, &QPushButton::clicked, this, [this] { Search(); });

    // The eight columns have the same order as the cells array in Search; a new column has to be
    // added in both, and in the count.
    table_ = new QTableWidget(0, 8);
    table_->setObjectName("runs");
    table_->setHorizontalHeaderLabels(
        {"Saved", "Method", "Samples", "Curve", "Operator", "Instrument", "File", "SHA-256"});
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(true);
    // Fires for mouse and keyboard alike, and also when Search empties the table or chooses its
    // first row, so the details follow the current row without a call of their own.
    connect(table_, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int, int) { ShowRun(row); });
    connect(table_, &QTableWidget::cellDoubleClicked, this, [this](int, int) { OpenChosenRun(); });

    details_ = new QPlainTextEdit;
    details_->setObjectName("details");
    details_->setReadOnly(true);
    details_->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont fixed("Liberation Mono");
    fixed.setStyleHint(QFont::Monospace);
    details_->setFont(fixed);

    status_ = new QLabel;
    status_->setObjectName("status");
    status_->setWordWrap(true);
    openButton_ = new QPushButton("&Open run");
    openButton_->setObjectName("open");
    openButton_->setEnabled(false);
    connect(openButton_, &QPushButton::clicked, this, [this] { OpenChosenRun(); });
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(status_, 1);
    bottom->addWidget(openButton_);

    auto* split = new QSplitter(Qt::Vertical);
    split->addWidget(table_);
    split->addWidget(details_);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    // The widgets above were made without a parent; adding their layouts and the splitter to this
    // layout makes them descendants of the window, which then deletes them.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(split, 1);
    layout->addLayout(bottom);
    resize(1000, 640);
    // Has to come last: it reads the fields and writes to the table, the details, the status line
    // and the button.
    Search();
}

HistoryWindow::~HistoryWindow() = default;

// Opens the store at the first call and returns the same one until a caller resets store_. When
// opening throws, store_ stays empty and the next call tries again. The pointer remains owned by
// the window and must not be kept past a reset.
Store* HistoryWindow::OpenStore() {
    if (!store_)
        store_ = std::make_unique<Store>(std::make_unique<SqliteDatabase>(storePath_));
    return store_.get();
}

void HistoryWindow::Search() {
    RunQuery query;
    query.sample = sample_->text().trimmed().toStdString();
    query.since = since_->text().trimmed().toStdString();
    query.until = until_->text().trimmed().toStdString();
    query.method = method_->text().trimmed().toStdString();
    query.text = text_->text().trimmed().toStdString();
    query.limit = pageSize;
    // Checked before the store is touched, so a mistyped date leaves runs_ and the table alone.
    // When both dates are unusable, the message names the first.
    if (!DateUsable(query.since) || !DateUsable(query.until)) {
        status_->setText("A date is a day as 2027-01-03 (year, month, day); '" +
                         Q(DateUsable(query.since) ? query.until : query.since) +
                         "' is none. The list is as it was.");
        return;
    }
    try {
        // runs_ is replaced only once the query has succeeded; after a throw it still matches the
        // rows on show.
        runs_ = OpenStore()->Runs(query);
    } catch (const std::exception& e) {
        store_.reset();
        status_->setText(Q(std::string(e.what()) + ". The list is as it was."));
        return;
    }
    // Going through zero rows removes the old items and the current cell. Otherwise a current cell
    // already at the first row would not change below, and no signal would bring the new run's
    // details.
    table_->setRowCount(0);
    table_->setRowCount(static_cast<int>(runs_.size()));
    for (int r = 0; r < static_cast<int>(runs_.size()); ++r) {
        const RunSummary& run = runs_[static_cast<std::size_t>(r)];
        const std::string cells[] = {run.savedAt,
                                     run.method,
                                     std::to_string(run.samples),
                                     Accepted(run.accepted),
                                     run.operatorName,
                                     run.instrument,
                                     run.path,
                                     run.sha256};
        for (int c = 0; c < 8; ++c)
            table_->setItem(r, c, new QTableWidgetItem(Q(cells[c])));
    }
    table_->resizeColumnsToContents();
    status_->setText(runs_.empty() ? "No run recorded matches."
                     : static_cast<std::int64_t>(runs_.size()) == pageSize
                         ? "The newest 200 runs that match; narrow the search for older ones."
                         : Q(std::to_string(runs_.size()) + " runs."));
    details_->clear();
    openButton_->setEnabled(false);
    // Making the first cell current emits currentCellChanged, and through it ShowRun fills the
    // details for row 0.
    if (!runs_.empty())
        table_->setCurrentCell(0, 0);
}

// Row is -1 when the table has no current cell, as while Search empties it; that clears the
// details and disables the button.
void HistoryWindow::ShowRun(int row) {
    if (row < 0 || row >= static_cast<int>(runs_.size())) {
        details_->clear();
        openButton_->setEnabled(false);
        return;
    }
    // The row number indexes runs_ directly, which holds only while the table keeps the order
    // Search filled in; sorting in the table would pair rows with the wrong runs.
    const RunSummary& summary = runs_[static_cast<std::size_t>(row)];
    std::optional<RunEntry> run;
    std::vector<Event> events;
    std::vector<FileEntry> files;
    try {
        // OpenStore has to be the first of the three calls, since it fills store_, which the next
        // two use directly.
        run = OpenStore()->LoadRun(summary.id);
        events = store_->EventsOf(summary.id);
        files = store_->Files(summary.id);
    } catch (const std::exception& e) {
        store_.reset();
        details_->setPlainText(Q(e.what()));
        return;
    }
    // The list is a copy from the last search, so the store may no longer have an entry for this
    // id.
    if (!run) {
        details_->setPlainText(Q("The run " + summary.id + " is not in the history."));
        return;
    }
    // Hashes the file each time a row is chosen, so the verdict describes the file at that moment
    // and not at the time of the search.
    const FileCheck check = CheckRunFile(summary);
    std::string t;
    t += "Run " + run->id + "\n";
    t += "File       " + run->path + "\n";
    t += "SHA-256    " + run->sha256 + "\n";
    t += "           " + check.text + "\n";
    t += "Saved      " + run->savedAt + " by " + run->operatorName + " on " + run->host + "\n";
    t += "Instrument " + run->instrument + (run->port.empty() ? "" : " on " + run->port) + "\n";
    t += "Method     " + (run->method.empty() ? std::string("(no name)") : run->method) +
         (run->unit.empty() ? "" : ", concentrations in " + run->unit) + "\n";
    t += CurveLine(*run) + "\n\n";
    t += "Samples (" + std::to_string(run->samples.size()) + ")\n";
    for (const SampleEntry& s : run->samples)
        t += "  " + s.name + "  " + s.type + "  " + Number(s.concentration) +
             (s.excluded ? "  excluded" : "") + "\n";
    t += "\nResults (" + std::to_string(run->results.size()) + ")\n";
    for (const ResultEntry& r : run->results)
        t += "  " + (r.sample.empty() ? std::string("(no row)") : r.sample) + "  response " +
             Number(r.response) + "  found " + Number(r.concentration) +
             (r.flags.empty() ? "" : "  " + r.flags) + "\n";
    if (!files.empty()) {
        t += "\nPrintouts\n";
        for (const FileEntry& f : files)
            t += "  " + f.recordedAt + "  " + f.kind + "  " + f.path + "\n";
    }
    t += "\nAudit events\n";
    // Both hashes are cut to their first 16 characters to keep an event on one line; substr
    // accepts a shorter text as it is.
    for (const Event& e : events)
        t += "  " + std::to_string(e.seq) + "  " + e.at + "  " + e.operatorName + "  " + e.action +
             "  event " + e.hash.substr(0, 16) + "  record " + e.recordHash.substr(0, 16) + "\n";
    details_->setPlainText(Q(t));
    // Needs both an unchanged file and a callback to open it with; a window made without one only
    // shows runs.
    openButton_->setEnabled(check.state == FileCheck::State::Same && open_ != nullptr);
    status_->setText(Q(check.text));
}

// Reached from the button and from a double click. The double click does not depend on the button
// being enabled, so the row, the file and the callback are all tested here again.
void HistoryWindow::OpenChosenRun() {
    const int row = table_->currentRow();
    if (row < 0 || row >= static_cast<int>(runs_.size()))
        return;
    const RunSummary& run = runs_[static_cast<std::size_t>(row)];
    // Checked again now: the file may have changed since the row was chosen.
    const FileCheck check = CheckRunFile(run);
    if (check.state != FileCheck::State::Same) {
        status_->setText(Q(check.text + " Not opened."));
        openButton_->setEnabled(false);
        return;
    }
    if (open_)
        open_(run.path);
}

} // namespace history
