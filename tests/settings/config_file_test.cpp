/*
 * Checks how the configuration file quentaro.ini is loaded, repaired and written. An image put
 * together by hand, byte by byte, is the measure for the defaults, so an error in the record types
 * cannot hide behind itself. A second record that differs from the defaults lets the tests tell
 * stored values from fallback ones. A load yields a status, a message and the whole image, with
 * the chosen method's parameters and the options beside it; a write takes those two back into the
 * image before storing it.
 */
#include "settings/config_file.h"

#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The bounds-checked at() throws on an offset beyond the image, so a slip in the layout fails the
// test instead of writing outside the vector.
void put(Bytes& b, std::size_t at, std::initializer_list<std::uint8_t> values) {
    for (auto v : values)
        b.at(at++) = v;
}
// Writes no terminating zero: the image starts out all zero, so the byte after the text already
// ends it.
void putText(Bytes& b, std::size_t at, const char* text) {
    for (; *text; ++text)
        b.at(at++) = static_cast<std::uint8_t>(*text);
}

// quentaro.ini as the program builds it without a file, written down byte by byte from the
// documented layout; every byte not set here is zero.
Bytes expectedDefaultFile() {
    // The size adds up as 7590 bytes for ten methods, 210 up to the two index bytes at 7800 and
    // 7801, and 254 of options from 7802.
    Bytes b(8056, 0);
    for (std::size_t m = 0; m < 10; ++m) {
        // Methods lie back to back with no padding: the last one starts at 9 * 759 = 6831 and ends
        // at 7590, where the next text begins.
        const std::size_t at = m * 759;
        putText(b, at + 640, "0");
        putText(b, at + 661, "100 s");
        putText(b, at + 682, "-1");
        putText(b, at + 703, "1 uA");
        putText(b, at + 724, "100 mV");
        put(b, at + 751, {50, 0});                                    // damping
        // Six-byte real: the exponent byte comes first with a bias of 129, then the mantissa, low
        // byte first, with an implied leading 1. 0x7D is 125, so 2^-4 times about 1.6 gives 0.1.
        put(b, at + 753, {0x7D, 0xCD, 0xCC, 0xCC, 0xCC, 0x4C});     // period 0.1
    }
    putText(b, 7590, "Standard");
    // 7800 lastMethod 0, 7801 currentMethod 0
    const std::size_t o = 7802;
    put(b, o + 0, {2, 1, 1, 2});                 // electrodes, off on pause, stop at max, input
    put(b, o + 4, {2, 0, 10, 0});                // grid style dotted, 10 divisions
    put(b, o + 8, {255, 0, 0, 0});               // curve red
    put(b, o + 12, {128, 128, 128, 0});          // grid grey
    put(b, o + 16, {255, 255, 255, 0});          // background white
    // Sixteen entries of four bytes fill o + 20 to o + 83. The next value set is at o + 152, so
    // the bytes between are expected to be zero.
    for (std::size_t i = 0; i < 16; ++i)
        put(b, o + 20 + 4 * i, {255, 255, 255, 0});
    put(b, o + 152, {0x85, 0, 0, 0, 0, 0});      // frame width 16 cm
    // 0x85 gives 2^4 = 16. The 0x40 in the top mantissa byte adds one half to the implied 1, so
    // 1.5 * 16 = 24. The top bit of that byte is the sign.
    put(b, o + 158, {0x85, 0, 0, 0, 0, 0x40});   // frame height 24 cm
    put(b, o + 164, {0x82, 0, 0, 0, 0, 0});      // left margin 2 cm
    put(b, o + 170, {0x81, 0, 0, 0, 0, 0});      // top margin 1 cm
    put(b, o + 176, {12, 0});                    // font height
    put(b, o + 176 + 14, {3, 2, 2, 0});          // out precision, clip precision, quality
    putText(b, o + 176 + 18, "Times New Roman");
    put(b, o + 240, {0x84, 0, 0, 0, 0, 0x20});   // peak width 10 s
    put(b, o + 246, {0x84, 0, 0, 0, 0, 0x20});   // cut-off level 10 %
    // Low byte first: 0x03D4 is 980. These are bytes 8054 and 8055, the last two of the file.
    put(b, o + 252, {0xD4, 0x03});               // 980: height is the maximum
    return b;
}

// A configuration unlike the defaults: three methods, the second chosen, changed options.
ConfigRecord sampleRecord() {
    // lastMethod is the index of the last method in use, not a count, so 2 means three methods.
    // Tests that expect the chosen method's parameters rely on currentMethod being 1.
    ConfigRecord c = DefaultConfigRecord();
    c.lastMethod = 2;
    c.currentMethod = 1;
    c.methodNames[1].set("Glucose");
    c.methodNames[2].set("Old");
    c.methods[1].potentialText.set("650 mV");
    c.methods[1].damping.set(80);
    c.methods[1].period = Real6::of(0.5);
    c.methods[2].nameText.set("leftover");
    c.options.electrodes = 3;
    c.options.lineColor = ColorRef::rgb(0, 0, 255);
    c.options.lastDirectory.set("/data/runs");
    return c;
}

