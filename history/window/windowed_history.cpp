#include "history/window/windowed_history.h"

namespace history {

WindowedHistory::~WindowedHistory() = default;

bool WindowedHistory::ShowWindow(std::function<void(const std::string&)> openRun) {
    // Nothing is waited for here (a run may be measuring): a record handed to the writer a
    // moment ago is in the list at the next search.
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
