// velmora-tool config show [FILE] / config defaults OUT
#include <cstdio>

#include "command.h"
#include "file_argument.h"
#include "record_json.h"
#include "settings/config_file.h"

namespace {

int show(const QStringList& args) {
    QString file;
    if (const auto status = tool::ShowFileArgument(args, configFileName, "config show", file))
        return *status;
    const ConfigLoad load = LoadConfigPath(file.toStdString());
    if (load.status == LoadStatus::Failed)
        return tool::InputError(file + ": " + QString::fromStdString(load.reason));
    // Repaired method indexes: shown as the program would use them, with its warning.
    if (!load.message.empty())
        std::fprintf(stderr, "velmora-tool: %s\n", load.message.c_str());
    tool::PrintJson(tool::ConfigRecordJson(load.image));
    return tool::exitOk;
}

int writeDefaults(const QStringList& args) {
    if (args.size() != 1)
        return tool::UsageError("config defaults needs the output file");
    if (const auto error = WriteConfigPath(args[0].toStdString(), DefaultConfigRecord()))
        return tool::InputError(QString::fromStdString(*error));
    return tool::exitOk;
}

int runConfig(const QStringList& args) {
    if (args.isEmpty())
        return tool::UsageError("config needs show or defaults");
    const QString sub = args[0];
    if (sub == "show")
        return show(args.mid(1));
    if (sub == "defaults")
        return writeDefaults(args.mid(1));
    return tool::UsageError("unknown config command '" + sub + "'");
}

const bool registered =
    tool::Register({"config", "config show [FILE]\nconfig defaults OUT", &runConfig});

} // namespace