// Compares whole images, so a moved field, padding between fields or a changed default value fails
// here.
TEST(ConfigFile, DefaultRecordByteForByte) {
    EXPECT_EQ(BytesOf(DefaultConfigRecord()), expectedDefaultFile());
}

// A missing file is a normal first start and not an error: it has a status of its own and an empty
// message.
TEST(ConfigFile, MissingFileGivesTheDefaultsSilently) {
    TempDir dir;
    const ConfigLoad load = LoadConfigFile(dir.path());
    EXPECT_EQ(load.status, LoadStatus::Missing);
    EXPECT_EQ(load.message, "");
    EXPECT_EQ(BytesOf(load.image), expectedDefaultFile());
    EXPECT_EQ(load.parameters, DefaultParameterRecord());
    EXPECT_EQ(BytesOf(load.options), BytesOf(DefaultOptionsRecord()));
    EXPECT_TRUE(dir.entries().empty()) << "loading must not create the file";
}

// The boundary of the size check. The short file holds non-default methods and options, so the
// comparisons with the defaults show that no part of it was taken over.
TEST(ConfigFile, FileOfOneByteTooFewIsNotUsedAtAll) {
    TempDir dir;
    Bytes shortFile = BytesOf(sampleRecord());
    shortFile.pop_back(); // 8055 bytes
    dir.write(configFileName, shortFile);
    const ConfigLoad load = LoadConfigFile(dir.path());
    EXPECT_EQ(load.status, LoadStatus::Failed);
    EXPECT_EQ(load.message, "The configuration file " + dir.file(configFileName) +
                                " could not be read: the file holds 8055 bytes, fewer than the "
                                "8056 of one record. The default settings are used.");
    EXPECT_EQ(BytesOf(load.image), expectedDefaultFile());
    EXPECT_EQ(load.parameters, DefaultParameterRecord());
    EXPECT_EQ(BytesOf(load.options), BytesOf(DefaultOptionsRecord()));
}

// A directory under the file's name makes reading fail whatever rights the user running the test
// has, and it must count as Failed, not as Missing.
TEST(ConfigFile, UnreadableFileGivesTheDefaultsAndTheReason) {
    TempDir dir;
    std::filesystem::create_directory(dir.file(configFileName)); // exists, cannot be read
    const ConfigLoad load = LoadConfigFile(dir.path());
    EXPECT_EQ(load.status, LoadStatus::Failed);
    EXPECT_NE(load.message.find("could not be read: is a directory."), std::string::npos)
        << load.message;
    EXPECT_EQ(BytesOf(load.image), expectedDefaultFile());
}

// Bytes after the first 8056 are ignored without a message. The parameters must be those of method
// 1, the one the stored index chooses.
TEST(ConfigFile, LongerFileLoadsItsFirstRecord) {
    TempDir dir;
    const ConfigRecord sample = sampleRecord();
    Bytes file = BytesOf(sample);
    file.insert(file.end(), 300, 0xEE);
    dir.write(configFileName, file);
    const ConfigLoad load = LoadConfigFile(dir.path());
    EXPECT_EQ(load.status, LoadStatus::Loaded);
    EXPECT_EQ(load.message, "");
    EXPECT_EQ(BytesOf(load.image), BytesOf(sample));
    EXPECT_EQ(load.parameters, sample.methods[1]);
    EXPECT_EQ(BytesOf(load.options), BytesOf(sample.options));
}

