// velmora-tool's data-file commands: info, create and export. They use the program's own
// reader, writer and text export, so their output is what the program writes.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>

#include "command.h"
#include "core/file_io.h"
#include "core/real6.h"
#include "datafile/data_file.h"
#include "datafile/point_lines.h"
#include "record_json.h"
#include "settings/records.h"
#include "text.h"

namespace {

int loadError(const DataFileLoad& load) {
    return tool::InputError(load.error.message() + ".");
}

// ---- info ----------------------------------------------------------------------------------

int runInfo(const tool::Args& args) {
    if (args.size() != 1)
        return tool::UsageError("info takes one data file");
    const DataFileLoad load = LoadDataFile(args[0]);
    if (!load.ok())
        return loadError(load);
    // Refers into load, so load must live as long as c is used; the contents are there to refer to
    // only after the ok() check.
    const DataFileContents& c = *load.contents;
    tool::Json o = tool::ParameterRecordJson(c.parameters);
    // The three counts are added to the object of the parameter record, so they print beside its
    // fields and not in an object of their own.
    o.set("points", static_cast<int>(c.points.pointCount()));
    o.set("limit", static_cast<int>(c.storedLimit));
    o.set("delta", static_cast<int>(c.storedDelta));
    tool::PrintJson(o);
    return tool::exitOk;
}

// ---- create --------------------------------------------------------------------------------

std::optional<Real6> realOf(std::string_view text) {
    const auto v = tool::DecimalNumber(text);
    if (!v)
        return std::nullopt;
    return Real6::fromDouble(*v);
}

// Replaces one field of the record by its name; gives the reason when it cannot.
std::string setField(ParameterRecord& p, const std::string& field, const std::string& value) {
    // Converted before the length is checked, so that the limit counts the bytes that go into the
    // record: an e with an acute accent is two bytes in UTF-8 but one in Latin-1.
    const std::string bytes = tool::Utf8ToLatin1(value);
    // Generic because it serves fields of different capacity. Text that is too long is refused
    // with a reason and leaves the field as it was, never shortened.
    auto text = [&](auto& target) -> std::string {
        if (bytes.size() > target.capacity)
            return field + " holds at most " + std::to_string(target.capacity) + " characters";
        target.set(bytes);
        return {};
    };
    // The entries only hold what to do; nothing is written to the record until the one found by
    // name is called. They refer to p and bytes, so they must not outlive this call.
    const std::map<std::string, std::function<std::string()>> texts = {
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
    // descriptionLines[0] to descriptionLines[5]
    constexpr std::string_view line = "descriptionLines[";
    // The length must be exactly the prefix plus a digit and a bracket, 17 + 2 = 19 characters,
    // before the digit is looked at. So descriptionLines[3] picks index 3, while
    // descriptionLines[10] fails on its length and descriptionLines[6] on its digit, and both end
    // as unknown fields.
    if (field.size() == line.size() + 2 && field.starts_with(line) && field.back() == ']' &&
        field[line.size()] >= '0' && field[line.size()] <= '5')
        return text(p.descriptionLines[field[line.size()] - '0']);
    if (field == "currentShift" || field == "period") {
        const auto real = realOf(value);
        if (!real)
            return field + " needs a number, not '" + value + "'";
        (field == "period" ? p.period : p.currentShift) = *real;
        return {};
    }
    if (field == "damping") {
        const auto v = tool::WholeNumber(value);
        // The range is checked before the cast to 16 bits, which would otherwise turn 40000 into
        // -25536 without notice.
        if (!v || *v < INT16_MIN || *v > INT16_MAX)
            return "damping needs a whole number, not '" + value + "'";
        p.damping.set(static_cast<std::int16_t>(*v));
        return {};
    }
    return "there is no field '" + field + "'";
}

int runCreate(const tool::Args& args) {
    std::string out, pointsPath;
    // Fields not named by --set keep these defaults. Settings apply in the order given, so a later
    // one for the same field replaces the earlier.
    ParameterRecord parameters = DefaultParameterRecord();
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--points" || a == "--set") {
            if (i + 1 >= args.size())
                return tool::UsageError(a + " needs a value");
            // Steps over the value, so it is not examined as an argument itself and may start with
            // two dashes.
            const std::string& value = args[++i];
            if (a == "--points") {
                pointsPath = value;
                continue;
            }
            // Split at the first equals sign: nameText=a=b sets nameText to a=b, and nameText=
            // sets it to empty text. With nothing before the sign there is no field name, which is
            // a usage error.
            const auto eq = value.find('=');
            if (eq == std::string::npos || eq == 0)
                return tool::UsageError("--set needs FIELD=VALUE, not '" + value + "'");
            if (const std::string problem =
                    setField(parameters, value.substr(0, eq), value.substr(eq + 1));
                !problem.empty())
                return tool::UsageError("--set: " + problem);
        } else if (a.starts_with("--") || !out.empty()) {
            return tool::UsageError("create: unexpected '" + a + "'");
        } else {
            out = a;
        }
    }
    if (out.empty())
        return tool::UsageError("create needs the name of the data file to write");

    // The whole input is read before anything is written: an input that cannot be read
    // (a FIFO, a folder, a device) leaves an earlier file of that name as it was.
    const bool fromStdin = pointsPath.empty() || pointsPath == "-";
    const ReadResult input =
        fromStdin ? ReadWholeDescriptor(0, "standard input") : ReadWholeFile(pointsPath);
    const std::string sourceName = fromStdin ? "standard input" : pointsPath;
    if (input.status == ReadStatus::Missing)
        return tool::InputError(pointsPath + ": cannot be opened: No such file or directory.");
    if (input.status != ReadStatus::Ok)
        return tool::InputError(sourceName + ": cannot be read: " + input.error.reason + ".");
    PointCollection points;
    const std::string text(input.bytes.begin(), input.bytes.end());
    // An empty text means the points were read. A problem ends the command here with status 1,
    // while a bad --set has already ended it with status 2, before any input was read.
    if (const std::string problem = ReadPointLines(text, points); !problem.empty())
        return tool::InputError(sourceName + ": " + problem + ".");
    // The only write of the command, reached once the arguments and the points have all been
    // accepted.
    if (const auto error = WriteDataFile(out, points, parameters))
        return tool::InputError(error->message() + ".");
    return tool::exitOk;
}

const bool registeredInfo = tool::Register({"info", "info FILE.fia", &runInfo});
const bool registeredCreate =
    tool::Register({"create", "create OUT.fia [--points FILE] [--set FIELD=VALUE]...", &runCreate});

} // namespace
