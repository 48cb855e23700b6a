// velmora-tool config and calibration commands, run as the built program.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <charconv>
#include <gtest/gtest.h>

#include "calibration/calibration_table.h"
#include "settings/config_file.h"
#include "support/temp_dir.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// exitCode stays -1 and both texts stay empty when the program did not start, ran too long or
// crashed. The tests expect 0, 1 or 2, so such a run cannot pass for a result.
struct ToolRun {
    int exitCode = -1;
    QByteArray out, err;
};

// The environment variable takes precedence over the build directory fixed at compile time, so the
// same tests can run against tools that lie elsewhere.
QString toolPath() {
    QString dir = qEnvironmentVariable("VELMORA_TOOLS_DIR");
    if (dir.isEmpty())
        dir = VELMORA_BINARY_DIR "/tools";
    return dir + "/velmora-tool";
}

// Runs a program to its end and collects what it wrote. QProcess buffers both streams while
// waiting, so they can be read after the exit.
ToolRun runProgram(const QString& program, const QStringList& args, const std::string& workDir,
                   const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    QProcess p;
    p.setProcessEnvironment(env);
    // Relative names such as "my.ini", and the files looked up when no name is given, resolve
    // inside the test's own directory.
    p.setWorkingDirectory(QString::fromStdString(workDir));
    p.start(program, args);
    ToolRun r;
    // waitForFinished also returns false when the program could not be started. After a crash the
    // exit code means nothing, so the exit status is checked before it is read.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
        return r;
    r.exitCode = p.exitCode();
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

ToolRun runTool(const QStringList& args, const std::string& workDir) {
    return runProgram(toolPath(), args, workDir);
}

// The tool under strace with one kind of system call made to fail, a real fault of the
// kind a full disk or a failing drive gives (root ignores permissions, so chmod proves nothing).
ToolRun runToolWithFault(const QString& injection, const QStringList& args,
                         const std::string& dir) {
    // The leak checker of the sanitizer build cannot work under ptrace; the other checks can.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // insert replaces the whole variable, so options already set are carried along: "a=1" becomes
    // "a=1:detect_leaks=0".
    const QString asan = env.value("ASAN_OPTIONS");
    env.insert("ASAN_OPTIONS", asan.isEmpty() ? "detect_leaks=0" : asan + ":detect_leaks=0");
    // -f follows the threads and children of the tool too. The trace goes to /dev/null because
    // strace would otherwise write it to standard error, among the messages the tests look at.
    // strace ends with the exit code of the program it ran, so the result reads like that of a
    // direct run.
    return runProgram("strace",
                      QStringList{"-f", "-o", "/dev/null", "-e", injection, toolPath()} + args, dir,
                      env);
}

// Malformed output marks the test as failed but does not stop it; the caller then goes on with an
// empty object.
QJsonObject parse(const ToolRun& r) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(r.out, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << r.out.toStdString();
    return doc.object();
}

// The JSON number reads back as exactly the stored 6-byte real, and is its shortest
// decimal.
void expectSameReal(const QJsonValue& v, const Real6& stored, const char* what) {
    // A failed ASSERT leaves only this helper; the calling test continues with its next check.
    ASSERT_TRUE(v.isDouble()) << what;
    const auto back = Real6::fromDouble(v.toDouble());
    ASSERT_TRUE(back.has_value()) << what;
    // Many neighbouring doubles round to the same six bytes, so this alone would let a number with
    // needless digits through. The comparison with the shortest decimal below catches that.
    EXPECT_EQ(back->bytes(), stored.bytes()) << what;
    const std::string shortest = ShortestDecimal(stored);
    double typed = 0;
    std::from_chars(shortest.data(), shortest.data() + shortest.size(), typed);
    EXPECT_EQ(v.toDouble(), typed) << what;
}

// Sorting lets the expected lists be written alphabetically; the order of keys in the output is
// not checked through this.
QStringList keysOf(const QJsonObject& o) {
    QStringList k = o.keys();
    k.sort();
    return k;
}

// A configuration with reals that have no short decimal form.
ConfigRecord sampleRecord() {
    // The changes go to slot 1 while slot 0 keeps its defaults, so output that took its values
    // from the first method would be noticed.
    ConfigRecord c = DefaultConfigRecord();
    c.lastMethod = 1;
    c.currentMethod = 1;
    c.methodNames[1].set("Caf\xe9"); // a Latin-1 character
    c.methods[1].currentShift = Real6::of(-2.5e-9);
    c.methods[1].period = Real6::of(0.055);
    c.methods[1].descriptionLines[5].set("last line");
    c.options.frameWidth = Real6::of(15.3);
    c.options.cutOffLevel = Real6::of(1.0 / 3.0);
    return c;
}

// The directory is empty and no file is named, so everything shown has to come from the built-in
// defaults. The last check makes sure that showing them did not create a file.
TEST(ToolConfig, ShowWithoutFileGivesTheDefaults) {
    TempDir dir;
    const ToolRun r = runTool({"config", "show"}, dir.path());
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QJsonObject json = parse(r);
    EXPECT_EQ(json["methodNames"].toArray()[0].toString(), "Standard");
    EXPECT_EQ(json["lastMethod"].toInt(), 0);
    const QJsonObject method = json["methods"].toArray()[0].toObject();
    EXPECT_EQ(method["timeAxisUpper"].toString(), "100 s");
    EXPECT_EQ(method["currentAxisUpper"].toString(), "1 uA");
    EXPECT_EQ(method["potentialText"].toString(), "100 mV");
    EXPECT_EQ(method["damping"].toInt(), 50);
    // 0.1 has no exact binary form, so it is compared through its six stored bytes and not with
    // the literal.
    expectSameReal(method["period"], Real6::of(0.1), "period");
    const QJsonObject options = json["options"].toObject();
    EXPECT_EQ(options["printFont"].toObject()["faceName"].toString(), "Times New Roman");
    EXPECT_EQ(options["peakHeightMethod"].toInt(), 980);
    EXPECT_EQ(options["lineColor"].toObject()["red"].toInt(), 255);
    EXPECT_TRUE(dir.entries().empty()) << "show writes nothing";
}

TEST(ToolConfig, ShowNamesEveryFieldAndGivesTheStoredRealsExactly) {
    TempDir dir;
    const ConfigRecord c = sampleRecord();
    // The file is written by the library and not by the tool, so the test does not depend on
    // another command. An empty optional means that no error occurred.
    ASSERT_EQ(WriteConfigPath(dir.file("my.ini"), c), std::nullopt);
    const ToolRun r = runTool({"config", "show", "my.ini"}, dir.path());
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QJsonObject json = parse(r);
    // The full list of names is compared, so a field that is missing, renamed or added fails the
    // test. The options further down are checked by their count and a few values.
    EXPECT_EQ(keysOf(json),
              QStringList({"currentMethod", "lastMethod", "methodNames", "methods", "options"}));
    const QJsonObject method = json["methods"].toArray()[1].toObject();
    EXPECT_EQ(keysOf(method),
              QStringList({"currentAxisLower", "currentAxisUpper", "currentShift", "damping",
                           "dateText", "descriptionLines", "nameText", "operatorText", "period",
                           "potentialText", "timeAxisLower", "timeAxisUpper", "timeText"}));
    EXPECT_EQ(json["methods"].toArray().size(), 10);
    // The single stored byte E9 is Latin-1 for é and has to arrive as that character, which takes
    // the two bytes C3 A9 in UTF-8.
    EXPECT_EQ(json["methodNames"].toArray()[1].toString(), QString::fromUtf8("Caf\u00e9"));
    EXPECT_EQ(method["descriptionLines"].toArray()[5].toString(), "last line");
    expectSameReal(method["currentShift"], c.methods[1].currentShift, "currentShift");
    expectSameReal(method["period"], c.methods[1].period, "period");
    const QJsonObject options = json["options"].toObject();
    EXPECT_EQ(options.size(), 23);
    expectSameReal(options["frameWidth"], c.options.frameWidth, "frameWidth");
    expectSameReal(options["cutOffLevel"], c.options.cutOffLevel, "cutOffLevel");
    EXPECT_EQ(options["printFont"].toObject().size(), 14);
    EXPECT_EQ(options["customColors"].toArray().size(), 16);
}

TEST(ToolConfig, DefaultsWritesTheDefaultFile) {
    TempDir dir;
    const ToolRun r = runTool({"config", "defaults", "out.ini"}, dir.path());
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Compares the whole record byte by byte, length included.
    EXPECT_EQ(dir.read("out.ini"), BytesOf(DefaultConfigRecord()));
}

// Exit code 1 stands for a file that cannot be read or written, 2 for a command line that makes no
// sense. Both must explain themselves on standard error.
TEST(ToolConfig, BadInputAndUsageExitCodes) {
    TempDir dir;
    Bytes shortConfig = BytesOf(DefaultConfigRecord());
    // One byte less is the closest a file can come to a full record: 8055 of 8056 here, and below
    // 383 of 384, which is 64 reals of six bytes.
    shortConfig.pop_back();
    dir.write("short.ini", shortConfig);
    Bytes shortCalibration = BytesOf(DefaultCalibrationTable());
    shortCalibration.pop_back();
    dir.write("short.cal", shortCalibration);

    struct Case {
        QStringList args;
        int exitCode;
        const char* errorText; // on standard error
    };
    const Case cases[] = {
        {{"config", "show", "absent.ini"}, 1, "velmora-tool: absent.ini: No such file"},
        {{"config", "show", "short.ini"},
         1,
         "velmora-tool: short.ini: the file holds 8055 bytes, fewer than the 8056 of one record"},
        {{"config", "show", "."}, 1, "velmora-tool: .: is a directory"},
        {{"calibration", "show", "short.cal"},
         1,
         "velmora-tool: short.cal: the file holds 383 bytes, fewer than the 384 of one record"},
        {{"calibration", "show", "absent.cal"}, 1, "velmora-tool: absent.cal: No such file"},
        {{"config"}, 2, "usage:"},
        {{"config", "show", "a", "b"}, 2, "velmora-tool config show [FILE]"},
        {{"config", "defaults"}, 2, "velmora-tool config defaults OUT"},
        {{"config", "list"}, 2, "usage:"},
        {{"calibration"}, 2, "velmora-tool calibration show [FILE]"},
        {{"config", "defaults", "missing-dir/out.ini"},
         1,
         "could not be written: No such file or directory"},
    };
    for (const auto& c : cases) {
        // Adds the command line to each failure message, since all cases share the same checks.
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const ToolRun r = runTool(c.args, dir.path());
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_TRUE(r.err.contains(c.errorText)) << r.err.toStdString();
        // A script that reads standard output must not find half a document there after a failure.
        EXPECT_TRUE(r.out.isEmpty());
    }
}

TEST(ToolConfig, ShowReportsRepairedMethodIndexes) {
    TempDir dir;
    ConfigRecord c = sampleRecord();
    // With ten methods the valid indexes are 0 to 9. The 14 is therefore reported and shown as 9,
    // while the valid 3 stays as it is. The run still succeeds, and the warning goes to standard
    // error so that standard output remains pure JSON.
    c.lastMethod = 14;
    c.currentMethod = 3;
    dir.write("odd.ini", BytesOf(c));
    const ToolRun r = runTool({"config", "show", "odd.ini"}, dir.path());
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.err.contains("holds invalid method indexes (last 14, chosen 3)"))
        << r.err.toStdString();
    const QJsonObject json = parse(r);
    EXPECT_EQ(json["lastMethod"].toInt(), 9);
    EXPECT_EQ(json["currentMethod"].toInt(), 3);
}