// A last index above 9 becomes 9, and a chosen index above the last becomes 0. The last one is
// repaired first: with 10/10 it drops to 9, which leaves the chosen 10 out of range, so that
// becomes 0. Valid pairs such as 9/9 pass unchanged and without a message.
TEST(ConfigFile, BrokenMethodIndexesAreRepairedAndReported) {
    struct Case {
        std::uint8_t last, current;       // as stored
        std::uint8_t wantLast, wantCurrent;
        bool reported;
    };
    const Case cases[] = {
        {12, 3, 9, 3, true},   {4, 7, 4, 0, true}, {255, 255, 9, 0, true},
        {10, 10, 9, 0, true},  {9, 9, 9, 9, false}, {0, 0, 0, 0, false},
        {3, 2, 3, 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.last) + "/" + std::to_string(c.current));
        ConfigRecord stored = sampleRecord();
        // Each method gets its own index as damping, so the damping that is loaded tells which
        // method the parameters came from.
        for (int k = 0; k < 10; ++k)
            stored.methods[k].damping.set(static_cast<std::int16_t>(k));
        stored.lastMethod = c.last;
        stored.currentMethod = c.current;
        const Bytes file = BytesOf(stored);
        const ConfigLoad load = ConfigFromBytes(file.data(), file.size(), "quentaro.ini");
        EXPECT_EQ(load.status, LoadStatus::Loaded);
        EXPECT_EQ(load.image.lastMethod, c.wantLast);
        EXPECT_EQ(load.image.currentMethod, c.wantCurrent);
        EXPECT_EQ(load.parameters.damping.get(), c.wantCurrent);
        EXPECT_EQ(!load.message.empty(), c.reported) << load.message;
    }
    ConfigRecord stored = sampleRecord();
    stored.lastMethod = 12;
    stored.currentMethod = 11;
    const Bytes file = BytesOf(stored);
    EXPECT_EQ(ConfigFromBytes(file.data(), file.size(), "quentaro.ini").message,
              "The configuration file quentaro.ini holds invalid method indexes (last 12, chosen "
              "11): 10 methods are used and method 9 is chosen.");
}

// Method 1 is the chosen one in the sample, so the working parameters must replace it, both in the
// caller's image and in the file.
TEST(ConfigFile, WriteThenLoadRestoresParametersOptionsAndMethods) {
    TempDir dir;
    ConfigRecord image = sampleRecord();
    ParameterRecord working = image.methods[1];
    working.potentialText.set("700 mV");
    // A small negative value takes the sign bit and a low exponent through the round trip. It is
    // rounded to six bytes here, before the write, so the later comparison can be exact.
    working.currentShift = Real6::of(-2.5e-9);
    OptionsRecord options = image.options;
    options.electrodes = 4;
    options.printFont.faceName.set("Liberation Serif");

    ASSERT_EQ(WriteConfigFile(dir.path(), image, working, options), std::nullopt);
    EXPECT_EQ(image.methods[1], working) << "the working parameters become the chosen method";
    EXPECT_EQ(BytesOf(image.options), BytesOf(options));

    const Bytes file = dir.read(configFileName);
    ASSERT_EQ(file.size(), 8056u);
    EXPECT_EQ(file, BytesOf(image));
    EXPECT_EQ(dir.entries(), std::vector<std::string>{configFileName}) << "no temporary left";

    const ConfigLoad load = LoadConfigFile(dir.path());
    EXPECT_EQ(load.status, LoadStatus::Loaded);
    EXPECT_EQ(BytesOf(load.image), BytesOf(image));
    EXPECT_EQ(load.parameters, working);
    EXPECT_EQ(BytesOf(load.options), BytesOf(options));
}

// A start directory that already ends in a separator must still get the whole file directly inside
// it.
TEST(ConfigFile, WriteIntoTheRootOfTheStartDirectoryUsesOneSeparator) {
    TempDir dir;
    ConfigRecord image = DefaultConfigRecord();
    ASSERT_EQ(WriteConfigFile(dir.path() + "/", image, image.methods[0], image.options),
              std::nullopt);
    EXPECT_EQ(dir.read(configFileName).size(), 8056u);
}

// The new damping of 5 differs from the sample's 80, so an image updated in spite of the failure
// would show in the comparison with the bytes taken before the call.
TEST(ConfigFile, FailedWriteIsReportedAndChangesNothing) {
    TempDir dir;
    dir.write("plain", {1, 2, 3}); // a file where the start directory should be
    ConfigRecord image = sampleRecord();
    const Bytes before = BytesOf(image);
    ParameterRecord working = image.methods[1];
    working.damping.set(5);
    const auto error = WriteConfigFile(dir.file("plain"), image, working, image.options);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(*error, "The configuration file " + dir.file("plain") +
                          "/quentaro.ini could not be written: Not a directory.");
    EXPECT_EQ(BytesOf(image), before) << "a failed write must not change the image";
    EXPECT_EQ(dir.read("plain"), (Bytes{1, 2, 3}));
}

// Writing applies the same repair as loading: 40 is stored as 9, and 41, above the last method, as
// 0. Method 0 is passed as the working parameters because it ends up as the chosen one.
TEST(ConfigFile, WriteNeverStoresBrokenIndexes) {
    TempDir dir;
    ConfigRecord image = sampleRecord();
    image.lastMethod = 40;
    image.currentMethod = 41;
    ASSERT_EQ(WriteConfigFile(dir.path(), image, image.methods[0], image.options), std::nullopt);
    const Bytes file = dir.read(configFileName);
    EXPECT_EQ(file.at(7800), 9);
    EXPECT_EQ(file.at(7801), 0);
}

} // namespace
