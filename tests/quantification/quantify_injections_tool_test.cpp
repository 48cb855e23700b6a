// velmora-tool quantify with the run's injections file, run as the built program: each row
// its own injection's peak and "peaksBy" saying so, time order on request or without the
// file, and one sentence for a bad injections file.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>

#include "injection_sequence.h"
#include "support/temp_dir.h"
#include "velmora_tool_run.h"

namespace {

using namespace quantification;

// Runs the built tool in a temporary folder and checks its exit code, the JSON on standard output
// and the messages on standard error. The fixture saves a run, its sample list and its injections
// under one base name, so the tool finds the last two from the run's name alone. Each test then
// uses, renames or overwrites the injections file to choose how rows get their peaks.
struct Outcome : fixture::ToolOutcome {
    // Output that does not parse gives an empty object, whose fields read as null, 0 or "", so the
    // tests look at the exit code first.
    QJsonObject json() const { return QJsonDocument::fromJson(out).object(); }
};

class QuantifyInjections : public testing::Test {
protected:
    void SetUp() override {
        // The second injection of A (row 6) gives no peak.
        sequence = fixture::StandardsAndTriplicates(5);
        dir.write("run1.fia", fixture::SequenceFile(sequence));
        ASSERT_FALSE(SaveSampleList(dir.file("run1.samples.csv"), sequence.list));
        ASSERT_FALSE(SaveInjections(dir.file("run1.injections.csv"), sequence.injections));
    }
    Outcome Run(const QStringList& args) const {
        // The braces initialise the ToolOutcome base, which works only while Outcome stays an
        // aggregate: a constructor added to it would break this.
        return {fixture::RunVelmoraTool(dir.path(), args)};
    }
    static QJsonObject Sample(const QJsonObject& j, const QString& name) {
        for (const auto& s : j["samples"].toArray())
            if (s.toObject()["name"].toString() == name)
                return s.toObject();
        // ASSERT_ macros cannot be used in a function that returns a value, so an unknown name is
        // recorded as a failure and the caller reads on from an empty object.
        ADD_FAILURE() << name.toStdString();
        return {};
    }
    fixture::Sequence sequence;
    TempDir dir;
};

TEST_F(QuantifyInjections, TheRunsOwnInjectionsGiveThePeaks) {
    const Outcome o = Run({"quantify", "run1.fia"});
    ASSERT_EQ(o.exitCode, 0) << o.err.toStdString();
    const QJsonObject j = o.json();
    EXPECT_EQ(j["peaksBy"].toString(), "injection");
    EXPECT_TRUE(j["accepted"].toBool());
    EXPECT_FALSE(j["assignment_uncertain"].toBool());
    const QJsonArray lines = j["injections"].toArray();
    ASSERT_EQ(lines.size(), 10);
    for (int r = 0; r < 10; ++r) {
        const QJsonObject l = lines[r].toObject();
        EXPECT_EQ(l["row"].toInt(), r + 1);
        EXPECT_EQ(l["injected"].toDouble(), sequence.injections[static_cast<std::size_t>(r)].time);
        if (r == 5) {
            EXPECT_TRUE(l["peak"].isNull());
            EXPECT_EQ(l["flag"].toString(), "no peak");
        } else {
            // Peaks are numbered from 1 without a gap: row 5 has peak 5, row 6 none, and row 7 (r
            // = 6) peak 6.
            EXPECT_EQ(l["peak"].toInt(), r < 5 ? r + 1 : r);
            EXPECT_EQ(l["flag"].toString(), "");
        }
    }
    // The lost reading is left out, not counted as zero, which would pull the mean of A from 3 to
    // 2.
    EXPECT_EQ(Sample(j, "A")["n"].toInt(), 2);
    EXPECT_NEAR(Sample(j, "A")["mean"].toDouble(), 3, 0.03);
    EXPECT_NEAR(Sample(j, "B")["mean"].toDouble(), 5, 0.05);
    EXPECT_NE(o.err.toStdString().find(
                  "velmora-tool: warning: Rows without a peak after their injection: 6 (A)."),
              std::string::npos)
        << o.err.toStdString();
}

TEST_F(QuantifyInjections, TimeOrderWithoutTheFileOrOnRequest) {
    const Outcome asked = Run({"quantify", "run1.fia", "--by-order"});
    ASSERT_EQ(asked.exitCode, 0) << asked.err.toStdString();
    EXPECT_EQ(asked.json()["peaksBy"].toString(), "order");
    EXPECT_TRUE(asked.json()["assignment_uncertain"].toBool());
    // Nine peaks dealt out in order to ten rows slip by one after row 5: A's last row takes B's
    // first peak, so its mean is (3 + 3 + 5) / 3 = 3.67.
    EXPECT_GT(Sample(asked.json(), "A")["mean"].toDouble(), 3.5);
    EXPECT_TRUE(asked.json()["injections"].toArray()[0].toObject()["injected"].isNull());

    std::filesystem::rename(dir.file("run1.injections.csv"), dir.file("sequence.csv"));
    const Outcome without = Run({"quantify", "run1.fia"});
    ASSERT_EQ(without.exitCode, 0) << without.err.toStdString();
    EXPECT_EQ(without.json()["peaksBy"].toString(), "order");
    const Outcome given = Run({"quantify", "run1.fia", "--injections", "sequence.csv"});
    ASSERT_EQ(given.exitCode, 0) << given.err.toStdString();
    EXPECT_EQ(given.json()["peaksBy"].toString(), "injection");
    EXPECT_EQ(Run({"quantify", "run1.fia", "--injections", "sequence.csv", "--by-order"}).exitCode,
              2);
}

TEST_F(QuantifyInjections, ABadInjectionsFileIsNamedAndNothingWritten) {
    {
        std::ofstream out(dir.file("run1.injections.csv"), std::ios::binary | std::ios::trunc);
        out << "row,name,time [s]\r\n1,S2,10\r\n2,S4,abc\r\n";
    }
    const Outcome o = Run({"quantify", "run1.fia"});
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_TRUE(o.out.isEmpty());
    EXPECT_NE(o.err.toStdString().find(
                  "run1.injections.csv: line 3: 'abc' is not a time in seconds from 0."),
              std::string::npos)
        << o.err.toStdString();
    // A file named on the command line must exist, whereas a missing default file only means time
    // order.
    const Outcome missing = Run({"quantify", "run1.fia", "--injections", "none.csv"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.toStdString().find("none.csv: no such injections file."),
              std::string::npos)
        << missing.err.toStdString();
}

} // namespace
