// The run journal on the real program: a second process measures on the rig and is killed
// with SIGKILL during its run; the program started again in that folder offers the run
// back, and Yes gives its points exactly as journalled. A program that is still running
// keeps its journal: nobody else is offered it.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <csignal>
#include <filesystem>

#include "core/file_io.h"
#include "datafile/data_file.h"
#include "datafile/run_journal.h"
#include "modal_script.h"
#include "quantification/sample_list.h"
#include "real_program.h"
#include "support/temp_dir.h"

namespace {

// The journal files in a folder.
std::vector<std::string> Journals(const std::string& dir) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("velmora-run-", 0) == 0 && name.size() > 20 &&
            name.compare(name.size() - 8, 8, ".journal") == 0)
            found.push_back(JoinPath(dir, name));
    }
    return found;
}

class Measuring {
public:
    // The program in `dir`, measuring from its start; gives the last point count it said.
    // With `saveAt`, it pauses after that many points, saves them and runs on.
    // `extra` is more of its environment.
    explicit Measuring(const std::string& dir, int saveAt = 0,
                       const std::vector<std::pair<QString, QString>>& extra = {}) {
        const QByteArray probe = qgetenv("VELMORA_RUN_PROBE");
        process_.setWorkingDirectory(QString::fromStdString(dir));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        for (const auto& [name, value] : extra)
            env.insert(name, value);
        if (saveAt > 0)
            env.insert("VELMORA_RUN_PROBE_SAVE_AT", QString::number(saveAt));
        process_.setProcessEnvironment(env);
        process_.start(probe.isEmpty() ? QString(VELMORA_BINARY_DIR "/tests/velmora-run-probe")
                                       : QString::fromLocal8Bit(probe));
    }
    ~Measuring() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(10000);
        }
    }
    // Lets it measure until it has said `points` samples.
    bool WaitForPoints(int points, int timeoutMs = 30000) {
        QElapsedTimer clock;
        clock.start();
        while (last_ < points && clock.elapsed() < timeoutMs) {
            process_.waitForReadyRead(200);
            Read();
        }
        return last_ >= points;
    }
    int KillNow() {
        ::kill(static_cast<pid_t>(process_.processId()), SIGKILL);
        process_.waitForFinished(10000);
        Read(); // what it said before it died is still in the pipe
        return last_;
    }

private:
    void Read() {
        static const QRegularExpression said(R"(points (\d+))");
        for (const QByteArray& line : process_.readAllStandardOutput().split('\n'))
            if (const auto m = said.match(QString::fromLatin1(line)); m.hasMatch())
                last_ = m.captured(1).toInt();
    }
    QProcess process_;
    int last_ = 0;
};

class JournalE2E : public ::testing::Test {
protected:
    void SetUp() override { setenv("VELMORA_SIM_DIR", rig.path().c_str(), 1); }
    void TearDown() override { unsetenv("VELMORA_SIM_DIR"); }
    TempDir rig;
    TempDir work;
};

TEST_F(JournalE2E, AKilledRunIsOfferedAtTheNextStartAndRestoredWhole) {
    int said = 0;
    {
        Measuring program(work.path());
        // About three seconds of a run at the default period of 0.1 s.
        ASSERT_TRUE(program.WaitForPoints(30)) << "the measuring program did not measure";
        said = program.KillNow();
    }
    const auto journals = Journals(work.path());
    ASSERT_EQ(journals.size(), 1u);
    const ReadResult bytes = ReadWholeFile(journals[0]);
    const auto journalled = ParseJournal(bytes.bytes.data(), bytes.bytes.size());
    ASSERT_TRUE(journalled);
    const int restorable = static_cast<int>(journalled->points.size());
    // Every sample is handed to the journal's writer as it is taken, which writes it at once:
    // a kill loses at most the sample of its moment (and the last one may even be journalled
    // before the program could say so).
    const int lost = said - restorable;
    std::printf("journal: %d points said, %d restorable, %d lost at the default period\n", said,
                restorable, lost);
    EXPECT_LE(lost, 1) << "more than the sample of the kill's moment is lost";
    EXPECT_LE(restorable, said + 1);

    InDirectory here(work.path());
    ModalScript script;
    QString question;
    script.expect("the restore question", [&](QWidget* box) {
        question = MessageText(box);
        Later([box] { AnswerMessage(box, QMessageBox::Yes); });
    });
    RealProgram again;
    EXPECT_TRUE(script.problems().empty()) << script.problems().front();
    const std::string date = journalled->parameters.dateText.str();
    const std::string time = journalled->parameters.timeText.str();
    EXPECT_FALSE(date.empty());
    EXPECT_EQ(question.toStdString(), "The run of " + date + " " + time + " with " +
                                          std::to_string(restorable) +
                                          " points was not saved. Restore it?");
    MainWindow& w = again.window();
    const auto points = w.document.points().points();
    ASSERT_EQ(points.size(), journalled->points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        ASSERT_EQ(points[i].time, journalled->points[i].time) << i;
        ASSERT_EQ(points[i].current, journalled->points[i].current) << i;
    }
    EXPECT_TRUE(w.document.dataNotSaved()) << "restored as unsaved data";
    EXPECT_TRUE(w.document.noFileName());
    EXPECT_EQ(w.settings.parameters().dateText.str(), date);
    EXPECT_EQ(Journals(work.path()), journals) << "kept until the run is saved or dropped";
}

