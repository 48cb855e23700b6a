/*
 * Checks the binary data file in both directions: collections are turned into bytes and compared
 * with a fixed layout, and bytes or real files in temporary folders are parsed back. A save puts
 * the parameters at the end of the collection as its last item and takes them off again, so the
 * tests look at the run once more after writing. A refused file must give a problem code and a
 * message, but no contents. Tests that need odd headers patch a good file in place, with the
 * stored limit at byte 4 and the delta at byte 6.
 */
#include "datafile/data_file.h"

#include <QTemporaryDir>
#include <cstring>
#include <gtest/gtest.h>

#include "core/file_io.h"
#include "fixtures.h"

namespace {

using fixtures::Bytes;
using fixtures::FileBytes;
using fixtures::Point;

// The caller must make sure that b holds at least n bytes, since the range is not checked here.
// The tests assert the size first.
Bytes Prefix(const Bytes& b, std::size_t n) {
    return Bytes(b.begin(), b.begin() + n);
}

// Values unlike the defaults, so that a reader which dropped the stored record and returned the
// default one would be noticed. The name holds a byte above 0x7F to show that text passes through
// unchanged; the escape ends at E9 because the t after it is no hex digit.
ParameterRecord UnusualParameters() {
    ParameterRecord p = DefaultParameterRecord();
    p.dateText.set("1996.05.07");
    p.timeText.set("9:05:30");
    p.nameText.set("Ascorbic acid \xE9talon");
    p.descriptionLines[3].set("line four");
    p.currentAxisUpper.set("500 nA");
    p.currentShift = Real6::of(-2.5e-8);
    p.damping.set(80);
    p.period = Real6::of(0.055);
    return p;
}

Bytes BytesOfFile(const std::string& path) {
    ReadResult r = ReadWholeFile(path);
    // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function
    // returning void. After a failure the caller still gets whatever bytes were read.
    EXPECT_EQ(r.status, ReadStatus::Ok) << path;
    return r.bytes;
}

TEST(DataFile, TwoPointsGiveA797ByteFile) {
    const Bytes b = fixtures::TwoPointFile();
    // The size is 8 bytes of header, two points of 14 bytes each, and the parameters with their
    // tag: 769 + 28 = 797.
    ASSERT_EQ(b.size(), 797u);
    // The stored count is 3 for two points, because the parameter item is counted as well.
    EXPECT_EQ(Prefix(b, 10), (Bytes{0x32, 0x00, 0x03, 0x00, 0xDE, 0x3F, 0x00, 0x00, 0x76, 0x02}));
}

TEST(DataFile, PointAtOneSecondAndOneMicroampere) {
    const Bytes b = FileBytes({Point(1.0, 1e-6)});
    // The first item starts right after the 8-byte header and is 14 bytes long: a 2-byte tag, then
    // time and current as 6-byte reals.
    const Bytes item(b.begin() + 8, b.begin() + 22);
    EXPECT_EQ(item, (Bytes{0x76, 0x02, 0x81, 0x00, 0x00, 0x00, 0x00, 0x00, 0x6D, 0xAF, 0x05, 0xBD,
                           0x37, 0x06}));
}

TEST(DataFile, EmptyRunIsTheHeaderAndTheParameterRecord) {
    const ParameterRecord p = UnusualParameters();
    const Bytes b = FileBytes({}, p);
    ASSERT_EQ(b.size(), 769u);
    EXPECT_EQ(Prefix(b, 10), (Bytes{0x32, 0x00, 0x01, 0x00, 0xDE, 0x3F, 0x00, 0x00, 0x77, 0x02}));
    // The record is stored exactly as it lies in memory, so changing the size or order of its
    // members changes the file format.
    EXPECT_EQ(std::memcmp(b.data() + 10, &p, sizeof p), 0);

    const DataFileLoad load = ParseDataFile(b.data(), b.size(), "empty.fia");
    ASSERT_TRUE(load.ok()) << load.error.message();
    // The file counts one item, the parameters. The parser hands them over separately, which
    // leaves 0 in the collection.
    EXPECT_EQ(load.contents->points.count(), 0);
    EXPECT_EQ(load.contents->parameters, p);
}

TEST(DataFile, SaveLoadSaveGivesIdenticalBytes) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string first = JoinPath(dir.path().toStdString(), "run.fia");
    const std::string second = JoinPath(dir.path().toStdString(), "again.fia");

