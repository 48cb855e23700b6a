// The acceptance criteria of a calibration curve: each criterion met and failed, the reasons
// given, and every concentration read off a curve that is not accepted flagged.
#include <gtest/gtest.h>

#include <vector>

#include "quantification/quantify.h"

namespace {

using namespace quantification;

struct Injection {
    const char* name;
    SampleType type;
    std::optional<double> known;
    double response; // amperes
};

Quantification QuantifyInjections(const std::vector<Injection>& injections,
                                  const QuantifySettings& settings = {}) {
    std::vector<MeasuredPeak> peaks;
    SampleList list;
    list.unit = "mg/L";
    for (const Injection& i : injections) {
        MeasuredPeak p;
        p.time = 15.0 * static_cast<double>(peaks.size()) + 7;
        p.height = p.heightAboveBaseline = i.response;
        p.area = p.areaAboveBaseline = i.response * 4;
        peaks.push_back(p);
        list.rows.push_back({i.name, i.type, i.known, false});
    }
    return Quantify(peaks, list, settings);
}

// Standards at 1, 2, 4, 6, 8 with responses 0.1 uA per mg/L, each nudged by `off` (a
// fraction) at the index given, then the sample A at 3 mg/L twice.
std::vector<Injection> Series(std::size_t nudged, double off, double secondA = 0.3e-6) {
    std::vector<Injection> s;
    const double c[] = {1, 2, 4, 6, 8};
    const char* names[] = {"S1", "S2", "S4", "S6", "S8"};
    for (std::size_t k = 0; k < 5; ++k)
        s.push_back(
            {names[k], SampleType::standard, c[k], c[k] * 0.1e-6 * (k == nudged ? 1 + off : 1)});
    s.push_back({"A", SampleType::sample, std::nullopt, 0.3e-6});
    s.push_back({"A", SampleType::sample, std::nullopt, secondA});
    return s;
}

TEST(Acceptance, EachCriterionWithItsReason) {
    struct Case {
        const char* name;
        std::vector<Injection> injections;
        bool accepted;
        const char* reason; // a part of one of the reasons
    } cases[] = {
        {"AllGood", Series(9, 0), true, ""},
        // 18 % off at the lowest standard is within its 20 %; at 4 mg/L it is not within 15 %
        // (the fitted line moves a little towards it, so the read-back error is smaller).
        {"LowestWithinItsWiderLimit", Series(0, 0.18), true, ""},
        {"LowestBeyondIt", Series(0, 0.6), false, "S1 (1.000 mg/L) reads back as"},
        {"MiddleStandardOff", Series(2, 0.30), false, "S4 (4.000 mg/L) reads back as"},
        {"PoorFit", Series(3, -0.35), false, "R^2 0."},
        {"ReplicatesOfAStandardApart",
         [] {
             auto s = Series(9, 0);
             s.insert(s.begin() + 3, {"S4", SampleType::standard, 4.0, 0.52e-6});
             return s;
         }(),
         false, "The replicates of S4 have an RSD of"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Quantification q = QuantifyInjections(c.injections);
        ASSERT_TRUE(q.fit.valid) << q.fit.reason;
        EXPECT_EQ(q.accepted, c.accepted);
        if (c.accepted) {
            EXPECT_TRUE(q.rejections.empty()) << q.rejections.front();
            EXPECT_EQ(q.samples[0].flag, "");
            continue;
        }
        std::string reasons;
        for (const std::string& r : q.rejections)
            reasons += r + "\n";
        EXPECT_NE(reasons.find(c.reason), std::string::npos) << reasons;
        // Nothing read off it goes unflagged.
        EXPECT_NE(q.samples[0].flag.find(notAcceptedFlag), std::string::npos);
        for (const InjectionResult& l : q.injections) {
            if (l.type == SampleType::sample) {
                EXPECT_NE(l.flag.find(notAcceptedFlag), std::string::npos);
            }
        }
    }
}

TEST(Acceptance, SampleReplicatesApartAreFlaggedAndLimitsAreSettings) {
    // A's two injections at 3 and 4 mg/L: an RSD of 20 %, above 15 %.
    const Quantification q = QuantifyInjections(Series(9, 0, 0.4e-6));
    EXPECT_TRUE(q.accepted);
    EXPECT_EQ(q.samples[0].flag, rsdFlag);
    // Stricter limits make the same curve fail: the criteria are the settings', not fixed.
    QuantifySettings strict;
    strict.criteria.backCalculationPercent = 1;
    strict.criteria.lowestBackCalculationPercent = 1;
    EXPECT_TRUE(QuantifyInjections(Series(0, 0.05)).accepted);
    EXPECT_FALSE(QuantifyInjections(Series(0, 0.05), strict).accepted);
}

} // namespace

namespace {

// Every flag that applies, together: on a poor curve (x 1, 2, 3; y 0.1, 0.3, 0.2 uA: slope
// 0.05 uA per mg/L, s(y/x) 0.122, LOD 8.1, LOQ 24.5 mg/L) a sample read above the highest
// standard is below the LOQ as well, and one below zero is negative and below the LOD.
TEST(Flags, EveryOneThatApplies) {
    const Quantification q =
        QuantifyInjections({{"S1", SampleType::standard, 1.0, 0.1e-6},
                            {"S2", SampleType::standard, 2.0, 0.3e-6},
                            {"S3", SampleType::standard, 3.0, 0.2e-6},
                            {"High", SampleType::sample, std::nullopt, 0.35e-6},
                            {"Low", SampleType::sample, std::nullopt, 0.05e-6}});
    ASSERT_TRUE(q.fit.valid) << q.fit.reason;
    ASSERT_EQ(q.samples.size(), 2u);
    EXPECT_EQ(q.samples[0].flag,
              "below LOD; below LOQ; above the highest standard; curve not accepted");
    EXPECT_EQ(q.samples[1].flag, "negative; below LOD; below LOQ; curve not accepted");
}

} // namespace
