// velmora-tool's data-file commands, run as the built program.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <locale.h>

#include "core/file_io.h"
#include "datafile/data_file.h"
#include "datafile/fixtures.h"
#include "datafile/text_export.h"

namespace {

using fixtures::Bytes;
using fixtures::Point;

// The exit code stays -1 when the program did not start or did not end in time, so it cannot be
// mistaken for the 0, 1 or 2 the tests expect.
struct Outcome {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Gives each test a directory of its own and runs the tool there as a separate process, so a test
// sees only what a user would: exit code, the two output streams and the files. The tests hold the
// tool to 0 for success, 1 for data or files it cannot use, and 2 for a wrong command line.
class Tool : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid() && runtime.isValid());
        const char* tools = std::getenv("VELMORA_TOOLS_DIR");
        program =
            QString::fromLocal8Bit(tools ? tools : VELMORA_BINARY_DIR "/tools") + "/velmora-tool";
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so a tool that was
        // not built shows up as this one message with its path.
        ASSERT_TRUE(QFile::exists(program)) << program.toStdString();
    }

    QString path(const char* name) const { return dir.filePath(name); }

    // A prefix is a program put in front of the tool, with its own arguments. For example {"env",
    // "LC_ALL=de_DE.UTF-8"} starts env with the arguments LC_ALL=de_DE.UTF-8, the tool's path,
    // then args. An empty prefix starts the tool directly.
    Outcome run(const QStringList& args, const QByteArray& input = {},
                const QStringList& prefix = {}) const {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_RUNTIME_DIR", runtime.path()); // keeps Qt quiet on standard error
        if (!prefix.isEmpty())                         // LeakSanitizer cannot work under a tracer
            env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":detect_leaks=0");
        p.setProcessEnvironment(env);
        if (prefix.isEmpty())
            p.start(program, args);
        else
            p.start(prefix.first(), prefix.mid(1) + QStringList{program} + args);
        if (!p.waitForStarted(10000))
            return {};
        p.write(input);
        // Closing the channel gives the tool its end of input; without it a create that reads
        // points from standard input would wait for more until the time limit. It is closed for
        // empty input too.
        p.closeWriteChannel();
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished();
            return {};
        }
        // EXPECT rather than ASSERT, because the ASSERT macros return without a value and so
        // cannot stand in a function that returns an Outcome.
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << "the tool crashed";
        return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
    }

    // One newline in all, and that one at the very end, means exactly one complete line: neither a
    // second message nor an unfinished tail passes.
    static void expectOneLine(const Outcome& o, const QString& name) {
        EXPECT_EQ(o.err.count('\n'), 1) << o.err.toStdString();
        EXPECT_TRUE(o.err.endsWith('\n')) << o.err.toStdString();
        EXPECT_TRUE(o.err.contains(name.toLocal8Bit())) << o.err.toStdString();
    }

    static void write(const QString& file, const Bytes& bytes) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    }

    static Bytes read(const QString& file) { return ReadWholeFile(file.toStdString()).bytes; }

    QTemporaryDir dir;
    QTemporaryDir runtime;
    QString program;
};

TEST_F(Tool, CreateWritesTheProgramsOwnBytes) {
    // The input mixes what the point reader has to accept: a comment line, a space, a tab or a
    // comma with a space between the numbers, a comment after a point, and an empty line at the
    // end. Three points remain.
    const Outcome o = run({"create", path("run.fia"), "--set", "nameText=Ascorbic acid", "--set",
                           "descriptionLines[1]=flow 1 ml/min", "--set", "currentShift=1e-7",
                           "--set", "damping=80", "--set", "period=0.5"},
                          "# time current\n0 0\n0.5\t1.5e-7   # a comment\n1.0, -2e-8\n\n");
    ASSERT_EQ(o.exitCode, 0) << o.err.toStdString();
    EXPECT_TRUE(o.err.isEmpty()) << o.err.toStdString();

    // The expected file starts from the same default record and changes only the five fields given
    // with --set, so the byte comparison also shows that create left every other field at its
    // default.
    ParameterRecord p = DefaultParameterRecord();
    p.nameText.set("Ascorbic acid");
    p.descriptionLines[1].set("flow 1 ml/min");
    p.currentShift = Real6::of(1e-7);
    p.damping.set(80);
    p.period = Real6::of(0.5);
    EXPECT_EQ(read(path("run.fia")),
              fixtures::FileBytes({Point(0, 0), Point(0.5, 1.5e-7), Point(1.0, -2e-8)}, p));
}

