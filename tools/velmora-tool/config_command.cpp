// velmora-tool config show [FILE] / config defaults OUT
#include <QFileInfo>
#include <cstdio>

#include "command.h"
#include "record_json.h"
#include "settings/config_file.h"

namespace {

// Without FILE: quentaro.ini in the current directory, as the program reads it at start-up
// (the defaults when it is absent). A FILE named on the command line must exist.
int show(const QStringList& args) {
    if (args.size() > 1)
        return tool::UsageError("config show takes at most one file");
    const QString file = args.isEmpty() ? QString::fromLatin1(configFileName) : args[0];
    if (!args.isEmpty() && !QFileInfo::exists(file))
        return tool::InputError(file + ": No such file or directory");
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
