// velmora-tool's command table, its usage and its two kinds of error line.
#include "command.h"

#include <cstdio>
#include <string_view>
#include <vector>

namespace tool {

static std::vector<Command>& commands() {
    static std::vector<Command> all;
    return all;
}

bool Register(Command command) {
    commands().push_back(std::move(command));
    return true;
}

static void PrintUsage(std::FILE* out) {
    std::fputs("usage:\n", out);
    for (const auto& c : commands()) {
        for (std::string_view rest = c.usage;;) {
            const auto end = rest.find('\n');
            const std::string_view line = rest.substr(0, end);
            // A line that starts with a space goes on with the command above it: indented
            // under its arguments, so it does not read as a command of its own.
            if (line.starts_with(' '))
                std::fprintf(out, "               %.*s\n", static_cast<int>(line.size()),
                             line.data());
            else
                std::fprintf(out, "  velmora-tool %.*s\n", static_cast<int>(line.size()),
                             line.data());
            if (end == std::string_view::npos)
                break;
            rest.remove_prefix(end + 1);
        }
    }
}

int UsageError(const std::string& problem) {
    if (!problem.empty())
        std::fprintf(stderr, "velmora-tool: %s\n", problem.c_str());
    PrintUsage(stderr);
    return exitUsage;
}

int InputError(const std::string& message) {
    std::fprintf(stderr, "velmora-tool: %s\n", message.c_str());
    return exitBadInput;
}

int RunCommandLine(Args args) {
    if (args.empty())
        return UsageError();
    const std::string name = args.front();
    args.erase(args.begin());
    if (name == "--help" || name == "-h" || name == "help") {
        // Asked for, the usage is the command's output.
        PrintUsage(stdout);
        return exitOk;
    }
    for (const auto& c : commands())
        if (name == c.name)
            return c.run(args);
    return UsageError("unknown command '" + name + "'");
}

} // namespace tool