    PointCollection run;
    // The default capacity of 16350 leaves room for the parameter item after these 16300 points.
    // The sine gives currents of both signs.
    for (int i = 0; i < 16300; ++i) // a full run
        ASSERT_TRUE(run.append(Point(i * 0.1, 1e-6 * std::sin(i * 0.01) - 3e-9)));
    const ParameterRecord p = UnusualParameters();
    // The write functions return an optional error, so an empty result means success.
    ASSERT_FALSE(WriteDataFile(first, run, p).has_value());
    EXPECT_EQ(run.count(), 16300) << "the parameter item is taken off again";
    EXPECT_EQ(run.parameterItem(), nullptr);

    DataFileLoad load = LoadDataFile(first);
    ASSERT_TRUE(load.ok()) << load.error.message();
    EXPECT_EQ(load.contents->parameters, p);
    ASSERT_EQ(load.contents->points.pointCount(), run.pointCount());
    for (std::size_t i = 0; i < run.pointCount(); ++i) {
        // ASSERT stops at the first difference instead of reporting thousands of them. The reals
        // are compared exactly, since a round trip may not change a single bit.
        ASSERT_EQ(load.contents->points[i].time, run[i].time);
        ASSERT_EQ(load.contents->points[i].current, run[i].current);
    }
    // The second save uses only what was loaded, so anything lost in reading would show up as a
    // difference between the two files.
    ASSERT_FALSE(WriteDataFile(second, load.contents->points, load.contents->parameters));
    const Bytes a = BytesOfFile(first), b = BytesOfFile(second);
    EXPECT_EQ(a.size(), datafile::FileSizeFor(16300));
    EXPECT_EQ(a, b);
}

TEST(DataFile, FailedWriteIsReportedAndLeavesTheRunAsItWas) {
    PointCollection run;
    run.append(Point(1, 1e-6));
    const auto error = WriteDataFile("/nonexistent-folder/run.fia", run, DefaultParameterRecord());
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->path, "/nonexistent-folder/run.fia");
    // Only the presence of a reason is checked, as its wording comes from the system.
    EXPECT_FALSE(error->reason.empty());
    EXPECT_EQ(run.count(), 1);
    EXPECT_EQ(run.parameterItem(), nullptr);
}

TEST(DataFile, FullCollectionWithoutRoomForTheParametersIsNotWritten) {
    QTemporaryDir dir;
    const std::string path = JoinPath(dir.path().toStdString(), "full.fia");
    // Limit 3 and delta 0: three points fill the collection and it cannot grow, so the parameters
    // have no place as a fourth item.
    PointCollection run(3, 0);
    for (int i = 0; i < 3; ++i)
        run.append(Point(i, 0));
    const auto error = WriteDataFile(path, run, DefaultParameterRecord());
    ASSERT_TRUE(error.has_value());
    // The refusal may not leave an empty or partial file behind.
    EXPECT_EQ(ReadWholeFile(path).status, ReadStatus::Missing);
    EXPECT_EQ(run.count(), 3);
}