// A write that fails in the middle must leave the earlier file whole, leave no temporary
// behind and end with the failure, never with success.
TEST(ToolConfig, FailedWritesLeaveTheEarlierFileWhole) {
    struct Case {
        const char* injection;
        const char* errorText; // empty: standard error itself cannot be written
    };
    const Case cases[] = {
        {"inject=rename,renameat,renameat2:error=EIO", "could not be written: Input/output error"},
        {"inject=fsync,fdatasync:error=EIO", "could not be written: Input/output error"},
#ifndef __SANITIZE_ADDRESS__
        // Every write fails, standard error included. The sanitizer runtime's own writes
        // would fail too and end the process with status 0, so this runs in the plain build.
        {"inject=write:error=ENOSPC", ""},
#endif
    };
    // This has to differ from the defaults the tool is told to write; otherwise an overwritten
    // file would look the same as one left alone.
    const Bytes earlier = BytesOf(sampleRecord());
    {
        // The same run under strace without a fault succeeds, so the failures below come
        // from the faults and not from strace.
        TempDir dir;
        dir.write("quentaro.ini", earlier);
        const ToolRun r =
            runToolWithFault("trace=none", {"config", "defaults", "quentaro.ini"}, dir.path());
        // Stops the whole test where strace is missing or not permitted, since the fault cases
        // would then say nothing about the tool.
        ASSERT_EQ(r.exitCode, 0) << "strace cannot run here: " << r.err.toStdString();
        ASSERT_EQ(dir.read("quentaro.ini"), BytesOf(DefaultConfigRecord()));
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.injection);
        // A new directory for each fault, so a file left by one case cannot show up in the listing
        // of the next.
        TempDir dir;
        dir.write("quentaro.ini", earlier);
        const ToolRun r =
            runToolWithFault(c.injection, {"config", "defaults", "quentaro.ini"}, dir.path());
        EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
        // An empty text skips the message checks: when every write fails, the explanation cannot
        // get out either, and only the exit code and the files can be judged.
        if (*c.errorText) {
            EXPECT_TRUE(r.err.contains(c.errorText)) << r.err.toStdString();
            EXPECT_TRUE(r.err.contains("quentaro.ini")) << r.err.toStdString();
        }
        EXPECT_EQ(dir.read("quentaro.ini"), earlier);
        // The listing must hold exactly the one name; a leftover temporary file would be a second
        // entry.
        EXPECT_EQ(dir.entries(), std::vector<std::string>{"quentaro.ini"});
    }
}

