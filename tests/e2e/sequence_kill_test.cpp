// A day's sequence on the rig, unattended, and a kill in the middle of another. Two programs
// run the same 40-injection sequence at the same time (5 standards, then 35 samples of known
// concentrations), each on a rig of its own with the same seed and the same autosampler tray,
// the rig's own schedule off, so that only the valve injects. The first runs to the end by
// itself and leaves the data file, its sidecars and the results; the second is killed with
// SIGKILL after about 20 injections. The program started again in the killed one's folder
// restores the run with its injections exactly as they were made, and its quantification
// gives each row whose window was over its own peak and the concentrations of the first run.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QProcess>
#include <QTest>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <map>
#include <span>

#include "core/csv.h"
#include "core/file_io.h"
#include "core/number_text.h"
#include "datafile/data_file.h"
#include "framework/qt/qt_program_settings.h"
#include "instrument/program_injectors.h"
#include "modal_script.h"
#include "quantification/injection_assignment.h"
#include "quantification/sample_list.h"
#include "real_program.h"
#include "support/temp_dir.h"

namespace {

using datafile::Injection;

// The sequence's figures. The rig's peak rises 1 s after its injection, tops 0.9 s later and
// tails off with a 3 s time constant. At 4 s between injections every peak's maximum (at
// 1.9 s, within about half a second under noise) lies 1.6 s inside its own window, and the
// previous tail has fallen to a third of its top when the next peak rises: 40 separate peaks,
// each in its own window. (The peak detection still parts 40 peaks at 2.5 s, but their tops
// then come within 0.6 s of the next injection, too close for a real-time run on a busy
// machine.) 40 x 4 s, the start delay and the last row's window make a run of under 3
// minutes; both programs run at once. At this pace a small peak after a large one rides on its
// tail and is flagged "steep baseline" (0.5 mg/L after 5.5 reads about 0.2): the test compares
// the two runs with each other, not with the truth.
constexpr const char* interval = "4";
constexpr double intervalSeconds = 4;
// Enough baseline before the first peak to measure the rig's noise on.
constexpr const char* startDelay = "5";
constexpr double startDelaySeconds = 5;
constexpr std::size_t killAfter = 21; // injections; rows 1 to 20 then have their windows over

struct Vial {
    std::string name;
    const char* type;
    double concentration;
};

// Standards of 1 to 8 mg/L, then the samples: seven solutions over the curve's range, each
// five times, every row a name of its own.
std::vector<Vial> Sequence() {
    std::vector<Vial> vials{{"S1", "standard", 1},
                            {"S2", "standard", 2},
                            {"S3", "standard", 4},
                            {"S4", "standard", 6},
                            {"S5", "standard", 8}};
    const double solutions[] = {3, 5.5, 0.5, 7, 1.5, 4.5, 2.5};
    for (int k = 0; k < 35; ++k)
        vials.push_back({"Sample " + std::to_string(k + 6), "sample", solutions[k % 7]});
    return vials;
}

// A number as a spreadsheet in a German locale writes it: a decimal comma.
std::string GermanNumber(double value) {
    std::string text = PointGeneral(value, 6);
    if (const auto point = text.find('.'); point != std::string::npos)
        text[point] = ',';
    return text;
}

// The sample list as such a spreadsheet saves it: semicolons, decimal commas, CR LF.
std::string ListCsv(const std::vector<Vial>& vials) {
    std::string csv = "Name;Type;Concentration (mg/L)\r\n";
    for (const Vial& v : vials)
        csv += v.name + ";" + v.type + ";" +
               (std::string(v.type) == "standard" ? GermanNumber(v.concentration) : "") + "\r\n";
    return csv;
}

// The tray as the same spreadsheet's row of concentrations, pasted.
QString TrayList(const std::vector<Vial>& vials) {
    std::string list;
    for (const Vial& v : vials)
        list += (list.empty() ? "" : ";") + GermanNumber(v.concentration);
    return QString::fromStdString(list);
}

// velmora-run-probe in its sequence mode, heard line by line.
class SequenceProbe {
public:
    SequenceProbe(const std::string& rig, const std::string& work, const std::string& list) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("VELMORA_SIM_DIR", QString::fromStdString(rig));
        env.insert("VELMORA_RUN_PROBE_SAMPLES", QString::fromStdString(list));
        env.insert("VELMORA_RUN_PROBE_SEQUENCE", QString(interval) + " " + startDelay);
        process_.setProcessEnvironment(env);
        process_.setWorkingDirectory(QString::fromStdString(work));
        process_.start(RunProbePath());
    }
    ~SequenceProbe() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(10000);
        }
    }
    // Reads what it has said, waiting up to `ms` for more.
    void Hear(int ms) {
        process_.waitForReadyRead(ms);
        pending_ += process_.readAllStandardOutput().toStdString();
        for (std::size_t end; (end = pending_.find('\n')) != std::string::npos;) {
            Take(pending_.substr(0, end));
            pending_.erase(0, end + 1);
        }
    }
    void KillNow() {
        ::kill(static_cast<pid_t>(process_.processId()), SIGKILL);
        process_.waitForFinished(10000);
        Hear(0); // what it said before it died is still in the pipe
    }

    std::vector<Injection> injections;
    double lastTime = -1;
    std::size_t points = 0; // the last count it said
    bool ended = false;
    std::string saved, problem;

