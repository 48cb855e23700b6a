// velmora-sim: the control of the simulated rig for operators and tests. Every program of
// the user on this machine that runs on the simulated rig sees each change at once.
#include "methodscript_command.h"
#include "sim_commands.h"
#include "usb_potentiostat_command.h"
#include "valve_command.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The usage text is in two halves so that PrintUsage can put the emulators' own texts between
// them. This half therefore ends right after its last command, and the blank line that closes the
// list opens usageNotes.
const char* const usageCommands =
    "usage: velmora-sim COMMAND [ARGUMENTS]\n"
    "\n"
    "  status                     readiness, holders, output potential, cell, schedule\n"
    "  hold MODULE|all [NAME]     make modules busy under NAME (default \"velmora-sim\")\n"
    "                             for as long as the calling shell lives or until release\n"
    "  hold MODULE|all [NAME] --wait\n"
    "                             hold them while this command runs; it ends on a signal\n"
    "  release [MODULE|all]       clear the holder names, whoever set them\n"
    "  ready MODULE|all on|off    let a module answer its ready query, or not\n"
    "  inject                     one injection now, the next standard of the series\n"
    "  schedule SECONDS           seconds between automatic injections (0: none)\n"
    "  schedule SECONDS LIST      injections of these concentrations (e.g. 2,4,6,8,3.5)\n"
    "                             every SECONDS, the first SECONDS from now, then none\n"
    "  matrix LIST|off            the response each injection of the list keeps in its\n"
    "                             matrix (e.g. 1,1,1,0.5,0.5: the last two halved)\n"
    "  tray LIST|off              the autosampler's vials: the concentrations the next\n"
    "                             requested injections carry (e.g. 2,4,0,3.5; 0 a blank;\n"
    "                             2,5;4;0 with decimal commas), off for none\n"
    "  sensitivity FACTOR         the electrode's sensitivity against a fresh one (1)\n"
    "  resistor OHMS|off          a reference resistor (e.g. 1M, 4.7k) in place of the cell\n"
    "  seed N|random              fixed seed of noise and drift, or a new one per program\n"
    "  replay FILE.fia [--speed X] [--loop]\n"
    "                             the cell plays the currents of a recorded run\n"
    "  replay off                 the flow cell again\n";

const char* const usageNotes =
    "\n"
    "MODULE is ADC, DAC, NORB or TIMERS (any case). The shared state lives in\n"
    "$VELMORA_SIM_DIR, else $XDG_RUNTIME_DIR/velmora-sim, else /dev/shm/velmora-sim-UID\n"
    "(/tmp/velmora-sim-UID where there is no /dev/shm).\n"
    "Exit status: 0 done, 1 state file not readable or writable, 2 bad input.\n";

// Ties the word typed on the command line to its handler. The handler gets only the words after
// that name, and the int it returns becomes the exit status of the process.
struct Command {
    const char* name;
    int (*run)(const Words&);
};

// A handler can be reached only through its entry here. The help is not built from this table, so
// a new command also needs its lines in a usage text.
const Command commands[] = {
    {"status", StatusCommand},
    {"hold", HoldCommand},
    {"release", ReleaseCommand},
    {"ready", ReadyCommand},
    {"inject", InjectCommand},
    {"schedule", ScheduleCommand},
    {"resistor", ResistorCommand},
    {"matrix", MatrixCommand},
    {"tray", TrayCommand},
    {"sensitivity", SensitivityCommand},
    {"seed", SeedCommand},
    {"replay", ReplayCommand},
    {"usb-potentiostat", UsbPotentiostatCommand},
    {"methodscript", MethodScriptCommand},
    {"valve", ValveCommand},
};

// The caller picks the stream: standard output when help was asked for, standard error when the
// command is missing, so that a script capturing the output does not take the usage for a result.
void PrintUsage(std::FILE* out) {
    std::fputs(usageCommands, out);
    std::fputs(usbPotentiostatUsage, out);
    std::fputs(methodScriptUsage, out);
    std::fputs(valveUsage, out);
    std::fputs(usageNotes, out);
}

} // namespace

int main(int argc, char** argv) {
    // Has to come before argv[1] is read: with no arguments that pointer is null, and a
    // std::string cannot be made from it.
    if (argc < 2) {
        PrintUsage(stderr);
        return 2;
    }
    const std::string name = argv[1];
    // Only the first word is compared here; in "hold --help" the second word goes to HoldCommand
    // like any other.
    if (name == "--help" || name == "-h" || name == "help") {
        PrintUsage(stdout);
        return 0;
    }
    // For "velmora-sim hold ADC bench" the words are "ADC" and "bench"; for "velmora-sim status"
    // both pointers are equal and the list is empty.
    const Words words(argv + 2, argv + argc);
    // The match is exact and case-sensitive, so "Hold" falls through to the error below.
    for (const Command& command : commands)
        if (name == command.name)
            return command.run(words);
    return UsageError("unknown command '" + name + "' (velmora-sim --help lists them)");
}
