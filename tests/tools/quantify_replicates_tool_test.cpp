// velmora-tool quantify, run as the built program, on a sequence of five standards and three
// samples each injected three times (24 injections): one JSON line per injection with its
// row and which of the row's injections it is, and everything else (the curve, the standards,
// the samples, every line's figures, the results CSV) as the list with every row written
// three times gives it. One injection of B gives no peak: only its reading is empty, and B's
// figures say a replicate had none.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <filesystem>
#include <gtest/gtest.h>

#include "quantification/replicated_sequence.h"
#include "quantification/velmora_tool_run.h"
#include "support/temp_dir.h"

namespace {

using namespace quantification;

constexpr std::size_t replicates = 3;
constexpr std::size_t silent = 19; // B's second injection

class QuantifyReplicates : public testing::Test {
protected:
    void SetUp() override {
        s = fixture::ReplicatedSequence({{"S1", SampleType::standard, 1},
                                         {"S2", SampleType::standard, 2},
                                         {"S3", SampleType::standard, 4},
                                         {"S4", SampleType::standard, 6},
                                         {"S5", SampleType::standard, 8},
                                         {"A", SampleType::sample, 3},
                                         {"B", SampleType::sample, 5.5},
                                         {"C", SampleType::sample, 0.5}},
                                        replicates, silent);
        std::filesystem::create_directory(dir.file("written"));
        for (const bool written : {false, true}) {
            const std::string at = written ? "written/" : "";
            dir.write(at + "run1.fia", fixture::PointsFile(s.points));
            ASSERT_FALSE(
                SaveSampleList(dir.file(at + "run1.samples.csv"), written ? s.written : s.list));
            ASSERT_FALSE(SaveInjections(dir.file(at + "run1.injections.csv"),
                                        written ? s.writtenInjections : s.injections));
        }
    }
    fixture::ToolOutcome Run(const std::string& folder, const QStringList& args) const {
        const fixture::ToolOutcome o = fixture::RunVelmoraTool(dir.file(folder), args);
        EXPECT_EQ(o.exitCode, 0) << o.err.toStdString();
        return o;
    }
    static QJsonObject Json(const fixture::ToolOutcome& o) {
        return QJsonDocument::fromJson(o.out).object();
    }
    fixture::Replicated s;
    TempDir dir;
};

TEST_F(QuantifyReplicates, EveryInjectionIsAReadingOfItsRow) {
    const QJsonObject j = Json(Run("", {"quantify", "run1.fia"}));
    EXPECT_EQ(j["peaksBy"].toString(), "injection");
    EXPECT_TRUE(j["accepted"].toBool());
    EXPECT_FALSE(j["assignment_uncertain"].toBool());
    const QJsonArray lines = j["injections"].toArray();
    ASSERT_EQ(lines.size(), 24);
    for (int k = 0; k < 24; ++k) {
        SCOPED_TRACE("injection " + std::to_string(k + 1));
        const QJsonObject l = lines[k].toObject();
        const auto n = static_cast<std::size_t>(k);
        EXPECT_EQ(l["row"].toInt(), k / 3 + 1);
        EXPECT_EQ(l["name"].toString().toStdString(), s.list.rows[n / 3].name);
        EXPECT_EQ(l["replicate"].toInt(), k % 3 + 1);
        EXPECT_EQ(l["replicates"].toInt(), 3);
        EXPECT_EQ(l["injected"].toDouble(), s.injections[n].time);
        EXPECT_EQ(l["peak"].isNull(), n == silent);
        EXPECT_EQ(l["flag"].toString() == "no peak", n == silent)
            << l["flag"].toString().toStdString();
    }
    for (const auto& value : j["samples"].toArray()) {
        const QJsonObject sample = value.toObject();
        const std::string name = sample["name"].toString().toStdString();
        SCOPED_TRACE(name);
        const double truth = name == "A" ? 3 : name == "B" ? 5.5 : 0.5;
        EXPECT_EQ(sample["n"].toInt(), name == "B" ? 2 : 3);
        EXPECT_NEAR(sample["mean"].toDouble(), truth, 0.03 * truth);
        EXPECT_EQ(sample["flag"].toString().contains(replicateWithoutPeakFlag), name == "B")
            << sample["flag"].toString().toStdString();
    }
    EXPECT_EQ(j["standards"].toArray().size(), 5);
    EXPECT_EQ(j["standards"].toArray()[0].toObject()["n"].toInt(), 3);
}

TEST_F(QuantifyReplicates, GiveWhatTheRowsWrittenThreeTimesGive) {
    QJsonObject j = Json(Run("", {"quantify", "run1.fia"}));
    QJsonObject written = Json(Run("written", {"quantify", "run1.fia"}));
    // Each line as the written list's but for its row and its place among the row's injections.
    QJsonArray lines = j["injections"].toArray(), writtenLines = written["injections"].toArray();
    ASSERT_EQ(lines.size(), writtenLines.size());
    for (qsizetype k = 0; k < lines.size(); ++k) {
        QJsonObject l = lines[k].toObject(), w = writtenLines[k].toObject();
        EXPECT_EQ(w["replicate"].toInt(), 1);
        EXPECT_EQ(w["replicates"].toInt(), 1);
        for (const char* key : {"row", "replicate", "replicates"}) {
            l.remove(key);
            w.remove(key);
        }
        EXPECT_EQ(l, w) << "line " << k + 1;
    }
    for (const char* key : {"injections", "warnings"}) {
        j.remove(key);
        written.remove(key);
    }
    EXPECT_EQ(j, written);

    // The results CSV names no row: it is the same file.
    const auto csv = Run("", {"quantify", "run1.fia", "--format", "csv"});
    EXPECT_EQ(csv.out, Run("written", {"quantify", "run1.fia", "--format", "csv"}).out);
    EXPECT_EQ(csv.out.count('\n'), 25) << csv.out.toStdString();
    // The silent injection's line is there, empty, in its place.
    EXPECT_EQ(csv.out.count(",no peak,"), 1) << csv.out.toStdString();
}

} // namespace
