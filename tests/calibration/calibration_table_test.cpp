/*
 * Pins down the 384-byte calibration file and the arithmetic that uses it. Tables are turned into
 * bytes with BytesOf and compared with byte lists, so a change of layout or of rounding shows at
 * once. Loading and saving work in temporary directories: a load gives a status, a message and a
 * table, which is the default one when the file is absent or too short, and a save gives an error
 * text or nothing. The last test sets corrections for single ranges and compares the corrected
 * values exactly.
 */
#include "calibration/calibration_table.h"

#include <filesystem>
#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The default file, byte by byte: 8 arrays of 8 reals, zeros 00.., gains 81 00 00 00 00 00.
Bytes expectedDefaultFile() {
    // Each array takes 8 x 6 = 48 bytes, so 8 arrays make 384.
    Bytes b(384, 0);
    // Odd arrays hold the gains. Element r of an array starts at array * 48 + r * 6, so element 2
    // of array 1 starts at byte 60. 0x81 followed by five zero bytes is the real 1.0.
    for (std::size_t array = 1; array < 8; array += 2)
        for (std::size_t r = 0; r < 8; ++r)
            b[array * 48 + r * 6] = 0x81;
    return b;
}

// A table in which every element differs, reserved arrays included.
CalibrationTable sampleTable() {
    CalibrationTable t;
    Real6* arrays[] = {t.potentialZero, t.potentialGain, t.currentZero,   t.currentGain,
                       t.reservedZero1, t.reservedGain1, t.reservedZero2, t.reservedGain2};
    // Element 4 of array 3 becomes 1 + 0.004 + 0.00005 = 1.00405. The arrays differ by steps of
    // 0.001 and the elements within one by less than 0.0001, so no two values meet and a swapped
    // or shifted element changes the bytes.
    for (int a = 0; a < 8; ++a)
        for (int r = 0; r < 8; ++r)
            arrays[a][r] = Real6::of((a % 2 ? 1.0 : 0.0) + 0.001 * (a + 1) + 1e-5 * (r + 1));
    return t;
}

TEST(Calibration, DefaultTableByteForByte) {
    EXPECT_EQ(BytesOf(DefaultCalibrationTable()), expectedDefaultFile());
}

TEST(Calibration, MissingFileGivesTheDefaultTableSilently) {
    TempDir dir;
    const CalibrationLoad load = LoadCalibration(dir.path());
    EXPECT_EQ(load.status, LoadStatus::Missing);
    EXPECT_EQ(load.message, "");
    EXPECT_EQ(BytesOf(load.table), expectedDefaultFile());
    // Loading must not create the file it did not find.
    EXPECT_TRUE(dir.entries().empty());
}

TEST(Calibration, DefaultTableLeavesPotentialAndCurrentAsTheLibrariesGiveThem) {
    const CalibrationTable t = DefaultCalibrationTable();
    for (int r = 0; r < 8; ++r) {
        // Exact equality holds because subtracting 0 and multiplying by 1 change no bit of a
        // double.
        EXPECT_EQ(CalibratedPotential(t, 0.65, r), 0.65);
        EXPECT_EQ(CalibratedCurrent(t, 1.25, r, 1e-6), 1.25 * 1e-6);
    }
}

TEST(Calibration, FileSizes) {
    struct Case {
        std::size_t size;
        LoadStatus status;
    };
    const Case cases[] = {{383, LoadStatus::Failed}, {0, LoadStatus::Failed},
                          {384, LoadStatus::Loaded}, {400, LoadStatus::Loaded}};
    const Bytes sample = BytesOf(sampleTable());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        TempDir dir;
        Bytes file = sample;
        // Below 384 this cuts the sample, above it 0x77 is appended. The 383-byte file therefore
        // holds valid corrections in nearly all its length, and a table filled from it in part
        // would differ from the default.
        file.resize(c.size, 0x77);
        dir.write(calibrationFileName, file);
        const CalibrationLoad load = LoadCalibration(dir.path());
        EXPECT_EQ(load.status, c.status);
        if (c.status == LoadStatus::Loaded) {
            EXPECT_EQ(BytesOf(load.table), sample) << "the first 384 bytes, nothing else";
            EXPECT_EQ(load.message, "");
        } else {
            EXPECT_EQ(BytesOf(load.table), expectedDefaultFile()) << "never used in part";
            EXPECT_EQ(load.message,
                      "The calibration file " + dir.file(calibrationFileName) +
                          " could not be read: the file holds " + std::to_string(c.size) +
                          " bytes, fewer than the 384 of one record. The default calibration "
                          "is used.");
        }
    }
}

TEST(Calibration, SaveWritesExactlyTheTableReservedArraysIncluded) {
    TempDir dir;
    const CalibrationTable t = sampleTable();
    ASSERT_EQ(SaveCalibration(dir.path(), t), std::nullopt);
    EXPECT_EQ(dir.read(calibrationFileName), BytesOf(t));
    // One entry means that no temporary file is left beside the saved one.
    EXPECT_EQ(dir.entries(), std::vector<std::string>{calibrationFileName});
    const CalibrationLoad load = LoadCalibration(dir.path());
    EXPECT_EQ(load.status, LoadStatus::Loaded);
    EXPECT_EQ(BytesOf(load.table), BytesOf(t));
}

TEST(Calibration, FailedSaveIsReportedAndLeavesNoTemporaryBehind) {
    // A directory where norb.cal should be: the temporary file is written, its rename fails.
    TempDir other;
    std::filesystem::create_directory(other.file(calibrationFileName));
    const auto error = SaveCalibration(other.path(), DefaultCalibrationTable());
    ASSERT_TRUE(error.has_value());
    // Just the beginning of the message is compared; the cause after the colon is left open.
    EXPECT_NE(error->find("The calibration file " + other.file(calibrationFileName) +
                          " could not be written: "),
              std::string::npos)
        << *error;
    EXPECT_TRUE(std::filesystem::is_directory(other.file(calibrationFileName)));
    EXPECT_EQ(other.entries(), std::vector<std::string>{calibrationFileName}) << "no temporary";
}

TEST(Calibration, Corrections) {
    CalibrationTable t = DefaultCalibrationTable();
    t.potentialZero[3] = Real6::of(0.002);
    t.potentialGain[3] = Real6::of(1.01);
    t.currentZero[5] = Real6::of(-0.004);
    t.currentGain[5] = Real6::of(0.98);
    // The 6-byte real rounds 0.002 and the others, so the expected results start from the values
    // as stored, not from the literals.
    const double zeroP = t.potentialZero[3].value(), gainP = t.potentialGain[3].value();
    const double zeroI = t.currentZero[5].value(), gainI = t.currentGain[5].value();
    struct Case {
        double got, want;
    };
    // The products are grouped as in the expected text: another grouping may differ in the last
    // bit, which EXPECT_EQ does not forgive.
    const Case cases[] = {
        {CalibratedPotential(t, 0.5, 3), (0.5 - zeroP) * gainP},
        {CalibratedPotential(t, 0.5, 2), 0.5},  // another range: its own, default entry
        {CalibratedCurrent(t, 0.75, 5, 1e-7), ((0.75 - zeroI) * 1e-7) * gainI},
        {CalibratedCurrent(t, 0.75, 4, 1e-7), 0.75 * 1e-7},
        // No entry above 7 (or below 0): no correction, never a read outside the table.
        {CalibratedPotential(t, 0.5, 8), 0.5},
        {CalibratedPotential(t, 0.5, -1), 0.5},
        {CalibratedCurrent(t, 0.75, 255, 1e-7), 0.75 * 1e-7},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.want);
}

} // namespace
