// velmora-tool's data-file commands: info, create and export. They use the program's own
// reader, writer and text export, so their output is what the program writes.
#include <QFile>
#include <QJsonObject>
#include <QRegularExpression>
#include <functional>
#include <map>

#include "command.h"
#include "core/real6.h"
#include "core/file_io.h"
#include "datafile/data_file.h"
#include "datafile/point_lines.h"
#include "datafile/text_export.h"
#include "record_json.h"
#include "settings/records.h"

namespace {

std::string fileName(const QString& path) {
    return path.toLocal8Bit().toStdString();
}

int loadError(const DataFileLoad& load) {
    return tool::InputError(QString::fromLocal8Bit(load.error.message()) + ".");
}

// ---- info ----------------------------------------------------------------------------------

int runInfo(const QStringList& args) {
    if (args.size() != 1)
        return tool::UsageError("info takes one data file");
    const DataFileLoad load = LoadDataFile(fileName(args[0]));
    if (!load.ok())
        return loadError(load);
    const DataFileContents& c = *load.contents;
    QJsonObject o = tool::ParameterRecordJson(c.parameters);
    o["points"] = static_cast<qint64>(c.points.pointCount());
    o["limit"] = c.storedLimit;
    o["delta"] = c.storedDelta;
    tool::PrintJson(o);
    return tool::exitOk;
}

// ---- create --------------------------------------------------------------------------------

std::optional<Real6> realOf(const QString& text) {
    bool ok = false;
    const double v = text.toDouble(&ok); // C locale: the point is the separator
    if (!ok)
        return std::nullopt;
    return Real6::fromDouble(v);
}

// Replaces one field of the record by its name; gives the reason when it cannot.
QString setField(ParameterRecord& p, const QString& field, const QString& value) {
    const QByteArray bytes = value.toLatin1();
    auto text = [&](auto& target) -> QString {
        if (static_cast<std::size_t>(bytes.size()) > target.capacity)
            return QString("%1 holds at most %2 characters").arg(field).arg(target.capacity);
        target.set(bytes.toStdString());
        return {};
    };
    const std::map<QString, std::function<QString()>> texts = {
        {"dateText", [&] { return text(p.dateText); }},
        {"timeText", [&] { return text(p.timeText); }},
        {"nameText", [&] { return text(p.nameText); }},
        {"operatorText", [&] { return text(p.operatorText); }},
        {"timeAxisLower", [&] { return text(p.timeAxisLower); }},
        {"timeAxisUpper", [&] { return text(p.timeAxisUpper); }},
        {"currentAxisLower", [&] { return text(p.currentAxisLower); }},
        {"currentAxisUpper", [&] { return text(p.currentAxisUpper); }},
        {"potentialText", [&] { return text(p.potentialText); }},
    };
    if (auto it = texts.find(field); it != texts.end())
        return it->second();
    static const QRegularExpression descriptionLine(R"(^descriptionLines\[([0-5])\]$)");
    if (const auto m = descriptionLine.match(field); m.hasMatch())
        return text(p.descriptionLines[m.captured(1).toInt()]);
    if (field == "currentShift" || field == "period") {
        const auto real = realOf(value);
        if (!real)
            return QString("%1 needs a number, not '%2'").arg(field, value);
        (field == "period" ? p.period : p.currentShift) = *real;
        return {};
    }
    if (field == "damping") {
        bool ok = false;
        const int v = value.toInt(&ok);
        if (!ok || v < INT16_MIN || v > INT16_MAX)
            return QString("damping needs a whole number, not '%1'").arg(value);
        p.damping.set(static_cast<std::int16_t>(v));
        return {};
    }
    return QString("there is no field '%1'").arg(field);
}

int runCreate(const QStringList& args) {
    QString out, pointsPath;
    ParameterRecord parameters = DefaultParameterRecord();
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == "--points" || a == "--set") {
            if (i + 1 >= args.size())
                return tool::UsageError(a + " needs a value");
            const QString value = args[++i];
            if (a == "--points") {
                pointsPath = value;
                continue;
            }
            const auto eq = value.indexOf('=');
            if (eq <= 0)
                return tool::UsageError("--set needs FIELD=VALUE, not '" + value + "'");
            if (const QString problem = setField(parameters, value.left(eq), value.mid(eq + 1));
                !problem.isEmpty())
                return tool::UsageError("--set: " + problem);
        } else if (a.startsWith("--") || !out.isEmpty()) {
            return tool::UsageError("create: unexpected '" + a + "'");
        } else {
            out = a;
        }
    }
    if (out.isEmpty())
        return tool::UsageError("create needs the name of the data file to write");

    // The whole input is read before anything is written: an input that cannot be read
    // (a FIFO, a folder, a device) leaves an earlier file of that name as it was.
    const bool fromStdin = pointsPath.isEmpty() || pointsPath == "-";
    const ReadResult input = fromStdin ? ReadWholeDescriptor(0, "standard input")
                                       : ReadWholeFile(fileName(pointsPath));
    const QString sourceName = fromStdin ? QString("standard input") : pointsPath;
    if (input.status == ReadStatus::Missing)
        return tool::InputError(pointsPath + ": cannot be opened: No such file or directory.");
    if (input.status != ReadStatus::Ok)
        return tool::InputError(sourceName + ": cannot be read: " +
                                QString::fromLocal8Bit(input.error.reason) + ".");
    PointCollection points;
    const std::string text(input.bytes.begin(), input.bytes.end());
    if (const std::string problem = ReadPointLines(text, points); !problem.empty())
        return tool::InputError(sourceName + ": " + QString::fromUtf8(problem) + ".");
    if (const auto error = WriteDataFile(fileName(out), points, parameters))
        return tool::InputError(QString::fromLocal8Bit(error->message()) + ".");
    return tool::exitOk;
}

const bool registeredInfo = tool::Register({"info", "info FILE.fia", &runInfo});
const bool registeredCreate =
    tool::Register({"create", "create OUT.fia [--points FILE] [--set FIELD=VALUE]...", &runCreate});

} // namespace
