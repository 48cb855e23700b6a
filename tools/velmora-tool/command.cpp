// velmora-tool's command table, its usage and its two kinds of error line.
#include "command.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <vector>

namespace tool {

// The list is built on the first call, not at a fixed point of start-up, so static objects in
// other source files can register whatever order they are initialised in.
static std::vector<Command>& commands() {
    static std::vector<Command> all;
    return all;
}

bool Register(Command command) {
    commands().push_back(std::move(command));
    return true;
}

static void PrintCommandUsage(std::FILE* out, const Command& c) {
    for (std::string_view rest = c.usage;;) {
        const auto end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        // A line that starts with a space goes on with the command above it: indented under
        // its arguments, so it does not read as a command of its own.
        std::fprintf(out, "%s%.*s\n", line.starts_with(' ') ? "               " : "  velmora-tool ",
                     static_cast<int>(line.size()), line.data());
        if (end == std::string_view::npos)
            break;
        rest.remove_prefix(end + 1);
    }
}

// `velmora-tool NAME --help`: the usage of that command and what its options do, on
// standard output.
static int PrintCommandHelp(const std::string& name) {
    std::fputs("usage:\n", stdout);
    for (const auto& c : commands())
        if (name == c.name)
            PrintCommandUsage(stdout, c);
    for (const auto& c : commands())
        if (name == c.name && c.help)
            std::fprintf(stdout, "\n%s", c.help);
    return exitOk;
}

static void PrintUsage(std::FILE* out) {
    std::fputs("usage:\n", out);
    for (const auto& c : commands())
        PrintCommandUsage(out, c);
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
    const bool known = std::any_of(commands().begin(), commands().end(),
                                   [&](const Command& c) { return name == c.name; });
    if (known && std::any_of(args.begin(), args.end(),
                             [](const std::string& a) { return a == "--help" || a == "-h"; }))
        return PrintCommandHelp(name);
    for (const auto& c : commands())
        if (name == c.name)
            return c.run(args);
    return UsageError("unknown command '" + name + "'");
}

} // namespace tool
