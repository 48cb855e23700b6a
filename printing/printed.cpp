/*
 * Passes each reported printout straight to one stored callback; setting another replaces it, and
 * setting an empty one ends the reports.
 */
#include "printing/printed.h"

namespace printing {

namespace {
std::function<void(const Printout&)>& Listener() {
    static std::function<void(const Printout&)> listener;
    return listener;
}
} // namespace

void SetPrintoutListener(std::function<void(const Printout&)> listener) {
    Listener() = std::move(listener);
}

void SayPrinted(const Printout& printout) {
    // Calling an empty std::function would throw std::bad_function_call.
    if (Listener())
        Listener()(printout);
}

} // namespace printing
