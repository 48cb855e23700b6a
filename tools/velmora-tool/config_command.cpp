// velmora-tool config show [FILE] / config defaults OUT
#include <cstdio>

#include "command.h"
#include "file_argument.h"
#include "record_json.h"
#include "settings/config_file.h"

namespace {

int show(const tool::Args& args) {
    std::string file;
    // A status ends the command here, before anything is loaded.
    if (const auto status = tool::ShowFileArgument(args, configFileName, "config show", file))
        return *status;
    const ConfigLoad load = LoadConfigPath(file);
    // A failed load prints no JSON and gives status 1. A load that only carries a message goes on:
    // the warning goes to standard error, standard output holds just the JSON, and the status is
    // 0.
    if (load.status == LoadStatus::Failed)
        return tool::InputError(file + ": " + load.reason);
    // Repaired method indexes: shown as the program would use them, with its warning.
    if (!load.message.empty())
        std::fprintf(stderr, "velmora-tool: %s\n", load.message.c_str());
    tool::PrintJson(tool::ConfigRecordJson(load.image));
    return tool::exitOk;
}

int writeDefaults(const tool::Args& args) {
    if (args.size() != 1)
        return tool::UsageError("config defaults needs the output file");
    // WriteConfigPath gives a value only when it fails, and that text becomes the error line.
    if (const auto error = WriteConfigPath(args[0], DefaultConfigRecord()))
        return tool::InputError(*error);
    return tool::exitOk;
}

int runConfig(const tool::Args& args) {
    if (args.empty())
        return tool::UsageError("config needs show or defaults");
    const std::string& sub = args[0];
    // The arguments after the subcommand; args is known not to be empty here, so begin() + 1 is
    // valid.
    const tool::Args rest(args.begin() + 1, args.end());
    if (sub == "show")
        return show(rest);
    if (sub == "defaults")
        return writeDefaults(rest);
    return tool::UsageError("unknown config command '" + sub + "'");
}

// The line end inside the usage text makes the usage list show two lines for this one command.
const bool registered =
    tool::Register({"config", "config show [FILE]\nconfig defaults OUT", &runConfig});

} // namespace
