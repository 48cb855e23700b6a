// The injections file beside a run: its exact text, the way back, a spreadsheet's copy of it,
// and one sentence naming the line for every kind of bad file.
#include <gtest/gtest.h>

#include "datafile/injection_record.h"
#include "support/temp_dir.h"

namespace {

using namespace datafile;

// Goes through the whole cycle in order: derive the file name, render the text, find no file,
// save, load and compare with the list it started from.
TEST(InjectionRecord, WrittenAndReadBack) {
    // A .fia ending is replaced by the new suffix, while a name without an extension just gains
    // it.
    EXPECT_EQ(InjectionsFileName("/data/run1.fia"), "/data/run1.injections.csv");
    EXPECT_EQ(InjectionsFileName("run1"), "run1.injections.csv");
    // The first field counts rows from 0 and the file counts from 1, so 0 is written as 1 and 11
    // as 12. Rows may have gaps: here 2 is followed by 12.
    const std::vector<Injection> injections{
        {0, "Std 1", 5}, {1, "River A, upstream", 35.2}, {11, "\"Tap\" 2 µmol", 1234.125}};
    // Only a name holding a comma or a quote is quoted, and each inner quote is doubled. Every
    // line, the last included, ends in CRLF.
    EXPECT_EQ(InjectionsText(injections), "row,name,time [s]\r\n"
                                          "1,Std 1,5\r\n"
                                          "2,\"River A, upstream\",35.2\r\n"
                                          "12,\"\"\"Tap\"\" 2 µmol\",1234.125\r\n");
    TempDir dir;
    const std::string path = dir.file("run1.injections.csv");
    // Must come before the save: a file that isn't there is Missing, a status of its own apart
    // from Failed.
    EXPECT_EQ(LoadInjections(path).status, ReadStatus::Missing);
    // The save returns an error when it fails, so a false result means success.
    ASSERT_FALSE(SaveInjections(path, injections));
    const InjectionsLoad load = LoadInjections(path);
    // Stops the test here on failure, because the comparison below dereferences the optional list.
    ASSERT_EQ(load.status, ReadStatus::Ok) << load.error;
    EXPECT_EQ(*load.injections, injections);
    // A failed save names the file and leaves nothing behind.
    const auto failed = SaveInjections(dir.file("no such folder/run1.injections.csv"), injections);
    ASSERT_TRUE(failed);
    EXPECT_NE(failed->message().find("no such folder/run1.injections.csv"), std::string::npos);
}

TEST(InjectionRecord, ReadAsASpreadsheetSavesIt) {
    // A byte order mark, LF line ends, spaces, the header in other case, blank lines at the end.
    std::string error;
    // Spaces around a number are dropped, so " 1 " becomes row 0 and " 5.5" becomes 5.5. The \xBF
    // escape ends at the R only because R is no hex digit; a letter from A to F there would be
    // taken into it.
    const auto injections =
        ParseInjections("\xEF\xBB\xBFRow,Name,Time [S]\n 1 ,Std 1, 5.5\n2,A,40\n\n\n", error);
    ASSERT_TRUE(injections) << error;
    EXPECT_EQ(*injections, (std::vector<Injection>{{0, "Std 1", 5.5}, {1, "A", 40}}));
    // A header with no rows is a valid, empty list, whereas a text without even the header is
    // refused.
    const auto empty = ParseInjections("row,name,time [s]\r\n", error);
    ASSERT_TRUE(empty) << error;
    EXPECT_TRUE(empty->empty());
}

struct BadFile {
    // Becomes the end of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    const char* text;
    // Compared as a whole, so any change to the parser's wording has to be made here too.
    const char* error;
};

class BadInjections : public testing::TestWithParam<BadFile> {};

TEST_P(BadInjections, RefusedWithTheLine) {
    std::string error;
    EXPECT_FALSE(ParseInjections(GetParam().text, error));
    EXPECT_EQ(error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Refused, BadInjections,
    testing::Values(BadFile{"Empty", "", "the first line is not the header 'row,name,time [s]'"},
                    BadFile{"SampleListInstead", "name,type,concentration\r\nS1,standard,1\r\n",
                            "the first line is not the header 'row,name,time [s]'"},
                    BadFile{"TimeWithoutUnit", "row,name,time\r\n",
                            "the first line is not the header 'row,name,time [s]'"},
                    BadFile{"RowZero", "row,name,time [s]\r\n0,S1,5\r\n",
                            "line 2: '0' is not a row number (1, 2, ...)"},
                    BadFile{"RowWithDecimals", "row,name,time [s]\r\n1.5,S1,5\r\n",
                            "line 2: '1.5' is not a row number (1, 2, ...)"},
                    BadFile{"RowNegative", "row,name,time [s]\r\n-1,S1,5\r\n",
                            "line 2: '-1' is not a row number (1, 2, ...)"},
                    BadFile{"DecimalComma", "row,name,time [s]\r\n1,S1,\"5,5\"\r\n",
                            "line 2: '5,5' is not a time in seconds from 0"},
                    BadFile{"TimeBelowZero", "row,name,time [s]\r\n1,S1,-0.5\r\n",
                            "line 2: '-0.5' is not a time in seconds from 0"},
                    BadFile{"TimeMissing", "row,name,time [s]\r\n1,S1,\r\n",
                            "line 2: '' is not a time in seconds from 0"},
                    BadFile{"OutOfOrder", "row,name,time [s]\r\n1,S1,40\r\n2,S2,10\r\n",
                            "line 3: the injection at 10 s does not come after the one before it"},
                    BadFile{"TwiceAtOneMoment", "row,name,time [s]\r\n1,S1,40\r\n2,S2,40\r\n",
                            "line 3: the injection at 40 s does not come after the one before it"},
                    BadFile{"FieldMissing", "row,name,time [s]\r\n1,5\r\n",
                            "line 2: 2 fields where the header has 3 (row, name, time)"},
                    BadFile{"NameWithUnquotedComma",
                            "row,name,time [s]\r\n1,River A, upstream,5\r\n",
                            "line 2: 4 fields where the header has 3 (row, name, time)"},
                    BadFile{"OpenQuote", "row,name,time [s]\r\n1,\"S1,5\r\n",
                            "line 2: a quoted field is not closed"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InjectionRecord, BadFileNamedWhenLoaded) {
    TempDir dir;
    // A header cut short after its first column is enough to make the parse fail.
    dir.write("run1.injections.csv", {'r', 'o', 'w', '\n'});
    const InjectionsLoad load = LoadInjections(dir.file("run1.injections.csv"));
    EXPECT_EQ(load.status, ReadStatus::Failed);
    EXPECT_FALSE(load.injections);
    // Loading puts the path and a colon before the parser's sentence and a full stop after it; the
    // parser's own messages have neither.
    EXPECT_EQ(load.error, dir.file("run1.injections.csv") +
                              ": the first line is not the header 'row,name,time [s]'.");
}

} // namespace