TEST_F(JournalE2E, AfterASaveInAPauseTheRunGoesOnJournalledAndAKillLosesNothing) {
    int said = 0;
    {
        Measuring program(work.path(), 10);
        ASSERT_TRUE(program.WaitForPoints(25)) << "the measuring program did not measure on";
        said = program.KillNow();
    }
    const ReadResult saved = ReadWholeFile(JoinPath(work.path(), "saved.fia"));
    ASSERT_EQ(saved.status, ReadStatus::Ok) << "the Save in the pause";
    const auto journals = Journals(work.path());
    ASSERT_EQ(journals.size(), 1u) << "the journal went with the Save";
    const ReadResult bytes = ReadWholeFile(journals[0]);
    const auto journalled = ParseJournal(bytes.bytes.data(), bytes.bytes.size());
    ASSERT_TRUE(journalled);
    const int restorable = static_cast<int>(journalled->points.size());
    EXPECT_GE(restorable, said - 1) << "the points after the Save are journalled";
    EXPECT_LE(restorable, said + 1);
    // From the run's start: the saved points come first, exactly as saved.
    const auto file = ParseDataFile(saved.bytes.data(), saved.bytes.size(), "saved.fia");
    ASSERT_TRUE(file.ok()) << "the saved file reads back";
    const auto savedPoints = file.contents->points.points();
    ASSERT_EQ(savedPoints.size(), 10u);
    for (std::size_t i = 0; i < savedPoints.size(); ++i) {
        EXPECT_EQ(journalled->points[i].time, savedPoints[i].time) << i;
        EXPECT_EQ(journalled->points[i].current, savedPoints[i].current) << i;
    }
}

// The sample list loaded before the run (a semicolon list with decimal commas, as a
// spreadsheet in a German locale saves it) and the choices made in the Quantification
// window come back with the killed run.
TEST_F(JournalE2E, AKilledRunComesBackWithItsSampleListAndQuantificationSettings) {
    // Both where the operator keeps them, away from the working folder.
    TempDir elsewhere;
    const auto bytes = [](std::string_view text) {
        return std::vector<std::uint8_t>(text.begin(), text.end());
    };
    elsewhere.write("list.csv", bytes("Name;Type;Concentration (mg/L)\r\n"
                                      "S1;standard;1,5\r\nS2;standard;2,5\r\n"
                                      "Blank;blank;\r\nRiver A;sample;\r\n"));
    elsewhere.write("chosen.json", bytes(R"({"detection": "report", "response": "area",
                                             "above_baseline": false, "model": "origin",
                                             "criteria": {"min_r2": 0.999}})"));
    const std::string list = elsewhere.file("list.csv");
    const std::string chosen = elsewhere.file("chosen.json");
    {
        Measuring program(work.path(), 0,
                          {{"VELMORA_RUN_PROBE_SAMPLES", QString::fromStdString(list)},
                           {"VELMORA_RUN_PROBE_QUANTIFICATION", QString::fromStdString(chosen)}});
        ASSERT_TRUE(program.WaitForPoints(20)) << "the measuring program did not measure";
        program.KillNow();
    }
    ASSERT_EQ(Journals(work.path()).size(), 1u);
    // Nothing but the journal's sidecars can give them back.
    std::filesystem::remove_all(elsewhere.path());

    InDirectory here(work.path());
    ModalScript script;
    script.expect("the restore question",
                  [&](QWidget* box) { Later([box] { AnswerMessage(box, QMessageBox::Yes); }); });
    RealProgram again;
    EXPECT_TRUE(script.problems().empty()) << script.problems().front();
    MainWindow& w = again.window();
    ASSERT_GT(w.document.points().pointCount(), 0u) << "the run came back";
    const quantification::SampleList& back = w.quantification.sampleList;
    EXPECT_EQ(back.unit, "mg/L");
    const struct {
        const char* name;
        quantification::SampleType type;
        std::optional<double> concentration;
    } rows[] = {{"S1", quantification::SampleType::standard, 1.5},
                {"S2", quantification::SampleType::standard, 2.5},
                {"Blank", quantification::SampleType::blank, 0.0},
                {"River A", quantification::SampleType::sample, std::nullopt}};
    ASSERT_EQ(back.rows.size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        EXPECT_EQ(back.rows[i].name, rows[i].name) << i;
        EXPECT_EQ(back.rows[i].type, rows[i].type) << i;
        EXPECT_EQ(back.rows[i].concentration, rows[i].concentration) << i;
    }
    const quantification::QuantifySettings& s = w.quantification.quantifySettings;
    EXPECT_EQ(s.detection, quantification::Detection::report);
    EXPECT_EQ(s.by, quantification::ResponseKind::area);
    EXPECT_FALSE(s.aboveBaseline);
    EXPECT_EQ(s.model, quantification::Model::origin);
    EXPECT_EQ(s.criteria.minR2, 0.999);
}

TEST_F(JournalE2E, ARunningProgramsJournalIsNotOfferedToAnother) {
    Measuring first(work.path());
    ASSERT_TRUE(first.WaitForPoints(3));
    InDirectory here(work.path());
    {
        ModalScript script; // no question expected: the journal is the first program's
        RealProgram second;
        QTest::qWait(300);
        EXPECT_TRUE(script.problems().empty()) << script.problems().front();
        EXPECT_EQ(second.window().document.points().pointCount(), 0u);
    }
    EXPECT_EQ(Journals(work.path()).size(), 1u) << "neither taken nor removed";
    EXPECT_TRUE(first.WaitForPoints(6)) << "the first program measures on";
}

} // namespace