// Starts each test with a run.fia of two points, made by the tool itself from a points file. The
// shift of 1e-7 is there so that an export that forgot to add it would show different currents.
class ToolRoundTrip : public Tool {
protected:
    void SetUp() override {
        Tool::SetUp();
        QFile points(path("points.txt"));
        ASSERT_TRUE(points.open(QIODevice::WriteOnly));
        points.write("12.5 1.2345e-7\n25 -5e-7\n");
        // Closed before the tool starts, so that the buffered lines are in the file when the other
        // process reads it.
        points.close();
        ASSERT_EQ(run({"create", path("run.fia"), "--points", path("points.txt"), "--set",
                       "operatorText=J. Novak", "--set", "currentShift=1e-7"})
                      .exitCode,
                  0);
    }
};

TEST_F(ToolRoundTrip, InfoShowsWhatCreateWrote) {
    const Outcome info = run({"info", path("run.fia")});
    ASSERT_EQ(info.exitCode, 0) << info.err.toStdString();
    const QJsonObject o = QJsonDocument::fromJson(info.out).object();
    EXPECT_EQ(o["points"].toInt(), 2);
    EXPECT_EQ(o["limit"].toInt(), 16350);
    EXPECT_EQ(o["delta"].toInt(), 0);
    EXPECT_EQ(o["operatorText"].toString(), "J. Novak");
    EXPECT_EQ(o["timeAxisUpper"].toString(), "100 s");
    EXPECT_EQ(o["currentAxisLower"].toString(), "-1");
    EXPECT_EQ(o["potentialText"].toString(), "100 mV");
    EXPECT_EQ(o["descriptionLines"].toArray().size(), 6);
    // The shortest decimals that read back to the stored reals: the numbers as typed.
    EXPECT_EQ(Real6::fromDouble(o["currentShift"].toDouble())->bytes(), Real6::of(1e-7).bytes());
    // The period was not set by create, so this is the default. Comparing the six stored bytes
    // avoids a comparison of doubles that differ only beyond the precision of a Real6.
    EXPECT_EQ(Real6::fromDouble(o["period"].toDouble())->bytes(), Real6::of(0.1).bytes());
    // The raw text is searched because parsing would hide a longer decimal that still rounds to
    // the same stored value.
    EXPECT_TRUE(info.out.contains("\"period\": 0.1,")) << info.out.toStdString();
    EXPECT_TRUE(info.out.contains("\"currentShift\": 1e-07,")) << info.out.toStdString();
    EXPECT_EQ(o["damping"].toInt(), 50);
    for (const char* field :
         {"dateText", "timeText", "nameText", "currentAxisUpper", "timeAxisLower"})
        EXPECT_TRUE(o[field].isString()) << field;
}

TEST_F(ToolRoundTrip, ExportWritesTheTextExport) {
    const Outcome exported = run({"export", path("run.fia"), path("run.txt")});
    ASSERT_EQ(exported.exitCode, 0) << exported.err.toStdString();
    const DataFileLoad load = LoadDataFile(path("run.fia").toStdString());
    ASSERT_TRUE(load.ok());
    // The default axes "0" .. "100 s" and "-1" .. "1 uA".
    const std::string expected = TextExportBytes(load.contents->points, load.contents->parameters,
                                                 fixtures::Seconds(), fixtures::Microamperes());
    const Bytes text = read(path("run.txt"));
    EXPECT_EQ(std::string(text.begin(), text.end()), expected);
    // Pins the expected text itself, which so far came from the library alone. With the shift,
    // 1.2345e-7 + 1e-7 = 2.2345e-7 A shows as 0.223 in microamperes, and -5e-7 + 1e-7 = -4e-7 A as
    // -0.400.
    EXPECT_NE(expected.find("   12.5\t    0.223\r\n   25.0\t   -0.400\r\n"), std::string::npos);
}

