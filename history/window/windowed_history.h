#pragma once
// The program's history with its window: Work > History shows HistoryWindow on the local
// store, made at the first call and raised at the next.

#include <memory>

#include "history/program_history.h"
#include "history/window/history_window.h"

namespace history {

class WindowedHistory : public ProgramHistory {
public:
    using ProgramHistory::ProgramHistory;
    ~WindowedHistory() override;

    bool ShowWindow(std::function<void(const std::string&)> openRun) override;
    HistoryWindow* window() { return window_.get(); }

private:
    std::unique_ptr<HistoryWindow> window_;
};

} // namespace history
