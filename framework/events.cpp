/*
 * Keeps a window's handlers in the order they were added and searches them from the front. Kind
 * and number must both match, so command 201 and control 201 can have different handlers.
 */
#include "framework/events.h"

void DispatchTable::add(EventKind kind, int number, Handler handler) {
    entries_.push_back({kind, number, std::move(handler)});
}

void DispatchTable::onCommand(int command, std::function<void()> handler) {
    // The wrapper drops the Event, so handlers that need its details must go through add or
    // onMessage.
    add(EventKind::Command, command, [h = std::move(handler)](const Event&) { h(); });
}

void DispatchTable::onControl(int id, std::function<void()> handler) {
    add(EventKind::Control, id, [h = std::move(handler)](const Event&) { h(); });
}

void DispatchTable::onMessage(Message message, Handler handler) {
    add(EventKind::Message, static_cast<int>(message), std::move(handler));
}

bool DispatchTable::dispatch(const Event& event) const {
    for (const auto& e : entries_)
        if (e.kind == event.kind && e.number == event.number) {
            // The first match ends the search; a later entry with the same kind and number is
            // never called.
            e.handler(event);
            return true;
        }
    return false;
}

bool DispatchTable::handles(EventKind kind, int number) const {
    for (const auto& e : entries_)
        if (e.kind == kind && e.number == number)
            return true;
    return false;
}