private:
    void Take(const std::string& line) {
        const auto lastWord = [&line] { return line.substr(line.rfind(' ') + 1); };
        if (line.rfind("points ", 0) == 0) {
            lastTime = ReadPointNumber(lastWord()).value_or(-1);
            points = std::stoul(line.substr(7, line.find(' ', 7) - 7));
        } else if (line.rfind("injection ", 0) == 0) {
            // "injection ROW NAME T": the name between the row and the time may hold spaces.
            const std::size_t afterRow = line.find(' ', 10);
            const std::size_t beforeTime = line.rfind(' ');
            Injection i;
            i.row = std::stoul(line.substr(10, afterRow - 10)) - 1;
            i.name = line.substr(afterRow + 1, beforeTime - afterRow - 1);
            i.time = ReadPointNumber(lastWord()).value_or(-1);
            injections.push_back(i);
        } else if (line == "ended") {
            ended = true;
        } else if (line.rfind("saved ", 0) == 0) {
            saved = line.substr(6, line.rfind(' ') - 6);
        } else if (line.rfind("unsaved ", 0) == 0) {
            problem = "the program did not save the run at its end";
        } else if (line.rfind("refused: ", 0) == 0 || line.rfind("modal: ", 0) == 0) {
            problem = line;
        }
    }
    QProcess process_;
    std::string pending_;
};

// The rig of `dir`: the seed, no schedule, the tray filled through velmora-sim as an operator
// fills it; and velmora.ini of `work` naming the rig's valve, as Setup > Injector... keeps it,
// and the name its sequence's results at the end are saved under, as the Sequence dialog keeps
// it.
void PrepareRig(const std::string& dir, const std::string& work, const QString& tray) {
    setenv("VELMORA_SIM_DIR", dir.c_str(), 1);
    ASSERT_EQ(VelmoraSim({"seed", "26"}), 0);
    ASSERT_EQ(VelmoraSim({"schedule", "0"}), 0);
    ASSERT_EQ(VelmoraSim({"tray", tray}), 0);
    ASSERT_TRUE(
        VelmoraSimOutput({"status"}).contains("tray: 40 vials from request 1, vial 1 next"));
    QtProgramSettings settings(work);
    InjectorSelection injectors(MakeProgramInjector, settings);
    ASSERT_EQ(injectors.Choose({InjectorKind::rig, "", 'B'}), "");
    ASSERT_TRUE(settings.setValue("sequence/namePattern", "day40")) << settings.problem();
}