// Looks first at the table shown when no file exists, then at one saved with three changed values.
TEST(ToolCalibration, ShowGivesEveryArrayByNameAndTheStoredRealsExactly) {
    TempDir dir;
    const ToolRun absent = runTool({"calibration", "show"}, dir.path());
    ASSERT_EQ(absent.exitCode, 0) << absent.err.toStdString();
    const QJsonObject defaults = parse(absent);
    EXPECT_EQ(keysOf(defaults),
              QStringList({"currentGain", "currentZero", "potentialGain", "potentialZero",
                           "reservedGain1", "reservedGain2", "reservedZero1", "reservedZero2"}));
    // The names carry the rule: factors called Gain default to 1 and offsets called Zero to 0, so
    // a neutral table changes no reading.
    for (const auto& key : defaults.keys())
        for (const auto& v : defaults[key].toArray())
            EXPECT_EQ(v.toDouble(), key.contains("Gain") ? 1.0 : 0.0) << key.toStdString();

    CalibrationTable t = DefaultCalibrationTable();
    // Different arrays and different positions (2, 7 and 0) are changed, so swapped arrays or a
    // shifted index would show.
    t.potentialZero[2] = Real6::of(-0.0123456789);
    t.currentGain[7] = Real6::of(1.0 / 7.0);
    t.reservedZero2[0] = Real6::of(1e-30);
    // This takes the directory and not a file name; the tool, started there without a name, has to
    // find the file by itself.
    ASSERT_EQ(SaveCalibration(dir.path(), t), std::nullopt);
    const ToolRun r = runTool({"calibration", "show"}, dir.path());
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QJsonObject json = parse(r);
    ASSERT_EQ(json["potentialZero"].toArray().size(), 8);
    expectSameReal(json["potentialZero"].toArray()[2], t.potentialZero[2], "potentialZero[2]");
    expectSameReal(json["currentGain"].toArray()[7], t.currentGain[7], "currentGain[7]");
    expectSameReal(json["reservedZero2"].toArray()[0], t.reservedZero2[0], "reservedZero2[0]");
}

} // namespace
