// Sample lists as laboratories hand them over: spreadsheets under other language settings,
// older programs in their own code page. Each file gives the same list, or its stated
// refusal, by all three ways in: the file reader, the Sample list dialog's "Load CSV..." and
// velmora-tool quantify; what comes out (the JSON, the results CSV) is valid UTF-8.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <cstdlib>
#include <gtest/gtest.h>

#include "injection_run.h"
#include "quantification/sample_list.h"
#include "quantification/sample_list_dialect.h"
#include "quantification/sample_list_dialog.h"
#include "support/scripted_dialog.h"
#include "support/temp_dir.h"
#include "velmora_tool_run.h"

namespace {

using namespace quantification;

// The list every good dialect below must give: two standards, a blank, two samples (one a
// name with the sharp s), the unit with the micro sign.
SampleList Expected() {
    // An empty concentration has two readings here: for the blank it becomes 0.0, for a sample it
    // stays nullopt. The last two rows must therefore hold no value, or the comparison with a
    // parsed list fails.
    return fixture::ListOf("\xC2\xB5mol/L", {{"S2", SampleType::standard, 2.5, false},
                                             {"S4", SampleType::standard, 4, false},
                                             {"Blank", SampleType::blank, 0.0, false},
                                             {"Flu\xC3\x9F"
                                              "wasser",
                                              SampleType::sample, std::nullopt, false},
                                             {"A", SampleType::sample, std::nullopt, false}});
}

// One file and its outcome, run through all three suites. The name becomes the end of the test's
// name, so it must be unique and made of letters, digits or underscores.
struct Dialect {
    const char* name;
    std::string bytes;
    // Never null, since the tests read its first character to choose the branch. It is written
    // without the file name and the final full stop, which the dialog and the tool put around it.
    const char* refusal; // empty: the file gives Expected()
};

// "\xB5" and "\xDF" are the micro sign and sharp s in Latin-1 and Windows-1252.
const Dialect dialects[] = {
    {"CommaUtf8",
     "name,type,concentration,unit\nS2,standard,2.5,\xC2\xB5mol/L\nS4,standard,4,\n"
     "Blank,blank,,\nFlu\xC3\x9Fwasser,sample,,\nA,sample,,\n",
     ""},
    {"CommaBomCrLf",
     "\xEF\xBB\xBFname,type,concentration,unit\r\nS2,standard,2.5,\xC2\xB5mol/L\r\n"
     "S4,standard,4,\r\nBlank,blank,,\r\nFlu\xC3\x9Fwasser,sample,,\r\nA,sample,,\r\n",
     ""},
    {"SemicolonDecimalCommaLatin1",
     "Name;Type;Concentration;Unit\r\nS2;Standard;2,5;\xB5mol/L\r\nS4;standard;4;\r\n"
     "Blank;blank;;\r\nFlu\xDFwasser;sample;;\r\nA;sample;;\r\n",
     ""},
    {"TabUnitInTheHeader",
     "NAME\tTYPE\tConcentration (\xC2\xB5mol/L)\nS2\tstandard\t2,5\nS4\tstandard\t4\n"
     "Blank\tblank\t\nFlu\xC3\x9Fwasser\tsample\t\nA\tsample\t\n",
     ""},
    {"Windows1252ShortHeader",
     "Sample name;Type;Conc. [\xB5mol/L]\r\nS2;standard;2.5\r\nS4;standard;4\r\nBlank;blank;0\r\n"
     "Flu\xDFwasser;sample;\r\nA;sample;\r\n",
     ""},
    {"DecimalCommaInACommaList", "name,type,concentration,unit\nS2,standard,2,5,mg/L\n",
     "line 2: 5 fields where the header names 4 (separated by commas; a number with a decimal "
     "comma needs quotes or a semicolon as separator)"},
    {"BlankWithAConcentration", "name;type;concentration\nS2;standard;2\nB;blank;5\n",
     "line 3: the blank 'B' has the concentration 5; a blank's is zero (or empty): make it a "
     "standard"},
    {"NamesDifferingInCase", "name\ttype\nRiver A\tsample\nTap\tsample\nriver a\tsample\n",
     "line 4: 'river a' differs from 'River A' on line 2 only in case; replicates need the "
     "same name, other solutions another one"},
    {"NoTypeColumn", "Name;Concentration\nS2;2\n",
     "the header has no column type (it must name the columns name,type,concentration,unit; "
     "read with the semicolon as separator it names 'Name', 'Concentration')"},
    {"AmbiguousNumber", "name;type;concentration\nS;standard;1.234,5\n",
     "line 2: '1.234,5' is not a number (a point or a decimal comma) for the concentration"},
};

// Gives each test a folder of its own with the case's bytes as list.csv. TheFileReader parses the
// bytes directly and leaves that file alone.
class SampleListDialects : public testing::TestWithParam<Dialect> {
protected:
    void SetUp() override {
        const std::string& b = GetParam().bytes;
        // The bytes are copied one for one, with nothing recoded on the way into the vector: the
        // Latin-1 micro sign stays the single byte 0xB5, and CR LF stays two bytes.
        dir.write("list.csv", std::vector<std::uint8_t>(b.begin(), b.end()));
    }
    TempDir dir;
};

TEST_P(SampleListDialects, TheFileReader) {
    std::string error;
    const auto list = ParseSampleList(GetParam().bytes, error);
    // The first character decides: an empty refusal starts with the terminating zero, which is
    // false, and so leads to the branch for a good file.
    if (*GetParam().refusal) {
        EXPECT_FALSE(list.has_value());
        EXPECT_EQ(error, GetParam().refusal);
    } else {
        // Must stop the test on failure, because the lines below dereference the list.
        ASSERT_TRUE(list.has_value()) << error;
        EXPECT_EQ(*list, Expected());
        // Written back, it is the program's own comma-separated UTF-8, read as the same list.
        const std::string written = SampleListText(*list);
        EXPECT_TRUE(IsValidUtf8(written));
        // Compares two optionals, so a second parse that is refused gives nullopt and fails here
        // too, without being dereferenced.
        EXPECT_EQ(ParseSampleList(written, error), list);
    }
}

TEST_P(SampleListDialects, TheDialogsLoad) {
    // The starting list differs from Expected() in unit and rows. A load that did nothing fails
    // the good cases, and one that replaced part of the table before refusing fails the others.
    SampleList before;
    before.unit = "mg/L";
    before.rows = {{"Old", SampleType::sample, std::nullopt, false}};
    SampleListDialog dialog(before);
    ScriptedDialog host;
    // Queued before the dialog runs, because the press of the load button inside the script takes
    // this answer.
    host.commonDialogs.fileAnswers.push_back(
        FileDialogResult{dir.file("list.csv"), dir.path(), "list.csv", 1});
    const int result = host.run(dialog, [&] {
        host.press(samplelist::loadButton);
        // OK is pressed after a refused load as well: the refusal must leave the dialog open and
        // its old list acceptable, so both branches expect IDOK.
        host.press(IDOK);
    });
    ASSERT_EQ(result, IDOK);
    if (*GetParam().refusal) {
        // Exactly one message, checked with an ASSERT because the next line reads messages[0].
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0].text, dir.file("list.csv") + ": " + GetParam().refusal + ".");
        EXPECT_EQ(dialog.list(), before); // the table stayed as it was
    } else {
        // The streamed text is evaluated only when the expectation fails, which is when
        // messages[0] exists.
        EXPECT_TRUE(host.messages.empty()) << host.messages[0].text;
        EXPECT_EQ(dialog.list(), Expected());
    }
}