// Every point of a run for a script: CSV and JSON read back to the very 6-byte values of the
// file, with the shifted current as the program adds it; under a comma locale too.
TEST_F(Tool, ExportAsCsvAndJsonGivesEveryPointsSixByteValues) {
    std::vector<DataPoint> points;
    for (int i = 0; i < 300; ++i) {
        // Times and currents that need many digits (0.1 s steps, odd currents).
        const double t = i * 0.1;
        points.push_back({Real6::of(t), Real6::of(1e-7 * std::sin(i * 0.37) / 3.0)});
    }
    PointCollection collection;
    for (const DataPoint& p : points)
        ASSERT_TRUE(collection.append(p));
    ParameterRecord parameters = DefaultParameterRecord();
    parameters.currentShift = Real6::of(-2.5e-8);
    ASSERT_FALSE(WriteDataFile(path("run.fia").toStdString(), collection, parameters));
    // std::from_chars reads with a decimal point whatever the locale of the test program is. It
    // leaves value untouched when the text holds no number, so the NaN set before it stays.
    const auto sixBytes = [](const QString& text) {
        const QByteArray latin = text.toLatin1();
        double value = std::nan("");
        std::from_chars(latin.data(), latin.data() + latin.size(), value);
        const auto r = Real6::fromDouble(value);
        return r ? r->bytes() : std::array<std::uint8_t, 6>{};
    };
    // The sum is made in double from the two stored values and rounded to six bytes once, so the
    // tool has to add in the same way to match in the last bit.
    const auto shifted = [&](const DataPoint& p) {
        return Real6::of(p.current.value() + parameters.currentShift.value()).bytes();
    };

    for (const QStringList& prefix : {QStringList{}, QStringList{"env", "LC_ALL=de_DE.UTF-8"}}) {
        SCOPED_TRACE(prefix.join(' ').toStdString());
        ASSERT_EQ(run({"export", path("run.fia"), path("run.csv"), "--format", "csv"}, {}, prefix)
                      .exitCode,
                  0);
        const Bytes csvBytes = read(path("run.csv"));
        const QStringList lines =
            QString::fromLatin1(reinterpret_cast<const char*>(csvBytes.data()),
                                static_cast<qsizetype>(csvBytes.size()))
                .split('\n', Qt::SkipEmptyParts);
        // The header and 300 points; SkipEmptyParts drops the empty piece after the last newline.
        ASSERT_EQ(lines.size(), 301);
        EXPECT_EQ(lines[0], "time [s],current [A],current with shift [A]");
        for (std::size_t i = 0; i < points.size(); ++i) {
            const QStringList cells = lines[static_cast<qsizetype>(i + 1)].split(',');
            // Also catches a decimal comma: a time written as "0,1" would split into two cells and
            // give more than three.
            ASSERT_EQ(cells.size(), 3) << lines[static_cast<qsizetype>(i + 1)].toStdString();
            EXPECT_EQ(sixBytes(cells[0]), points[i].time.bytes()) << i;
            EXPECT_EQ(sixBytes(cells[1]), points[i].current.bytes()) << i;
            EXPECT_EQ(sixBytes(cells[2]), shifted(points[i])) << i;
        }
        EXPECT_EQ(lines[2].section(',', 0, 0), "0.1"); // the time as typed, not 0.1000000000000227

        ASSERT_EQ(run({"export", path("run.fia"), path("run.json"), "--format", "json"}, {}, prefix)
                      .exitCode,
                  0);
        QFile json(path("run.json"));
        ASSERT_TRUE(json.open(QIODevice::ReadOnly));
        const QJsonObject o = QJsonDocument::fromJson(json.readAll()).object();
        EXPECT_EQ(o["units"].toObject()["time"].toString(), "s");
        EXPECT_EQ(o["units"].toObject()["current"].toString(), "A");
        EXPECT_EQ(Real6::fromDouble(o["currentShift"].toDouble())->bytes(),
                  parameters.currentShift.bytes());
        const QJsonArray rows = o["points"].toArray();
        ASSERT_EQ(rows.size(), 300);
        for (std::size_t i = 0; i < points.size(); ++i) {
            const QJsonObject row = rows[static_cast<qsizetype>(i)].toObject();
            EXPECT_EQ(Real6::fromDouble(row["time"].toDouble())->bytes(), points[i].time.bytes());
            EXPECT_EQ(Real6::fromDouble(row["current"].toDouble())->bytes(),
                      points[i].current.bytes());
            EXPECT_EQ(Real6::fromDouble(row["currentWithShift"].toDouble())->bytes(),
                      shifted(points[i]));
        }
    }
    // The text export stays the default; an unknown format is a usage error.
    ASSERT_EQ(run({"export", path("run.fia"), path("run.txt")}).exitCode, 0);
    const Bytes text = read(path("run.txt"));
    EXPECT_EQ(
        std::string(text.begin(), text.end()),
        TextExportBytes(collection, parameters, fixtures::Seconds(), fixtures::Microamperes()));
    // The format has to be refused before the output is opened, as no run.xls may appear.
    EXPECT_EQ(run({"export", path("run.fia"), path("run.xls"), "--format", "xls"}).exitCode, 2);
    EXPECT_FALSE(QFile::exists(path("run.xls")));
}