TEST(DataFile, EveryDamagedFileIsRefusedWithOneSentence) {
    for (const auto& c : fixtures::DamagedFiles()) {
        SCOPED_TRACE(c.name);
        const Bytes b = c.bytes();
        const DataFileLoad load = ParseDataFile(b.data(), b.size(), "damaged.fia");
        EXPECT_EQ(load.problem, c.problem);
        EXPECT_FALSE(load.ok());
        EXPECT_FALSE(load.contents.has_value());
        EXPECT_EQ(load.error.path, "damaged.fia");
        const std::string message = load.error.message();
        // rfind with position 0 can match only at the very start, so this checks that the message
        // begins with the file name.
        EXPECT_EQ(message.rfind("damaged.fia: ", 0), 0u) << message;
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
}

TEST(DataFile, FilesThatCannotBeOpenedAreRefused) {
    QTemporaryDir dir;
    const std::string missing = JoinPath(dir.path().toStdString(), "missing.fia");
    const std::string folder = dir.path().toStdString();
    // A folder exists but is not a readable file; it must end in the same problem as a missing
    // one.
    for (const std::string& path : {missing, folder}) {
        const DataFileLoad load = LoadDataFile(path);
        EXPECT_EQ(load.problem, DataFileProblem::CannotOpen) << path;
        EXPECT_FALSE(load.contents.has_value());
        EXPECT_EQ(load.error.path, path);
        EXPECT_NE(load.error.message().find("cannot be opened"), std::string::npos);
    }
}

TEST(DataFile, LoadedCollectionHoldsAFullRunWhateverTheStoredLimit) {
    struct Case {
        std::int16_t storedLimit;
        std::int16_t expected;
    };
    const Case cases[] = {
        {16350, 16350}, // every file this program writes
        {16380, 16380}, // a larger stored capacity is kept
        {100, 16350},   // too small for a run: raised to the run's capacity
        {0, 16350},     {-7, 16350}, {32767, 16380}, // beyond the format: clamped
    };
    for (const auto& c : cases) {
        Bytes b = fixtures::TwoPointFile();
        fixtures::PutLe16(b, 4, c.storedLimit);
        DataFileLoad load = ParseDataFile(b.data(), b.size(), "limit.fia");
        ASSERT_TRUE(load.ok()) << c.storedLimit;
        PointCollection& points = load.contents->points;
        EXPECT_EQ(points.limit(), c.expected) << c.storedLimit;
        // The stored value is reported as it was read, even where the capacity differs: a stored
        // -7 stays -7 while the limit becomes 16350.
        EXPECT_EQ(load.contents->storedLimit, c.storedLimit);
        // A new run empties the collection and records into it up to its stop at 16300
        // points; saving then appends the parameters.
        points.clear();
        for (int i = 0; i < 16300; ++i)
            ASSERT_TRUE(points.append(Point(i, 0))) << c.storedLimit;
        // The parameters are item 16301, which still fits even the smallest capacity expected
        // above, 16350.
        EXPECT_TRUE(points.append(std::make_unique<ParameterItem>()));
    }
}

TEST(DataFile, StoredCountAboveTheStoredLimitRaisesTheCapacity) {
    std::vector<DataPoint> many;
    // 16379 points and the parameters make 16380 items, the largest collection the format allows.
    // FileBytes picks the larger capacity for this many points.
    for (int i = 0; i < 16379; ++i)
        many.push_back(Point(i, 1e-9));
    Bytes b = FileBytes(many);
    // The header now claims room for 10 items while its count says 16380, so the reader has to go
    // by the count.
    fixtures::PutLe16(b, 4, 10);
    const DataFileLoad load = ParseDataFile(b.data(), b.size(), "many.fia");
    ASSERT_TRUE(load.ok()) << load.error.message();
    EXPECT_EQ(load.contents->points.count(), 16379);
    EXPECT_EQ(load.contents->points.limit(), 16380);
}

TEST(DataFile, StoredDeltaIsKept) {
    Bytes b = fixtures::TwoPointFile();
    fixtures::PutLe16(b, 6, 5);
    const DataFileLoad load = ParseDataFile(b.data(), b.size(), "delta.fia");
    ASSERT_TRUE(load.ok());
    EXPECT_EQ(load.contents->storedDelta, 5);
    EXPECT_EQ(load.contents->points.delta(), 5);
}

TEST(DataFile, BytesAfterTheLastItemAreIgnored) {
    Bytes b = fixtures::TwoPointFile();
    // The parser stops after the counted items, so extra bytes do no harm, whereas missing ones
    // make the file too short.
    b.insert(b.end(), 128, 0x1A); // padding some copy programs add
    const DataFileLoad load = ParseDataFile(b.data(), b.size(), "padded.fia");
    ASSERT_TRUE(load.ok());
    EXPECT_EQ(load.contents->points.count(), 2);
    EXPECT_EQ(load.contents->points[1].current, Real6::of(2e-6));
}

TEST(DataFile, CollectionWithoutParametersHasNoFileBytes) {
    PointCollection c;
    c.append(Point(1, 1));
    // The parameters have to be the last item of a file. Without them the result is empty rather
    // than a file that could not be read back.
    EXPECT_TRUE(DataFileBytes(c).empty());
}

} // namespace
