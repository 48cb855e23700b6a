/*
 * Turns the operator's choice into an injector that the caller owns.
 */
#include "instrument/program_injectors.h"

#include "instrument/serial_valve/serial_valve.h"
#include "instrument/simulated/rig_valve.h"

std::unique_ptr<Injector> MakeProgramInjector(const InjectorChoice& choice) {
    switch (choice.kind) {
    case InjectorKind::manual:
        // Null stands for injection by hand, so callers must test the result before using it.
        return nullptr;
    case InjectorKind::rig:
        return std::make_unique<RigValve>();
    case InjectorKind::serial: {
        valve::SerialValveOptions options;
        options.injectPosition = choice.injectPosition;
        return std::make_unique<valve::SerialValve>(choice.port, options);
    }
    }
    // Reached only by a kind outside the enum, which then counts as manual.
    return nullptr;
}
