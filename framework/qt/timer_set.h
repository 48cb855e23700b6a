#pragma once
// Window and dialog timers by number. Each is a Qt::PreciseTimer: Qt's default coarse timers
// run a 55 ms sampling period about 5 % fast and round long periods to whole seconds.
// Starting a running timer again re-arms it at the new interval. Ticks that fall due while
// the program is busy are merged into one, as the old window system merged timer messages.

#include <QObject>
#include <QTimer>
#include <functional>
#include <map>

class TimerSet {
public:
    // `tick` gets the timer's number; the timers are children of `owner`.
    TimerSet(QObject* owner, std::function<void(int)> tick)
        : owner_(owner), tick_(std::move(tick)) {}

    void start(int id, int milliseconds) {
        QTimer*& timer = timers_[id];
        if (!timer) {
            timer = new QTimer(owner_);
            timer->setTimerType(Qt::PreciseTimer);
            QObject::connect(timer, &QTimer::timeout, owner_, [this, id] { tick_(id); });
        }
        timer->start(std::max(0, milliseconds));
    }
    void stop(int id) {
        if (QTimer* timer = find(id))
            timer->stop();
    }
    void stopAll() {
        for (auto& [id, timer] : timers_)
            timer->stop();
    }
    bool active(int id) const {
        const QTimer* timer = find(id);
        return timer && timer->isActive();
    }
    int interval(int id) const {
        const QTimer* timer = find(id);
        return timer ? timer->interval() : -1;
    }

private:
    QTimer* find(int id) const {
        const auto it = timers_.find(id);
        return it == timers_.end() ? nullptr : it->second;
    }

    QObject* owner_;
    std::function<void(int)> tick_;
    std::map<int, QTimer*> timers_;
};