TEST_P(SampleListDialects, VelmoraToolQuantify) {
    // The five values follow the rows of Expected(): standards 2.5 and 4, the blank at 0, then the
    // two samples. The run is written for the refused lists too, so that the list is the one thing
    // wrong there.
    dir.write("run1.fia", fixture::InjectionRunFile({2.5, 4, 0, 3, 3}));
    const auto run = [&](const QStringList& args) {
        const fixture::ToolOutcome o = fixture::RunVelmoraTool(dir.path(), args);
        return std::tuple{o.exitCode, o.out, o.err};
    };
    const auto [code, out, err] = run({"quantify", "run1.fia", "--samples", "list.csv"});
    if (*GetParam().refusal) {
        EXPECT_EQ(code, 1);
        // The whole of the error output is compared, so an extra warning fails the case as well.
        // The file is named as it was given on the command line, without its folder.
        EXPECT_EQ(err.toStdString(),
                  std::string("velmora-tool: list.csv: ") + GetParam().refusal + ".\n");
        // A refused list leaves no result to parse, so the JSON and CSV checks are left out.
        return;
    }
    ASSERT_EQ(code, 0) << err.toStdString();
    EXPECT_TRUE(IsValidUtf8(out.toStdString()));
    // Output that is not JSON gives an empty object here, and the unit comparison below then
    // fails.
    const QJsonObject j = QJsonDocument::fromJson(out).object();
    EXPECT_EQ(j["unit"].toString().toStdString(), Expected().unit);
    const QJsonArray injections = j["injections"].toArray();
    // Five is the number of rows in Expected(), which the loop below indexes with the same
    // counter.
    ASSERT_EQ(injections.size(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(injections[i].toObject()["name"].toString().toStdString(),
                  Expected().rows[static_cast<std::size_t>(i)].name);
    // The CSV needs a run of its own, since the first call printed JSON.
    const auto [csvCode, csv, csvErr] =
        run({"quantify", "run1.fia", "--samples", "list.csv", "--format", "csv"});
    ASSERT_EQ(csvCode, 0) << csvErr.toStdString();
    EXPECT_TRUE(IsValidUtf8(csv.toStdString()));
    // Compares bytes: the Latin-1 lists must also come out with the two-byte micro sign, not with
    // the single byte they came in with.
    EXPECT_TRUE(csv.contains("found [\xC2\xB5mol/L]"));
}

// Each entry of the table runs in all three tests of the suite, so a new dialect needs only a new
// entry.
INSTANTIATE_TEST_SUITE_P(Files, SampleListDialects, testing::ValuesIn(dialects),
                         [](const auto& info) { return std::string(info.param.name); });

// The refused texts cover a continuation byte on its own, an overlong form, a surrogate, a
// sequence cut short and a code point above U+10FFFF. A check that looked only at lead and
// continuation bits would let some of these through.
TEST(SampleListEncoding, OnlyWholeUtf8IsUtf8) {
    struct Case {
        std::string text;
        bool valid;
    } cases[] = {{"plain", true},     {"\xC2\xB5", true},         {"\xE2\x82\xAC", true},
                 {"\xB5", false},     {"\xC0\xB5", false},        {"\xED\xA0\x80", false},
                 {"\xE2\x82", false}, {"\xF4\x90\x80\x80", false}};
    for (const Case& c : cases)
        EXPECT_EQ(IsValidUtf8(c.text), c.valid) << c.text;
    // Starts as false, so the true expected below must have been set by the call.
    bool converted = false;
    // Windows-1252's euro sign and quotes, Latin-1's letters.
    EXPECT_EQ(SampleListUtf8("\x80 \x93x\x94 \xE9", converted),
              "\xE2\x82\xAC \xE2\x80\x9Cx\xE2\x80\x9D \xC3\xA9");
    EXPECT_TRUE(converted);
}

} // namespace
