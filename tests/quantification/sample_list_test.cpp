// The sample list's CSV file as a spreadsheet writes it and as the program writes it, and
// the one message a bad file gets.
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "core/csv.h"
#include "quantification/sample_list.h"

namespace {

using namespace quantification;

// For texts that must parse. A function returning a value cannot use ASSERT, so a refusal is
// recorded with its message and an empty list returned, which the caller can compare without
// dereferencing an empty optional.
SampleList Parse(const std::string& text) {
    std::string error;
    auto list = ParseSampleList(text, error);
    EXPECT_TRUE(list.has_value()) << error;
    return list.value_or(SampleList{});
}

TEST(SampleListFile, ReadsWhatASpreadsheetWrites) {
    // A byte order mark, CR LF, quoted fields with a comma and a doubled quote, columns in
    // another order, an extra column, an empty last line of commas, the unit on row one.
    const std::string text = "\xEF\xBB\xBF"
                             "Type,Name,Comment,Concentration,Unit\r\n"
                             "standard,\"Std 1, low\",fresh,0.5,umol/L\r\n"
                             "Standard,\"Std \"\"2\"\"\",,2.25e1,\r\n"
                             "blank,Blank,,,\r\n"
                             "sample,River A,\"two\nlines\",,umol/L\r\n"
                             ",,,,\r\n";
    // Six records follow from the text: the header, four rows and the line of commas, which is
    // dropped rather than refused as a row without a name.
    const SampleList list = Parse(text);
    // The second standard and the blank leave their unit empty, which does not count as a second
    // unit.
    EXPECT_EQ(list.unit, "umol/L");
    // Stops the test before rows are indexed if the count is wrong.
    ASSERT_EQ(list.rows.size(), 4u);
    EXPECT_EQ(list.rows[0], (SampleRow{"Std 1, low", SampleType::standard, 0.5, false}));
    // \"\" inside a quoted field stands for one quote, the type is read whatever its case, and
    // 2.25e1 is 22.5.
    EXPECT_EQ(list.rows[1], (SampleRow{"Std \"2\"", SampleType::standard, 22.5, false}));
    EXPECT_EQ(list.rows[2], (SampleRow{"Blank", SampleType::blank, 0.0, false}));
    // The line end inside the quoted comment does not end the row, and the comment itself is left
    // out of the list.
    EXPECT_EQ(list.rows[3], (SampleRow{"River A", SampleType::sample, std::nullopt, false}));
}

// The rows hold what could get lost on the way: two identical replicates, which must stay two
// rows, a fraction with no exact binary form, a name that needs quoting and one outside ASCII.
TEST(SampleListFile, RoundTripsUnchanged) {
    SampleList list;
    list.unit = "mg/L";
    list.rows = {{"S1", SampleType::standard, 1.0, false},
                 {"S1", SampleType::standard, 1.0, false},
                 {"S 0.1", SampleType::standard, 0.1, true},
                 {"Blank", SampleType::blank, 0.0, false},
                 {"Tap, \"kitchen\"", SampleType::sample, std::nullopt, false},
                 {"Zürich", SampleType::sample, std::nullopt, false}};
    const std::string text = SampleListText(list);
    // The fifth column is there because one row, S 0.1, is excluded.
    EXPECT_EQ(text.substr(0, text.find("\r\n")), "name,type,concentration,unit,excluded");
    // The line ends on both sides pin the whole row: 0.1 is written in its short form, the unit is
    // empty because it is not repeated on this row, and the last field marks the exclusion.
    EXPECT_NE(text.find("\r\nS 0.1,standard,0.1,,yes\r\n"), std::string::npos) << text;
    // The comma and the quotes in the name force quoting, with each inner quote doubled. The three
    // commas after the type leave concentration, unit and excluded empty.
    EXPECT_NE(text.find("\r\n\"Tap, \"\"kitchen\"\"\",sample,,,\r\n"), std::string::npos);
    EXPECT_EQ(Parse(text), list);
    // Without an excluded row the file has the four columns alone.
    list.rows[2].excluded = false;
    const std::string plain = SampleListText(list);
    EXPECT_EQ(plain.substr(0, plain.find("\r\n")), "name,type,concentration,unit");
    EXPECT_EQ(Parse(plain), list);
}

TEST(SampleListFile, NumbersIgnoreACommaLocale) {
    // Qt switches the C library to the desktop's language; the file's point stays a point.
    const char* before = std::setlocale(LC_ALL, nullptr);
    // Copied at once, because a later setlocale call may overwrite the string its pointer refers
    // to.
    const std::string saved = before ? before : "C";
    // A failed setlocale changes nothing, so skipping here needs no restoring.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "no de_DE.UTF-8 locale on this machine";
    SampleList list;
    list.rows = {{"A", SampleType::standard, 1.25, false}};
    // Writing and reading both happen while the German locale is set; moved below the restoring
    // call, they would prove nothing.
    const std::string text = SampleListText(list);
    const auto back = ReadCsvNumber("1.25");
    // Restored before the expectations, since the locale belongs to the whole process and later
    // tests share it.
    std::setlocale(LC_ALL, saved.c_str());
    // The commas on both sides matter: a decimal comma would give ,1,25, and split the number into
    // two fields.
    EXPECT_NE(text.find(",1.25,"), std::string::npos) << text;
    // An empty optional is unequal to any number, so a refused 1.25 fails here as well.
    EXPECT_EQ(back, 1.25);
}

// A text that must be refused and the complete message for it. The name becomes the end of the
// test's name.
struct BadFile {
    const char* name;
    std::string text;
    std::string message;
};

class BadSampleLists : public testing::TestWithParam<BadFile> {};

// The message is compared whole, so a change of wording or of the line number in the parser must
// be made in the table too.
TEST_P(BadSampleLists, OneClearMessage) {
    std::string error;
    EXPECT_FALSE(ParseSampleList(GetParam().text, error).has_value());
    EXPECT_EQ(error, GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    SampleListFile, BadSampleLists,
    testing::Values(
        BadFile{"Empty", "",
                "the file is empty; it needs the header name,type,concentration,unit and a row "
                "per injection"},
        BadFile{"OnlyLineEnds", "\r\n\r\n",
                "the file is empty; it needs the header name,type,concentration,unit and a row "
                "per injection"},
        BadFile{"HeaderOnly", "name,type,concentration,unit\r\n",
                "the file has a header but no rows"},
        BadFile{"NoTypeColumn", "name,concentration\r\nA,1\r\n",
                "the header has no column type (it must name the columns "
                "name,type,concentration,unit; read with the comma as separator it names 'name', "
                "'concentration')"},
        BadFile{"NoHeaderAtAll", "A,standard,1,mg/L\r\n",
                "the header has no column name and type (it must name the columns "
                "name,type,concentration,unit; read with the comma as separator it names 'A', "
                "'standard', '1', 'mg/L')"},
        BadFile{"NoConcentrationColumn", "name,type\r\nS,sample\r\nA,standard\r\n",
                "line 3: a standard or blank needs the column concentration, which the header "
                "does not name"},
        BadFile{"TextForANumber", "name,type,concentration\r\nA,standard,1\r\nB,standard,abc\r\n",
                "line 3: 'abc' is not a number (a point as decimal separator) for the "
                "concentration"},
        BadFile{"DecimalComma", "name,type,concentration\r\nA,standard,\"1,5\"\r\n",
                "line 2: '1,5' is not a number (a point as decimal separator) for the "
                "concentration"},
        BadFile{"StandardWithoutConcentration", "name,type,concentration\nA,standard,\n",
                "line 2: the standard 'A' has no concentration"},
        BadFile{"ReplicatesOfTwoTypes",
                "name,type,concentration\nA,sample,\nS2,standard,2\n\nA,standard,3\n",
                "line 5: 'A' is a standard of 3 here but a sample on line 2; rows of one name "
                "are replicates of one solution"},
        BadFile{"ReplicateStandardsOfTwoConcentrations",
                "name,type,concentration\nS2,standard,2\nS2,standard,2.5\n",
                "line 3: 'S2' is a standard of 2.5 here but a standard of 2 on line 2; rows of "
                "one name are replicates of one solution"},
        BadFile{"SampleWithConcentration", "name,type,concentration\nA,sample,3\n",
                "line 2: the sample 'A' has a concentration; a sample's is found, so leave it "
                "empty"},
        BadFile{"NegativeConcentration", "name,type,concentration\nA,standard,-1\n",
                "line 2: the concentration -1 is below zero"},
        BadFile{"UnknownType", "name,type,concentration\nA,control,1\n",
                "line 2: 'control' is not a type: standard, blank, sample, addition or check"},
        BadFile{"NoName", "name,type,concentration\n,sample,\n", "line 2: a row has no name"},
        BadFile{"SecondUnit",
                "name,type,concentration,unit\nA,standard,1,mg/L\nB,standard,2,ug/L\n",
                "line 3: the unit 'ug/L' differs from the list's unit 'mg/L'"},
        BadFile{"OpenQuote", "name,type,concentration\n\"A,standard,1\n",
                "line 2: a quoted field is not closed"},
        BadFile{"TextAfterQuote", "name,type,concentration\n\"A\"x,standard,1\n",
                "line 2: text after the closing quote of a field"},
        BadFile{"ColumnTwice", "name,type,Name\nA,sample,B\n",
                "line 1: the column name is named twice"},
        BadFile{"LineCountedAcrossAQuotedLineEnd",
                "name,type,concentration\n\"A\nB\",standard,1\nC,standard,x\n",
                "line 4: 'x' is not a number (a point as decimal separator) for the "
                "concentration"}),
    [](const auto& info) { return std::string(info.param.name); });

// The list's name is the run's name with its extension replaced.
TEST(SampleListFile, SidecarNameBesideTheDataFile) {
    EXPECT_EQ(SampleListFileName("run1.fia"), "run1.samples.csv");
    // The extension is recognised in capitals too, and the dot in the folder's name stays
    // untouched.
    EXPECT_EQ(SampleListFileName("/data/day.2/run1.FIA"), "/data/day.2/run1.samples.csv");
    // With no extension the suffix is appended; cutting at the last dot of the whole path would
    // break the folder day.2.
    EXPECT_EQ(SampleListFileName("/data/day.2/run1"), "/data/day.2/run1.samples.csv");
    // A leading dot belongs to the name and starts no extension, so nothing is cut off.
    EXPECT_EQ(SampleListFileName(".hidden"), ".hidden.samples.csv");
}

} // namespace