// Under a language whose decimal separator is the comma, every command that writes numbers
// writes the same bytes as under the C locale.
TEST_F(ToolRoundTrip, NumbersDoNotFollowACommaLocale) {
    const char* const comma = "de_DE.UTF-8";
    // Tries whether the system has the locale at all. Without it the tool would fall back to plain
    // numbers and the comparisons below would pass without testing anything, so the test is
    // skipped instead.
    if (locale_t l = newlocale(LC_ALL_MASK, comma, locale_t{}))
        freelocale(l);
    else
        GTEST_SKIP() << comma << " is not installed (localedef -i de_DE -f UTF-8 de_DE.UTF-8)";
    const QStringList inComma = {"env", QString("LC_ALL=") + comma};
    for (const QStringList& args :
         {QStringList{"analyse", path("run.fia")}, QStringList{"info", path("run.fia")}}) {
        // Both runs read the same file and differ only in LC_ALL, so any difference in the output
        // comes from the locale.
        const Outcome plain = run(args), german = run(args, {}, inComma);
        ASSERT_EQ(german.exitCode, 0) << german.err.toStdString();
        EXPECT_EQ(german.out, plain.out) << args.join(' ').toStdString();
    }
    // The text export (the default), and every point as CSV and as JSON.
    for (const QStringList& format :
         {QStringList{}, QStringList{"--format", "csv"}, QStringList{"--format", "json"}}) {
        ASSERT_EQ(run(QStringList{"export", path("run.fia"), path("plain.out")} + format).exitCode,
                  0);
        const Outcome german =
            run(QStringList{"export", path("run.fia"), path("comma.out")} + format, {}, inComma);
        ASSERT_EQ(german.exitCode, 0) << german.err.toStdString();
        EXPECT_EQ(read(path("comma.out")), read(path("plain.out")))
            << format.join(' ').toStdString();
    }
}

TEST_F(Tool, EveryDamagedFileExitsOneWithOneLine) {
    for (const auto& c : fixtures::DamagedFiles()) {
        SCOPED_TRACE(c.name);
        write(path("damaged.fia"), c.bytes());
        QStringList commands[] = {{"info", path("damaged.fia")},
                                  {"export", path("damaged.fia"), path("out.txt")}};
        for (const auto& args : commands) {
            const Outcome o = run(args);
            EXPECT_EQ(o.exitCode, 1) << args.first().toStdString();
            expectOneLine(o, path("damaged.fia"));
            EXPECT_TRUE(o.out.isEmpty());
        }
        // Checked after both commands, since export must not leave an output file when its input
        // cannot be read.
        EXPECT_FALSE(QFile::exists(path("out.txt")));
    }
    const Outcome missing = run({"info", path("missing.fia")});
    EXPECT_EQ(missing.exitCode, 1);
    expectOneLine(missing, path("missing.fia"));
}

