// What the status strip says of a sequence at chosen moments: the row last injected, which of
// its replicate injections, the whole seconds to the next injection, and a long name cut short
// at a character's boundary. The engine is the real one, its valve the rig's.
#include <gtest/gtest.h>

#include <vector>

#include "instrument/simulated/rig_valve.h"
#include "sequence/sequence_progress.h"
#include "support/temp_dir.h"

namespace {

struct Moment {
    const char* name;
    std::vector<std::string> rows;
    int replicates;
    double at; // the run's seconds of the last sample heard
    const char* shown;
};

const Moment moments[] = {
    {"BeforeTheFirstInjection", {"S1", "S2", "S3"}, 1, 1.0, "Row 1 of 3 (S1): injection in 4 s"},
    {"ATenthBeforeIt", {"S1", "S2", "S3"}, 1, 4.9, "Row 1 of 3 (S1): injection in 1 s"},
    {"AtTheFirstInjection", {"S1", "S2", "S3"}, 1, 5.0, "Row 1 of 3 (S1); next injection in 30 s"},
    {"InTheSecondRow", {"S1", "S2", "S3"}, 1, 47.3, "Row 2 of 3 (S2); next injection in 18 s"},
    {"AfterTheLastInjection",
     {"S1", "S2", "S3"},
     1,
     70.0,
     "Row 3 of 3 (S3): waiting for the baseline"},
    {"AReplicate",
     {"S1", "S2"},
     3,
     36.0,
     "Row 1 of 2 (S1), injection 2 of 3; next injection in 29 s"},
    {"TheLastReplicateOfARow",
     {"S1", "S2"},
     3,
     66.0,
     "Row 1 of 2 (S1), injection 3 of 3; next injection in 29 s"},
    {"TheLastInjectionOfAll",
     {"S1", "S2"},
     3,
     156.0,
     "Row 2 of 2 (S2), injection 3 of 3: waiting for the baseline"},
    {"ANameOfTwelveCharacters",
     {"Twelve chars"},
     1,
     1.0,
     "Row 1 of 1 (Twelve chars): injection in 4 s"},
    {"ALongerName",
     {"Sample from the north well"},
     1,
     1.0,
     "Row 1 of 1 (Sample from\xE2\x80\xA6): injection in 4 s"},
    {"ALongNameOfTwoByteLetters",
     {"Probe Müllerstraße"},
     1,
     1.0,
     "Row 1 of 1 (Probe Mülle\xE2\x80\xA6): injection in 4 s"},
    {"TwoByteLettersAtTheCut",
     {"Überprüfungsmuster"},
     1,
     1.0,
     "Row 1 of 1 (Überprüfung\xE2\x80\xA6): injection in 4 s"},
};

class TheSequencesProgress : public testing::TestWithParam<Moment> {};

TEST_P(TheSequencesProgress, SaysTheRowAndTheTimeToTheNextInjection) {
    const Moment& m = GetParam();
    TempDir rig;
    RigValve valve(rig.path());
    sequence::SequencePlan plan;
    plan.rows = m.rows;
    plan.replicates = m.replicates;
    sequence::SequenceEngine engine(valve, plan);
    // A sample every tenth of a second of the run up to the moment, on a flat current.
    for (int k = 0; k <= static_cast<int>(m.at * 10 + 0.5); ++k)
        engine.OnSample(k / 10.0, 20e-9);
    EXPECT_EQ(sequence::ProgressText(engine, m.at), m.shown);
    // Once the sequence has ended there is nothing to say: the instrument's name comes back.
    engine.End();
    EXPECT_EQ(sequence::ProgressText(engine, m.at), "");
}

INSTANTIATE_TEST_SUITE_P(Moments, TheSequencesProgress, testing::ValuesIn(moments),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
