#pragma once
// Work > History: the runs of the history, newest first, searched by sample name, date range,
// method and text; the run chosen with its file checked against the SHA-256 the history holds,
// its results and its audit events. A run is opened in the program only as the file it was:
// a file moved, removed or changed since is said, never opened as that run.

#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "history/store.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace history {

// What the file of a run is now, against what the history holds.
struct FileCheck {
    enum class State { Same, Changed, Missing, Unreadable } state = State::Same;
    std::string sha256; // the bytes' SHA-256 now (Changed)
    std::string text;   // the sentence the window shows
};
FileCheck CheckRunFile(const RunSummary& run);

class HistoryWindow : public QWidget {
public:
    // `storePath`: velmora-history.sqlite; `open` opens a data file in the program.
    HistoryWindow(std::string storePath, std::function<void(const std::string&)> open,
                  QWidget* parent = nullptr);
    ~HistoryWindow() override;

    // The runs the search fields ask for, newest first (the first 200).
    void Search();
    // The run in `row` of the list: its details below the list.
    void ShowRun(int row);
    // Opens the chosen run's file in the program when it is the file recorded.
    void OpenChosenRun();

    const std::vector<RunSummary>& runs() const { return runs_; }

private:
    Store* OpenStore();

    std::string storePath_;
    std::function<void(const std::string&)> open_;
    std::unique_ptr<Store> store_;
    std::vector<RunSummary> runs_;
    QLineEdit *sample_, *since_, *until_, *method_, *text_;
    QTableWidget* table_;
    QPlainTextEdit* details_;
    QLabel* status_;
    QPushButton* openButton_;
};

} // namespace history