TEST_F(Tool, BadPointLinesExitOneNamingTheLine) {
    // In order: a number too many, one too few, a word on the second line after a good first one,
    // a current beyond the range of a double, and a separator that is not accepted.
    const char* inputs[] = {"1 2 3\n", "1\n", "0 0\nabc 1\n", "1 1e999\n", "1;2\n"};
    for (const char* input : inputs) {
        const Outcome o = run({"create", path("bad.fia")}, input);
        EXPECT_EQ(o.exitCode, 1) << input;
        expectOneLine(o, "standard input: line");
        EXPECT_FALSE(QFile::exists(path("bad.fia"))) << input;
    }
    const Outcome missing = run({"create", path("bad.fia"), "--points", path("none.txt")});
    EXPECT_EQ(missing.exitCode, 1);
    expectOneLine(missing, path("none.txt"));
}

TEST_F(Tool, TooManyPointsAreRefused) {
    QByteArray lines;
    // Makes 16350 points, numbered 0 to 16349, one more than create accepts; the message has to
    // name the line of the first point too many.
    for (int i = 0; i < 16350; ++i)
        lines += QByteArray::number(i) + " 0\n";
    const Outcome o = run({"create", path("big.fia")}, lines);
    EXPECT_EQ(o.exitCode, 1);
    expectOneLine(o, "line 16350");
    // Takes off the last line, whose number is 16349 because counting starts at 0. That leaves
    // 16349 points, the largest run that is written, and the file size shows that none was lost.
    lines.chop(QByteArray("16349 0\n").size());
    EXPECT_EQ(run({"create", path("big.fia")}, lines).exitCode, 0);
    EXPECT_EQ(read(path("big.fia")).size(), datafile::FileSizeFor(16349));
}

TEST_F(Tool, BadSettingsAreUsageErrors) {
    // In order: an unknown field, a fraction and a too large number for damping, a word for a
    // number, an index past the six description lines (0 to 5), a text too long for its field, a
    // setting without "=", and --set with nothing after it.
    const QStringList sets[] = {{"--set", "noSuchField=1"},
                                {"--set", "damping=1.5"},
                                {"--set", "damping=40000"},
                                {"--set", "period=fast"},
                                {"--set", "descriptionLines[6]=x"},
                                {"--set", "timeAxisUpper=this text is far too long"},
                                {"--set", "nameText"},
                                {"--set"}};
    for (const auto& set : sets) {
        // The points on standard input are good, so the exit code 2 can only come from the
        // setting.
        const Outcome o = run(QStringList{"create", path("x.fia")} + set, "0 0\n");
        EXPECT_EQ(o.exitCode, 2) << set.join(' ').toStdString();
        EXPECT_FALSE(QFile::exists(path("x.fia")));
    }
    EXPECT_EQ(run({"info"}).exitCode, 2);
}

TEST_F(Tool, FailedReplaceLeavesTheEarlierFileWhole) {
    if (QStandardPaths::findExecutable("strace").isEmpty())
        GTEST_SKIP() << "strace is needed to make the rename fail";
    const Bytes earlier = fixtures::TwoPointFile();
    write(path("run.fia"), earlier);
    // strace makes each rename call of the tool fail with EIO, so the replacement breaks off at
    // its last step, after the new data was written. The option -f follows child processes and
    // threads, and -o /dev/null keeps the trace out of standard error, where expectOneLine counts
    // the lines.
    const Outcome o =
        run({"create", path("run.fia")}, "5 5e-7\n",
            {"strace", "-f", "-o", "/dev/null", "-e", "trace=rename,renameat,renameat2", "-e",
             "inject=rename,renameat,renameat2:error=EIO"});
    // Some systems and containers forbid tracing. strace then complains about ptrace, or the run
    // gives no result, and neither says anything about the tool.
    if (o.exitCode == -1 || o.err.contains("ptrace"))
        GTEST_SKIP() << "tracing is not allowed here: " << o.err.toStdString();
    EXPECT_EQ(o.exitCode, 1);
    expectOneLine(o, path("run.fia"));
    EXPECT_TRUE(o.err.contains("cannot be written")) << o.err.toStdString();
    // The earlier two points, not the new one at 5 s, must still be there byte for byte.
    EXPECT_EQ(read(path("run.fia")), earlier);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"run.fia"})
        << "no temporary file is left behind";
}

} // namespace