struct Reading {
    double response, found;
};

// The rows' responses and concentrations in the JSON of `velmora-tool quantify`, by row
// (from 0).
std::map<std::size_t, Reading> ReadingsByRow(const QByteArray& json) {
    std::map<std::size_t, Reading> readings;
    const QJsonArray injections = QJsonDocument::fromJson(json).object()["injections"].toArray();
    for (const QJsonValue& v : injections) {
        const QJsonObject o = v.toObject();
        if (o["row"].isDouble() && o["found"].isDouble())
            readings[static_cast<std::size_t>(o["row"].toInt() - 1)] = {o["response"].toDouble(),
                                                                        o["found"].toDouble()};
    }
    return readings;
}

// The concentration found for each name in a results file the program wrote.
std::map<std::string, double> FoundByName(const std::string& path) {
    std::map<std::string, double> found;
    const ReadResult read = ReadWholeFile(path);
    EXPECT_EQ(read.status, ReadStatus::Ok) << path;
    std::string error;
    const auto lines = ParseCsv(
        std::string_view(reinterpret_cast<const char*>(read.bytes.data()), read.bytes.size()),
        error);
    EXPECT_TRUE(lines) << error;
    if (!lines || lines->empty())
        return found;
    const CsvLine& header = lines->front();
    const auto column = [&header](std::string_view heading) {
        for (std::size_t k = 0; k < header.fields.size(); ++k)
            if (header.fields[k] == heading)
                return k;
        ADD_FAILURE() << "no column " << heading;
        return header.fields.size();
    };
    const std::size_t name = column("name"), value = column("found [mg/L]");
    for (std::size_t k = 1; k < lines->size(); ++k) {
        const CsvLine& line = (*lines)[k];
        if (value < line.fields.size() && name < line.fields.size())
            if (const auto v = ReadCsvNumber(line.fields[value]))
                found[line.fields[name]] = *v;
    }
    return found;
}

// The noise of a stretch of baseline: the standard deviation of its samples about their
// straight line (the rig's drift is a slope over a few seconds).
double BaselineNoise(std::span<const DataPoint> points, double from, double to) {
    std::vector<std::pair<double, double>> stretch;
    for (const DataPoint& p : points)
        if (p.time.value() >= from && p.time.value() < to)
            stretch.emplace_back(p.time.value(), p.current.value());
    const double n = static_cast<double>(stretch.size());
    if (stretch.size() < 10)
        return 0;
    double st = 0, sy = 0;
    for (const auto& [t, y] : stretch)
        st += t, sy += y;
    double stt = 0, sty = 0;
    for (const auto& [t, y] : stretch)
        stt += (t - st / n) * (t - st / n), sty += (t - st / n) * (y - sy / n);
    double residuals = 0;
    for (const auto& [t, y] : stretch) {
        const double r = y - sy / n - sty / stt * (t - st / n);
        residuals += r * r;
    }
    return std::sqrt(residuals / (n - 2));
}

// How steeply the current falls into the valley at `time` (amperes per second): the two
// samples before it. A valley where a tail meets the next rise is the last sample before the
// rise, so where the samples fall on the tail moves it along the tail.
double FallIntoValley(std::span<const DataPoint> points, double time) {
    std::size_t k = 1;
    while (k + 1 < points.size() && points[k].time.value() < time)
        ++k;
    return std::abs(points[k].current.value() - points[k - 1].current.value()) /
           (points[k].time.value() - points[k - 1].time.value());
}

class SequenceKill : public ::testing::Test {
protected:
    void TearDown() override { unsetenv("VELMORA_SIM_DIR"); }
    TempDir rigWhole, rigKilled, whole, killed, lists;
};

