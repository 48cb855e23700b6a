/*
 * Turns a choice of injector into an opened valve and keeps that valve, the choice in use and the
 * stored settings in step. Start restores the stored choice and Choose replaces the current one;
 * both get their valve through Open, which gives either an opened valve or null with the reason in
 * problem. Both return an empty string on success and otherwise a message saying what went wrong.
 */
#include "modules/injector_selection.h"

namespace {

const char* KindKey(InjectorKind kind) {
    switch (kind) {
    case InjectorKind::rig:
        return "rig";
    case InjectorKind::serial:
        return "serial";
    case InjectorKind::manual:
        break;
    }
    return "manual";
}

} // namespace

InjectorSelection::~InjectorSelection() {
    if (injector_)
        injector_->Release();
}

const char* InjectorSelection::KindName(InjectorKind kind) {
    switch (kind) {
    case InjectorKind::rig:
        return "Simulated rig's injection valve";
    case InjectorKind::serial:
        return "Serial injection valve";
    case InjectorKind::manual:
        break;
    }
    return "Manual";
}

std::unique_ptr<Injector> InjectorSelection::Open(const InjectorChoice& choice,
                                                  std::string& problem) {
    // A serial choice is checked before make_ is called, so an incomplete one is refused without a
    // valve being created.
    if (choice.kind == InjectorKind::serial && choice.port.empty()) {
        problem = "The serial injection valve needs a port.";
        return nullptr;
    }
    if (choice.kind == InjectorKind::serial && choice.injectPosition != 'A' &&
        choice.injectPosition != 'B') {
        problem = "The serial injection valve injects in position A or B.";
        return nullptr;
    }
    // An empty make_ and one that returns no valve end in the same message.
    std::unique_ptr<Injector> valve = make_ ? make_(choice) : nullptr;
    if (!valve) {
        problem = std::string(KindName(choice.kind)) + " is not offered by this program.";
        return nullptr;
    }
    if (!valve->Open()) {
        problem = valve->Name() + (valve->Port().empty() ? "" : " on " + valve->Port()) +
                  " cannot be used: " + valve->Problem() + ".";
        return nullptr;
    }
    return valve;
}

std::string InjectorSelection::Start() {
    const std::string kind = settings_.value(kindKey, "manual");
    InjectorChoice kept;
    if (kind == "rig") {
        kept.kind = InjectorKind::rig;
    } else if (kind == "serial") {
        kept.kind = InjectorKind::serial;
        kept.port = settings_.value(portKey);
        const std::string inject = settings_.value(injectKey, "B");
        // Only a one-character text can be a position. Any other length, such as "AB", becomes
        // '?', which Open refuses, so no side is picked silently.
        kept.injectPosition = inject.size() == 1 ? inject[0] : '?';
    } else if (kind != "manual") {
        return "velmora.ini names no injector \"" + kind + "\"; samples are injected by hand.";
    }
    if (kept.kind == InjectorKind::manual)
        return {};
    std::string problem;
    auto valve = Open(kept, problem);
    // Each message from Open ends with a full stop, cut here so the sentence can go on: "needs a
    // port." becomes "needs a port; samples are injected by hand."
    if (!valve)
        return problem.substr(0, problem.size() - 1) + "; samples are injected by hand.";
    if (injector_)
        injector_->Release();
    injector_ = std::move(valve);
    inUse_ = kept;
    return {};
}

std::string InjectorSelection::Choose(const InjectorChoice& choice) {
    // The valve in use gives its port back first, so the same valve chosen again (its
    // position of inject changed) can be opened anew; on a problem it is taken again.
    if (injector_)
        injector_->Release();
    // Failures after the release above leave through this, or the old valve would stay released
    // while still counted as in use. If it cannot be reopened, injector_ and inUse_ are reset
    // together.
    const auto back = [this](std::string problem) {
        if (injector_ && !injector_->Open()) {
            problem += " " + std::string(KindName(inUse_.kind)) +
                       " cannot be used either: " + injector_->Problem() +
                       "; samples are injected by hand.";
            injector_.reset();
            inUse_ = {};
        }
        return problem;
    };
    std::unique_ptr<Injector> valve;
    if (choice.kind != InjectorKind::manual) {
        std::string problem;
        valve = Open(choice, problem);
        if (!valve)
            return back(problem);
    }
    // The new valve is already open here, so a choice that cannot be used never reaches the
    // settings. The writes stop at the first failure, which may leave earlier keys changed.
    if (!settings_.setValue(kindKey, KindKey(choice.kind)) ||
        !settings_.setValue(portKey, choice.port) ||
        !settings_.setValue(injectKey, std::string(1, choice.injectPosition))) {
        const std::string reason = settings_.problem();
        // What was written is put back, as far as the file can be written at all.
        settings_.setValue(kindKey, KindKey(inUse_.kind));
        settings_.setValue(portKey, inUse_.port);
        settings_.setValue(injectKey, std::string(1, inUse_.injectPosition));
        // The new valve lets go before back reopens the old one, as both may use the same port.
        if (valve)
            valve->Release();
        return back("velmora.ini cannot be written" + (reason.empty() ? "" : ": " + reason) +
                    "; the injector stays " + KindName(inUse_.kind) + ".");
    }
    // For manual, valve is null and injector_ becomes empty. The valve replaced here was released
    // at the start.
    injector_ = std::move(valve);
    inUse_ = choice;
    return {};
}
