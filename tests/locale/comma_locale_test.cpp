// The program on a German desktop: the C library's locale writes and reads numbers with a
// comma (Qt switches it to the desktop's language at start). Every number the program
// writes and reads keeps the point: the text export, the calibration dialogs, the page
// setup, the simulated rig's shared state and velmora-tool.
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include "app/main_window.h"
#include "calibration/current_calibration_dialog.h"
#include "calibration/potential_calibration_dialog.h"
#include "core/file_io.h"
#include "datafile/data_file.h"
#include "datafile/text_export.h"
#include "framework/command_ids.h"
#include "graph/graph_readings.h"
#include "instrument/simulated/simulated_instruments.h"
#include "support/recording_instruments.h"
#include "support/scripted_dialog.h"
#include "support/scripted_window_host.h"
#include "support/temp_dir.h"

namespace {

// Serves both as the setlocale argument in this process and as the environment value for the
// velmora-tool processes, so both run in the same locale.
constexpr const char* commaLocale = "de_DE.UTF-8";

// Every test runs in the comma locale, as the program does on such a desktop, and checks
// first that it really is one (scripts/setup generates it).
class CommaLocale : public testing::Test {
protected:
    void SetUp() override {
        // setlocale returns a pointer to storage that the next call may overwrite, so the name is
        // copied before the locale changes. It is also saved before the assertions, because
        // TearDown runs even when SetUp fails and needs it.
        previous_ = std::setlocale(LC_ALL, nullptr);
        ASSERT_NE(std::setlocale(LC_ALL, commaLocale), nullptr)
            << commaLocale << " is missing: scripts/setup generates it";
        ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    }
    // The locale belongs to the whole process; left in place, it would carry over into the tests
    // that run afterwards.
    void TearDown() override { std::setlocale(LC_ALL, previous_.c_str()); }

