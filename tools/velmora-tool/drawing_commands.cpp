// velmora-tool render and print: the commands that draw. Their code is in the drawing module
// (draw/), loaded here only when one of them runs, so that the GUI libraries are neither
// loaded nor torn down for any other command.
#include <climits>
#include <cstdio>
#include <dlfcn.h>
#include <string>
#include <unistd.h>

#include "command.h"
#include "draw_module.h"

#ifndef VELMORA_TOOL_MODULE_DIR
#define VELMORA_TOOL_MODULE_DIR "../lib/velmora"
#endif

namespace {

// The folder of the running program.
std::string ProgramFolder() {
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return ".";
    const std::string self(path, static_cast<std::size_t>(n));
    return self.substr(0, self.rfind('/'));
}

// Beside the program in a build folder; in the installed layout, in the program's own
// library folder.
void* LoadModule(std::string& failure) {
    const std::string folder = ProgramFolder();
    for (const std::string& dir : {folder, folder + "/" VELMORA_TOOL_MODULE_DIR}) {
        const std::string path = dir + "/" + tool::drawModuleFile;
        if (access(path.c_str(), F_OK) != 0)
            continue;
        // Lazy binding: the GUI libraries have thousands of functions, a drawing calls few.
        if (void* module = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL))
            return module;
        failure = dlerror();
        return nullptr;
    }
    failure = std::string(tool::drawModuleFile) + " is not installed beside velmora-tool";
    return nullptr;
}

int RunDrawing(const char* name, const tool::Args& args) {
    std::string failure;
    void* module = LoadModule(failure);
    const auto entry =
        module ? reinterpret_cast<ToolDrawEntry>(dlsym(module, tool::drawEntryName)) : nullptr;
    if (!entry)
        return tool::InputError("the drawing module cannot be loaded: " +
                                (failure.empty() ? std::string(dlerror()) : failure));
    std::vector<const char*> argv;
    for (const auto& a : args)
        argv.push_back(a.c_str());
    const ToolDrawServices services{
        [](const char* problem) { return tool::UsageError(problem); },
        [](const char* message) { return tool::InputError(message); },
    };
    const int status = entry(name, static_cast<int>(argv.size()), argv.data(), &services);
    // Everything is written and closed; the GUI application's teardown (fonts, platform)
    // would take longer than the drawing did.
    std::fflush(nullptr);
    _exit(status);
}

const bool registeredPrint =
    tool::Register({"print",
                    "print FILE.fia OUT.pdf [--report]\n"
                    "print FILE.fia OUT.pdf --report [--width S] [--cutoff PCT] "
                    "[--method maximum|calculated]\n"
                    "    [--config FILE]",
                    [](const tool::Args& args) { return RunDrawing("print", args); }});
const bool registeredRender =
    tool::Register({"render", "render FILE.fia OUT.png [--size WxH]",
                    [](const tool::Args& args) { return RunDrawing("render", args); }});

} // namespace