TEST_F(SequenceKill, FortyInjectionsRunUnattendedAndAKilledRunComesBackWithItsInjections) {
    const std::vector<Vial> vials = Sequence();
    const std::string csv = ListCsv(vials);
    lists.write("day.csv", std::vector<std::uint8_t>(csv.begin(), csv.end()));
    PrepareRig(rigWhole.path(), whole.path(), TrayList(vials));
    PrepareRig(rigKilled.path(), killed.path(), TrayList(vials));
    if (HasFailure())
        return;

    QElapsedTimer wall;
    wall.start();
    std::vector<Injection> saidBeforeKill, saidWhole;
    std::size_t pointsBeforeKill = 0;
    {
        SequenceProbe first(rigWhole.path(), whole.path(), lists.file("day.csv"));
        SequenceProbe second(rigKilled.path(), killed.path(), lists.file("day.csv"));
        bool killedYet = false;
        // The run's length and a minute for two programs starting on a busy machine.
        const double limitMs =
            1000 * (startDelaySeconds + intervalSeconds * (double(vials.size()) + 1) + 60);
        while (first.saved.empty() && first.problem.empty() && wall.elapsed() < limitMs) {
            first.Hear(50);
            if (killedYet)
                continue;
            second.Hear(50);
            // In the middle of a row's window, a second after its injection.
            if (second.injections.size() >= killAfter &&
                second.lastTime > second.injections.back().time + 1) {
                second.KillNow();
                killedYet = true;
                saidBeforeKill = second.injections;
                pointsBeforeKill = second.points;
            }
        }
        ASSERT_TRUE(first.problem.empty()) << first.problem;
        ASSERT_TRUE(second.problem.empty()) << second.problem;
        ASSERT_TRUE(killedYet) << "the second program made " << second.injections.size()
                               << " injections";
        ASSERT_TRUE(first.ended) << "the sequence did not end by itself";
        ASSERT_EQ(first.saved, "day40.fia") << "saved by the program itself, under its pattern";
        // Every row injected in the list's order, each one interval after the last (at the
        // first sample after its moment, on a machine busy with two programs).
        ASSERT_EQ(first.injections.size(), vials.size());
        for (std::size_t k = 0; k < vials.size(); ++k) {
            EXPECT_EQ(first.injections[k].row, k);
            EXPECT_EQ(first.injections[k].name, vials[k].name);
            const double due = startDelaySeconds + intervalSeconds * static_cast<double>(k);
            EXPECT_GE(first.injections[k].time, due) << k;
            EXPECT_LE(first.injections[k].time, due + 0.5) << k;
        }
        saidWhole = first.injections;
    }
    const double wallSeconds = static_cast<double>(wall.elapsed()) / 1000;

    // The uninterrupted run's files: the data, the injections as the program said them, the
    // sample list it ran.
    const ReadResult data = ReadWholeFile(whole.file("day40.fia"));
    ASSERT_EQ(data.status, ReadStatus::Ok);
    const auto file = ParseDataFile(data.bytes.data(), data.bytes.size(), "day40.fia");
    ASSERT_TRUE(file.ok());
    // The run ended by itself once the last row's window was over.
    EXPECT_GE(file.contents->points.points().back().time.value(),
              startDelaySeconds + intervalSeconds * static_cast<double>(vials.size()));
    const ReadResult injectionsText = ReadWholeFile(whole.file("day40.injections.csv"));
    ASSERT_EQ(injectionsText.status, ReadStatus::Ok);
    const std::string injectionsCsv(injectionsText.bytes.begin(), injectionsText.bytes.end());
    EXPECT_EQ(injectionsCsv.substr(0, injectionsCsv.find_first_of("\r\n")), "row,name,time [s]");
    const auto kept = quantification::LoadInjections(whole.file("day40.injections.csv"));
    ASSERT_TRUE(kept.injections) << kept.error;
    EXPECT_EQ(*kept.injections, saidWhole) << "kept as the program made them";
    const auto keptList = quantification::LoadSampleList(whole.file("day40.samples.csv"));
    ASSERT_TRUE(keptList.list) << keptList.error;
    ASSERT_EQ(keptList.list->rows.size(), vials.size());
    // Its results, from the saved data and their injections.
    QProcess tool;
    tool.setWorkingDirectory(QString::fromStdString(whole.path()));
    tool.start(ToolPath("velmora-tool"),
               {"quantify", "day40.fia", "--injections", "day40.injections.csv"});
    ASSERT_TRUE(tool.waitForFinished(60000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    const QByteArray results = tool.readAllStandardOutput();
    EXPECT_EQ(QJsonDocument::fromJson(results).object()["peaksBy"].toString().toStdString(),
              "injection");
    const std::map<std::size_t, Reading> uninterrupted = ReadingsByRow(results);
    EXPECT_EQ(uninterrupted.size(), vials.size()) << "every row of the whole run has a peak";
    // The results the program wrote by itself at the end are those of the saved data.
    const std::map<std::string, double> written = FoundByName(whole.file("day40.results.csv"));
    EXPECT_EQ(written.size(), vials.size());
    for (const auto& [row, reading] : uninterrupted) {
        ASSERT_TRUE(written.contains(vials[row].name)) << vials[row].name;
        EXPECT_NEAR(written.at(vials[row].name), reading.found, 1e-9 * std::abs(reading.found))
            << vials[row].name;
    }
    const ReadResult page = ReadWholeFile(whole.file("day40.quantification.pdf"));
    ASSERT_EQ(page.status, ReadStatus::Ok) << "the quantification page as PDF";
    EXPECT_EQ(std::string(page.bytes.begin(), page.bytes.begin() + 5), "%PDF-");

    // The program started again where the other was killed: Yes restores the run.
    setenv("VELMORA_SIM_DIR", rigKilled.path().c_str(), 1);
    InDirectory here(killed.path());
    ModalScript script;
    script.expect("the restore question",
                  [](QWidget* box) { Later([box] { AnswerMessage(box, QMessageBox::Yes); }); });
    RealProgram again;
    EXPECT_TRUE(script.problems().empty()) << script.problems().front();
    MainWindow& w = again.window();
    // Every sample is journalled as it is taken: the kill loses at most the one of its moment.
    ASSERT_GE(w.document.points().pointCount() + 1, pointsBeforeKill) << "the run came back";
    EXPECT_GE(w.document.points().points().back().time.value(), saidBeforeKill.back().time);
    ASSERT_TRUE(w.quantification.injections) << "the injections came back";
    EXPECT_EQ(*w.quantification.injections, saidBeforeKill)
        << "restored as the killed program made them";
    ASSERT_EQ(w.quantification.sampleList.rows.size(), vials.size());

    // Its quantification, as the Quantification window makes it.
    script.expect("Quantification",
                  [](QWidget* d) { Later([d] { ClickButton(ControlOf(d, IDOK)); }, 200); });
    again.menu("Work", "Quantification");
    EXPECT_TRUE(script.problems().empty()) << script.problems().front();
    const quantification::Quantification* q = w.quantification.ResultOfThisRun();
    ASSERT_NE(q, nullptr);
    ASSERT_TRUE(q->fit.valid) << q->fit.reason;

    // The responses are heights above the baseline in amperes.
    ASSERT_EQ(q->settings.by, quantification::ResponseKind::height);
    ASSERT_TRUE(q->settings.aboveBaseline);

    // What the rig's noise allows. Each response is a peak's top less its straight baseline
    // from valley to valley, read on samples with a noise of sigma each: the same solution's
    // responses in two runs differ by about sqrt(3) sigma (the top, and the line at the peak
    // from its two ends), six of which are allowed. And the two runs' samples fall at other
    // moments of their peaks (the valve turns at a sample, the plug arrives on the rig's
    // clock): a valley where a tail meets the next rise is the last sample before the rise,
    // and lies up to one sampling period further along the tail in one run than in the other,
    // its current higher or lower by the tail's fall in that time.
    const auto points = w.document.points().points();
    const double sigma = BaselineNoise(points, 1, startDelaySeconds + 0.9);
    ASSERT_GT(sigma, 0) << "no baseline to measure the noise on";
    const double period = w.settings.parameters().period.value();
    const auto responseTolerance = [&](const quantification::MeasuredPeak& peak) {
        return 6 * std::sqrt(3.0) * sigma +
               (FallIntoValley(points, peak.startTime) + FallIntoValley(points, peak.endTime)) *
                   period;
    };
    // Each run reads its concentrations off its own line through its five standards; the line
    // moves at a concentration by the standards' moves weighted by their leverages there.
    std::vector<std::pair<double, double>> standards; // known concentration, response moved
    for (const auto& l : q->injections)
        if (l.row && l.type == quantification::SampleType::standard && l.measured &&
            uninterrupted.contains(*l.row))
            standards.emplace_back(*l.concentration,
                                   std::abs(l.response - uninterrupted.at(*l.row).response));
    ASSERT_EQ(standards.size(), 5u);
    double mean = 0, sxx = 0;
    for (const auto& [x, moved] : standards)
        mean += x / 5;
    for (const auto& [x, moved] : standards)
        sxx += (x - mean) * (x - mean);
    const auto lineMoved = [&](double at) {
        double line = 0;
        for (const auto& [x, moved] : standards)
            line += std::abs(1.0 / 5 + (x - mean) * (at - mean) / sxx) * moved;
        return line;
    };
    const double slope = q->fit.coefficients.at(1);

    std::size_t compared = 0;
    double largest = 0, widest = 0;
    const std::vector<Injection>& made = saidBeforeKill;
    for (const auto& l : q->injections) {
        // The rows whose window was over when the program was killed: a later one was made.
        if (!l.row || *l.row + 1 >= made.size())
            continue;
        SCOPED_TRACE(vials[*l.row].name);
        ASSERT_TRUE(l.measured) << "row " << *l.row + 1 << " has no peak";
        EXPECT_GT(l.measured->time, made[*l.row].time);
        EXPECT_LT(l.measured->time, made[*l.row + 1].time) << "a peak of another window";
        ASSERT_TRUE(l.found);
        ASSERT_TRUE(uninterrupted.contains(*l.row));
        const Reading& other = uninterrupted.at(*l.row);
        const double response = responseTolerance(*l.measured);
        EXPECT_NEAR(l.response, other.response, response);
        // Its own response within the noise, the line moved as its standards' responses did.
        const double tolerance = (response + lineMoved(*l.found)) / slope;
        // Below half the difference to the solutions of the rows beside it: their peaks
        // would show.
        double nearest = 1e9;
        for (std::size_t beside : {*l.row - 1, *l.row + 1})
            if (beside < vials.size())
                nearest = std::min(
                    nearest, std::abs(vials[beside].concentration - vials[*l.row].concentration));
        ASSERT_LT(tolerance, nearest / 2) << "mg/L";
        const double difference = std::abs(*l.found - other.found);
        EXPECT_LE(difference, tolerance) << *l.found << " against " << other.found;
        largest = std::max(largest, difference);
        widest = std::max(widest, tolerance);
        ++compared;
    }
    EXPECT_EQ(compared, killAfter - 1);
    // The figures through the program's own number texts: the test runs in a German locale too.
    const std::string said =
        "sequence kill: " + PointFixed(wallSeconds, 1) + " s wall, " +
        std::to_string(vials.size()) + " injections in the whole run, " +
        std::to_string(made.size()) + " before the kill, " + std::to_string(compared) +
        " rows compared, largest difference " + PointFixed(largest, 4) +
        " mg/L (widest tolerance " + PointFixed(widest, 4) + " mg/L; baseline noise " +
        PointGeneral(sigma, 3) + " A, curve slope " + PointGeneral(slope, 4) + " A per mg/L)";
    std::printf("%s\n", said.c_str());
}

} // namespace