    // The same work in the C locale, for comparison.
    template <typename F> auto InCLocale(F work) {
        // The work must finish inside the C locale. Its result is held by value while the comma
        // locale comes back, so the rest of the test runs in that one again.
        std::setlocale(LC_ALL, "C");
        auto result = work();
        std::setlocale(LC_ALL, commaLocale);
        return result;
    }

private:
    std::string previous_;
};

// Five points, 0.5 s apart up to 2.5 s, with the current rising by 0.125 uA each to 0.625 uA.
PointCollection SomePoints() {
    PointCollection points(PointCollection::runLimit, 0);
    for (int i = 1; i <= 5; ++i)
        points.append(DataPoint{Real6::of(i * 0.5), Real6::of(i * 1.25e-7)});
    return points;
}

// EXPECT is used because ASSERT cannot stand in a function that returns a value; a range that
// fails to parse is reported, and the test goes on. The callers run it in the comma locale, so the
// parsing of the limits is tested too.
AxisRange Axis(const char* lower, const char* upper, bool time) {
    AxisRange r;
    EXPECT_TRUE(time ? ParseTimeRange(lower, upper, r) : ParseCurrentRange(lower, upper, r));
    return r;
}

TEST_F(CommaLocale, TheTextExportKeepsThePoint) {
    const PointCollection points = SomePoints();
    ParameterRecord parameters = DefaultParameterRecord();
    parameters.currentShift = Real6::of(2.5e-8);
    const AxisRange time = Axis("0", "100 s", true);
    const AxisRange current = Axis("-1", "1 uA", false);
    const std::string bytes = TextExportBytes(points, parameters, time, current);
    EXPECT_EQ(bytes, InCLocale([&] { return TextExportBytes(points, parameters, time, current); }));
    // The last point checks the content itself, since two equally wrong exports would compare
    // equal above: 5 * 0.125 uA is 0.625 uA, and the shift of 0.025 uA makes it 0.650 at 2.5 s.
    EXPECT_NE(bytes.find("    2.5\t    0.650\r\n"), std::string::npos) << bytes;
    EXPECT_EQ(bytes.find(','), std::string::npos);
}

TEST_F(CommaLocale, TheCalibrationDialogsShowWhatTheyAccept) {
    RecordingInstruments rig;
    CalibrationTable table = DefaultCalibrationTable();
    PotentialCalibrationDialog potential(rig, table, nullptr);
    ScriptedDialog d;
    d.run(potential, [&] {
        EXPECT_EQ(d.text(PotentialCalibrationDialog::idZeroEdit), "0.000000");
        EXPECT_EQ(d.text(PotentialCalibrationDialog::idGainEdit), "1.000000");
        d.type(PotentialCalibrationDialog::idMeasured, "5.5");
        d.press(PotentialCalibrationDialog::idExecute);
        // The measured 5.5 becomes a zero of 0.0055, a thousandth of it. A reader that expected a
        // comma would stop at the point and take 5, which would give 0.005000.
        EXPECT_EQ(d.text(PotentialCalibrationDialog::idZeroEdit), "0.005500");
        // What the edits show is read back as it stands.
        d.type(PotentialCalibrationDialog::idGainEdit, "1.010000");
        d.select(PotentialCalibrationDialog::idRangeList, 1);
        d.press(IDCANCEL);
    });
    // The message after << is evaluated only when the check fails, so messages[0] is not touched
    // while the list is empty.
    EXPECT_TRUE(d.messages.empty()) << d.messages[0].text;
    // Index 0 is the range edited before the list moved to entry 1. The work table keeps both
    // values after the dialog was cancelled.
    EXPECT_EQ(potential.workTable().potentialZero[0], Real6::of(0.0055));
    EXPECT_EQ(potential.workTable().potentialGain[0], Real6::of(1.01));

    // The suggested resistor is accepted as it is shown: current calibration is possible.
    std::uint32_t now = 0;
    // The clock moves on by one with each call, so time passes for the dialog without real
    // waiting. It holds a reference to now, which therefore has to outlive the dialog.
    CurrentCalibrationDialog currentDialog(rig, table, nullptr, [&now] { return now++; });
    ScriptedDialog c;
    c.run(currentDialog, [&] {
        c.click(CurrentCalibrationDialog::idFull);
        EXPECT_EQ(c.text(CurrentCalibrationDialog::idResistor), "1.00 G");
        // Readings are centred on 32768, so this one lies 16384 above zero. The sum, 49152, still
        // fits in 16 bits.
        rig.answers.nextRaw = [] { return std::uint16_t{32768 + 16384}; }; // 1 V
        c.press(CurrentCalibrationDialog::idExecute);
        EXPECT_EQ(c.text(CurrentCalibrationDialog::idGainEdit).find(','), std::string::npos);
        c.press(IDCANCEL);
    });
    // Other messages are allowed here; only a refusal of the dialog's own suggested resistor would
    // fail the test.
    for (const auto& m : c.messages)
        EXPECT_NE(m.text, "Resistance value error");
}

TEST_F(CommaLocale, PageSetupKeepsTheMargins) {
    TempDir dir;
    RecordingInstruments instruments;
    ScriptedWindowHost host;
    MainWindow window(host, instruments, dir.path());
    host.attach(&window);
    window.SetupWindow();
    std::string shown;
    // The script has to be in place before the menu command, which opens the dialog and plays it.
    // Pressing OK without typing makes the dialog read back the numbers it wrote itself.
    host.dialogScripts["PAGE_SETUP"] = [&](ScriptedDialog& d) {
        shown = d.text(101) + " " + d.text(102) + " " + d.text(103) + " " + d.text(104);
        d.press(IDOK);
    };
    host.chooseMenu(cmd::PageSetup);
    EXPECT_EQ(shown, "16.0 24.0 2.0 1.0");
    EXPECT_EQ(window.settings.options().marginLeft, Real6::of(2.0));
    EXPECT_EQ(window.settings.options().marginTop, Real6::of(1.0));
}

TEST_F(CommaLocale, ReadingsAndRangeNamesKeepThePoint) {
    // Two samples 10 s apart at 2 uA: 20 uC.
    PointCollection points(PointCollection::runLimit, 0);
    points.append(DataPoint{Real6::of(20.0), Real6::of(2e-6)});
    points.append(DataPoint{Real6::of(30.0), Real6::of(2e-6)});
    // 2 uA over the 10 s between points 0 and 1 is 20 uC.
    EXPECT_EQ(graph::ChargeText(graph::ChargeBetween(points.points(), 0, 1, 0.0)), "20.00 uC");
    RecordingInstruments rig;
    rig.answers.dacRangeLimits = {0.25, 2.5};
    EXPECT_EQ(rig.DacRangeName(1).str(), "2.5 V");
}

TEST_F(CommaLocale, TheRigsVoltmeterReadsWhatTheOutputGives) {
    TempDir rigDir;
    SimulatedRigOptions options;
    options.stateDirectory = rigDir.path();
    // The manual clock and the fixed seed make the rig's simulated error the same in every run.
    options.clock = std::make_shared<ManualRigClock>();
    options.seed = 2;
    SimulatedRig rig(options);
    rig.DacSetOwner("Velmora");
    rig.DacSelectRange(1);
    rig.DacOutputVolts(Real6::of(0.45));
    // A separate RigStateFile reads the value, so it has gone out to the shared state and come
    // back. Read with a comma as the decimal sign, a text such as 0.45 would end at the point and
    // give 0.
    const double written = RigStateFile(rigDir.path()).Read().outputVolts;
    EXPECT_DOUBLE_EQ(written, rig.TrueOutputVolts());
    // The rig's output is not exactly what was asked for, so only its closeness to 0.45 V is
    // checked, while the written value must match the true output.
    EXPECT_NEAR(written, 0.45, 0.01);
}

// velmora-tool started from a German desktop writes what it writes from any other.
TEST_F(CommaLocale, VelmoraToolWritesTheSameBytes) {
    QTemporaryDir dir;
    QTemporaryDir runtime;
    const char* tools = std::getenv("VELMORA_TOOLS_DIR");
    // VELMORA_TOOLS_DIR, when set, takes the place of the build directory. VELMORA_BINARY_DIR has
    // to be a string literal, as it is joined to "/tools" at compile time.
    const QString program =
        QString::fromLocal8Bit(tools ? tools : VELMORA_BINARY_DIR "/tools") + "/velmora-tool";
    const auto run = [&](const QString& locale, const QStringList& args,
                         const QByteArray& input = {}) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The child takes its locale from its environment, not from the setlocale call in this
        // process. LC_ALL overrides LANG and the single LC_ variables, so nothing from the
        // developer's session shows through.
        env.insert("LC_ALL", locale);
        env.insert("LANG", locale);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_RUNTIME_DIR", runtime.path());
        p.setProcessEnvironment(env);
        p.start(program, args);
        EXPECT_TRUE(p.waitForStarted(10000));
        p.write(input);
        // Closing the channel gives the tool the end of its input; without it, create could wait
        // for more points until the time limit.
        p.closeWriteChannel();
        EXPECT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0)
            << args.join(' ').toStdString() << ": " << p.readAllStandardError().toStdString();
        return p.readAllStandardOutput();
    };
    const QString fia = dir.filePath("run.fia");
    run("C", {"create", fia, "--set", "currentShift=2.5e-8", "--set", "period=0.5"},
        "0 1e-7\n0.5 5.5e-7\n1 2.25e-7\n1.5 1e-7\n");
    // Each command in both locales; the comma locale must not change a byte.
    const QList<QStringList> commands = {
        {"info", fia},
        {"analyse", fia, "--width", "1.5", "--cutoff", "12.5"},
        {"config", "show"},
        {"calibration", "show"},
    };
    for (const QStringList& command : commands) {
        const QByteArray c = run("C", command);
        const QByteArray german = run(commaLocale, command);
        EXPECT_EQ(german.toStdString(), c.toStdString()) << command.join(' ').toStdString();
    }
    run("C", {"export", fia, dir.filePath("c.txt")});
    run(commaLocale, {"export", fia, dir.filePath("de.txt")});
    const ReadResult c = ReadWholeFile(dir.filePath("c.txt").toStdString());
    const ReadResult german = ReadWholeFile(dir.filePath("de.txt").toStdString());
    // Both reads must have succeeded before the bytes are compared, or two files that could not be
    // read might pass as equal.
    ASSERT_EQ(c.status, ReadStatus::Ok);
    ASSERT_EQ(german.status, ReadStatus::Ok);
    EXPECT_EQ(german.bytes, c.bytes);
    // German created file: the numbers of --set and of the points are read with the point.
    const QString fromGerman = dir.filePath("de.fia");
    // If the tool read numbers with the comma, 5.5e-7 would stop at the point and become 5, and
    // period=0.5 would become 0.
    run(commaLocale, {"create", fromGerman, "--set", "currentShift=2.5e-8", "--set", "period=0.5"},
        "0 1e-7\n0.5 5.5e-7\n1 2.25e-7\n1.5 1e-7\n");
    // Equal bytes also require that a created file holds nothing that differs between two runs,
    // such as its time of creation or its name.
    EXPECT_EQ(ReadWholeFile(fromGerman.toStdString()).bytes,
              ReadWholeFile(fia.toStdString()).bytes);
}

} // namespace
