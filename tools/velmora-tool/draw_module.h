#pragma once
// The entry point of velmora-tool's drawing module (velmora-tool-draw.so), which holds the
// commands that draw: render and print. Only they need the GUI libraries, so the tool loads
// the module for them alone and every other command starts without those libraries.
// Plain C types only: the tool and the module share no library code across this line.

extern "C" {

// What the module reports through: the tool's own usage and input-error lines; each gives
// the exit status.
struct ToolDrawServices {
    int (*usageError)(const char* problem);
    int (*inputError)(const char* message);
};

// Runs the drawing command `command` ("render" or "print") with the arguments after its
// name; gives the exit status.
using ToolDrawEntry = int (*)(const char* command, int argc, const char* const* argv,
                              const ToolDrawServices* services);

} // extern "C"

namespace tool {
constexpr const char* drawModuleFile = "velmora-tool-draw.so";
constexpr const char* drawEntryName = "VelmoraToolDraw";
} // namespace tool
