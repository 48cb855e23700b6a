#include "history/window/windowed_history.h"

namespace history {

WindowedHistory::~WindowedHistory() = default;

bool WindowedHistory::ShowWindow(std::function<void(const std::string&)> openRun) {
    // What was recorded a moment ago is in the list: the writer's queue is short.
    writer().WaitUntilWritten(std::chrono::milliseconds(500));
    if (!window_)
        window_ = std::make_unique<HistoryWindow>(options().localPath, std::move(openRun));
    else
        window_->Search();
    window_->show();
    window_->raise();
    window_->activateWindow();
    return true;
}

} // namespace history
