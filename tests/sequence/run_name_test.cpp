// The name a sequence's run is saved under (its pattern's tokens, names in use, names that
// are refused before any path is made of them), the Sequence dialog's new controls, and the
// dialog's choices read back from a velmora.ini as a user may have edited it.
#include <gtest/gtest.h>

#include <fstream>

#include "framework/qt/qt_program_settings.h"
#include "sequence/run_name.h"
#include "sequence/sequence_choices.h"
#include "sequence/sequence_dialog.h"
#include "support/scripted_dialog.h"
#include "support/temp_dir.h"

namespace {

using namespace sequence;

// One row of the table below: dateText, timeText and listFile go through PartsOf, and name is what
// the pattern must then expand to. An empty listFile stands for a list that was never kept in a
// file, and {list} then gives "sequence".
struct Pattern {
    // Also the source of the test's name, so it must be unique in the table even after its spaces
    // have become underscores.
    const char* what;
    const char* pattern;
    const char* dateText;
    const char* timeText;
    const char* listFile;
    const char* name;
};

// The rows fix how the parts are cut. Date and time fields are padded, so 2027.1.4 gives
// 2027-01-04 and 9:05:30 gives 090530. A list loses its folder, with either kind of slash, and its
// last extension: river.v2.txt leaves river.v2. The ending .samples.csv goes as a whole, so
// monday.samples.csv leaves monday and not monday.samples.
const Pattern patterns[] = {
    {"the default", "{date}-{time}-{list}", "2027.01.04", "10:15:00", "/lab/lists/river.csv",
     "2027-01-04-101500-river"},
    {"a morning hour gets its zero", "{time}", "2027.01.04", "9:05:30", "", "090530"},
    {"no list file", "{list}", "2027.01.04", "10:15:00", "", "sequence"},
    {"a list kept beside a run", "{list}", "2027.01.04", "10:15:00", "/lab/monday.samples.csv",
     "monday"},
    {"a list with two dots", "{list}", "2027.01.04", "10:15:00", "C:\\lists\\river.v2.txt",
     "river.v2"},
    {"a list without extension", "{list}", "2027.01.04", "10:15:00", "lists/river", "river"},
    {"text around and a token twice", "NO3 {date} {list} ({date})", "2027.1.4", "10:15:00",
     "river.csv", "NO3 2027-01-04 river (2027-01-04)"},
    {"an unknown token stays as typed", "{site}-{date", "2027.01.04", "10:15:00", "river.csv",
     "{site}-{date"},
    {"no token", "river run", "2027.01.04", "10:15:00", "", "river run"},
};

class NamePattern : public testing::TestWithParam<Pattern> {};

TEST_P(NamePattern, GivesTheName) {
    const Pattern& p = GetParam();
    const std::string name =
        ExpandNamePattern(p.pattern, PartsOf(p.dateText, p.timeText, p.listFile));
    EXPECT_EQ(name, p.name);
    // What a pattern gives must also pass the check on names. The reason is read only when the
    // expectation fails, which is when there is one to read.
    EXPECT_FALSE(UnsafeNameProblem(name)) << *UnsafeNameProblem(name);
}

// GoogleTest takes only letters, digits and underscores in a test's name, so every other character
// of the description is replaced: "no list file" becomes no_list_file.
INSTANTIATE_TEST_SUITE_P(Tokens, NamePattern, testing::ValuesIn(patterns), [](const auto& info) {
    std::string n;
    for (const char c : std::string(info.param.what))
        n += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return n;
});

// The name is a std::string and not a C string because one of the cases holds a zero byte, where a
// C string would end.
struct Unsafe {
    std::string name;
    const char* said; // a part of the reason
};

TEST(RunName, AnUnsafeNameIsRefusedWithItsReason) {
    // Some names break two rules, and the text expected shows which is reported: "../river" is
    // refused for its separator, not for its dots. The name with the zero byte is given its
    // length, 6, since without it the string would stop at "riv".
    const Unsafe unsafe[] = {
        {"", "empty name"},
        {"../river", "folder separator"},
        {"lab/river", "folder separator"},
        {"/etc/river", "folder separator"},
        {"lab\\river", "folder separator"},
        {"..", "\"..\""},
        {"river..fia", "\"..\""},
        {"river\n", "control character"},
        {std::string("riv\0er", 6), "control character"},
        {"river\x7f", "control character"},
        {std::string(73, 'r'), "longer than the 72 characters"},
    };
    for (const Unsafe& u : unsafe) {
        const auto problem = UnsafeNameProblem(u.name);
        // Stops here when a name is accepted, as the next line reads the reason out of the
        // optional.
        ASSERT_TRUE(problem) << u.name;
        EXPECT_NE(problem->find(u.said), std::string::npos) << *problem;
    }
    // The limit itself is allowed: 72 characters pass, while the 73 in the table are refused.
    EXPECT_FALSE(UnsafeNameProblem(std::string(72, 'r')));
    // Spaces, brackets, commas and the two bytes of µ are all allowed; bytes above 0x7f must not
    // be taken for control characters.
    EXPECT_FALSE(UnsafeNameProblem("river 2027-01-04 (NO3, µg per L)"));
}

// The steps build on each other in one folder: each expects the number after the files left by the
// steps before it, so their order matters.
TEST(RunName, ANameInUseTakesTheNextNumberAndAnyFileOfTheRunCounts) {
    TempDir dir;
    EXPECT_EQ(FreeRunName(dir.path(), "river"), "river");
    // Each file has another of the endings a run can leave and takes up one number, from river
    // itself to river-6. If one ending were not looked for, its number would come back as free:
    // without the PDF's, for example, the answer would be river-3 instead of river-7.
    for (const char* taken :
         {"river.fia", "river-2.results.csv", "river-3.quantification.pdf",
          "river-4.injections.csv", "river-5.samples.csv", "river-6.quantification.json"}) {
        std::ofstream(dir.file(taken)) << "earlier";
    }
    EXPECT_EQ(FreeRunName(dir.path(), "river"), "river-7");
    // A link that leads nowhere is a name in use all the same.
    std::filesystem::create_symlink(dir.file("gone"), dir.file("river-7.fia"));
    // A check that follows links would find no file behind river-7.fia and offer river-7 again.
    EXPECT_EQ(FreeRunName(dir.path(), "river"), "river-8");
    // Other runs' names do not count.
    std::ofstream(dir.file("lake.fia")) << "earlier";
    std::ofstream(dir.file("river-2x.fia")) << "earlier";
    // A name must match whole up to its ending: lake.fia does not take lake-2, and river-2x.fia
    // belongs to neither river nor river-2.
    EXPECT_EQ(FreeRunName(dir.path(), "lake-2"), "lake-2");
    // With river-7 held by the link, this fills the numbers 8 to 99. No name is then given at all,
    // rather than a number of three figures or a name in use, so a caller must be ready for an
    // empty result.
    for (int k = 8; k < 100; ++k)
        std::ofstream(dir.file("river-" + std::to_string(k) + ".fia")) << "earlier";
    EXPECT_FALSE(FreeRunName(dir.path(), "river"));
}

// The summary's text with the breaks that fit it into its frame taken out again (a break
// that ends a sentence stays); every line must fit the frame's 58 characters.
std::string Shown(const std::string& summary) {
    std::string text;
    // Counts the bytes since the last break, so a letter of two bytes counts twice.
    std::size_t line = 0;
    for (const char c : summary) {
        if (c != '\n') {
            text += c;
            ++line;
            continue;
        }
        EXPECT_LE(line, 58u) << summary;
        line = 0;
        // The text so far ends in a full stop only where a sentence does: "ends within\n45
        // s.\nSaved as" becomes "ends within 45 s.", a break, and "Saved as".
        text += text.ends_with('.') ? '\n' : ' ';
    }
    // The last line has no break after it, so the loop has not measured it.
    EXPECT_LE(line, 58u) << summary;
    return text;
}

// The dialog on a list of three rows: what is typed, and what OK says of it.
struct DialogCase {
    const char* what;
    // Runs while the dialog is open, just before OK is pressed.
    std::function<void(ScriptedDialog&)> typed;
    // Any other value means that OK must leave the dialog open and give exactly one message.
    int badControl;   // 0: OK closes the dialog
    const char* said; // the message, or a part of it
};

TEST(SequenceDialogResults, OkChecksEveryFigureAndThePatternOnlyWhenItIsUsed) {
    // Fixed parts keep the names independent of the clock; the list's name is why "../{list}" is
    // reported as "../river".
    const NameParts now{"2027-01-04", "101500", "river"};
    // Sets the box and then reports the press, so that the dialog's handler finds it ticked. The
    // pattern cases need this: with the box clear, the same "../{list}" is accepted.
    const auto check = [](ScriptedDialog& d) {
        d.checked[SequenceDialog::atEndCheck] = true;
        d.press(SequenceDialog::atEndCheck);
    };
    const DialogCase cases[] = {
        {"the defaults", [](ScriptedDialog&) {}, 0, ""},
        {"a loop time as long as the interval",
         [](ScriptedDialog& d) { d.type(SequenceDialog::loopEdit, "30"); }, 1,
         "The loop time must be above 0 s and shorter than the injection interval"},
        {"no loop time", [](ScriptedDialog& d) { d.type(SequenceDialog::loopEdit, "0"); }, 1,
         "The loop time must be above 0 s"},
        {"a loop time that is no number",
         [](ScriptedDialog& d) { d.type(SequenceDialog::loopEdit, "2 s"); }, 1,
         "The loop time is not a number of seconds."},
        {"a pattern with a folder, unused",
         [](ScriptedDialog& d) { d.type(SequenceDialog::patternEdit, "../{list}"); }, 0, ""},
        {"a pattern with a folder",
         [&](ScriptedDialog& d) {
             check(d);
             d.type(SequenceDialog::patternEdit, "../{list}");
         },
         1, "The name pattern cannot be used: The name \"../river\" holds a folder separator"},
        {"an empty pattern",
         [&](ScriptedDialog& d) {
             check(d);
             d.type(SequenceDialog::patternEdit, "");
         },
         1, "The name pattern cannot be used: The name pattern gives an empty name."},
        {"a pattern with a tab",
         [&](ScriptedDialog& d) {
             check(d);
             d.type(SequenceDialog::patternEdit, "river\t{date}");
         },
         1, "control character"},
    };
    for (const DialogCase& c : cases) {
        // Names the case in each failure, as all of them share the lines below.
        SCOPED_TRACE(c.what);
        // Each case gets its own plan and dialog, so nothing typed in one reaches the next. The
        // plan's interval is the default 30 s, which makes a loop time of 30 the first value too
        // long.
        SequencePlan plan;
        plan.rows = {"S1", "S2", "A"};
        SequenceDialog dialog(plan, {}, now);
        ScriptedDialog d;
        const int result = d.run(dialog, [&] {
            c.typed(d);
            d.press(IDOK);
        });
        if (c.badControl == 0) {
            EXPECT_EQ(result, IDOK);
            EXPECT_TRUE(d.messages.empty()) << d.messages.front().text;
            continue;
        }
        EXPECT_NE(result, IDOK) << "the dialog closed";
        ASSERT_EQ(d.messages.size(), 1u);
        // The table may give only the start or a part of the message, hence a search and not a
        // comparison.
        EXPECT_NE(d.messages[0].text.find(c.said), std::string::npos) << d.messages[0].text;
        // The summary says the same while the figure stands.
        EXPECT_EQ(Shown(d.texts[SequenceDialog::summary]), d.messages[0].text);
    }
}

// How long the run takes at most, as the summary says it: minutes only from a minute on.
TEST(SequenceDialogResults, TheSummarySaysTheLatestEndInMinutesAndSeconds) {
    // The latest end is the start delay, 5 s by default, plus one interval for each injection: 5 +
    // 2 x 20 = 45 s, 5 + 2 x 27.5 = 60 s and 5 + 2 x 30 = 65 s. The middle case sits exactly on
    // the minute and must read 1 min 0 s, not 60 s.
    const struct {
        double interval;
        const char* said;
    } cases[] = {{20, "2 rows, 2 injections; ends within 45 s."},
                 {27.5, "2 rows, 2 injections; ends within 1 min 0 s."},
                 {30, "2 rows, 2 injections; ends within 1 min 5 s."}};
    for (const auto& c : cases) {
        SequencePlan plan;
        plan.rows = {"S1", "A"};
        plan.interval = c.interval;
        SequenceDialog dialog(plan, {}, {"2027-01-04", "101500", "river"});
        ScriptedDialog d;
        // Cancelled at once: the summary must be there as the dialog opens, before anything is
        // typed.
        d.run(dialog, [&] { d.press(IDCANCEL); });
        EXPECT_EQ(d.texts[SequenceDialog::summary], c.said) << c.interval;
    }
}

TEST(SequenceDialogResults, TheBoxGreysThePatternAndTheRadiosAndTheSummaryNamesTheFile) {
    SequencePlan plan;
    plan.rows = {"S1", "S2", "A"};
    SequenceDialog dialog(plan, {}, {"2027-01-04", "101500", "river"});
    ScriptedDialog d;
    // The expectations inside the script see the dialog while it is open, each after the step
    // before it; only the result and the choices are read after it has closed.
    const int result = d.run(dialog, [&] {
        for (int id :
             {SequenceDialog::patternEdit, SequenceDialog::printRadio, SequenceDialog::pdfRadio})
            EXPECT_FALSE(d.enabled[id]) << id;
        EXPECT_EQ(d.texts[SequenceDialog::summary].find("Saved as"), std::string::npos);
        d.checked[SequenceDialog::atEndCheck] = true;
        d.press(SequenceDialog::atEndCheck);
        for (int id :
             {SequenceDialog::patternEdit, SequenceDialog::printRadio, SequenceDialog::pdfRadio})
            EXPECT_TRUE(d.enabled[id]) << id;
        // Three rows end within 5 + 3 x 30 = 95 s. The full stop after "35 s" keeps its break in
        // Shown, so the text expected has a line break there.
        EXPECT_TRUE(Shown(d.texts[SequenceDialog::summary])
                        .ends_with("; ends within 1 min 35 s.\nSaved as "
                                   "2027-01-04-101500-river.fia, its quantification page "
                                   "printed."))
            << d.texts[SequenceDialog::summary];
        // The script sets both radios itself before it reports the press, so that exactly one is
        // on when the handler looks.
        d.checked[SequenceDialog::printRadio] = false;
        d.checked[SequenceDialog::pdfRadio] = true;
        d.press(SequenceDialog::pdfRadio);
        d.type(SequenceDialog::patternEdit, "NO3 {list}");
        EXPECT_NE(Shown(d.texts[SequenceDialog::summary])
                      .find("Saved as NO3 river.fia, its quantification page written as PDF."),
                  std::string::npos)
            << d.texts[SequenceDialog::summary];
        d.press(IDOK);
    });
    ASSERT_EQ(result, IDOK);
    // The pattern comes back as typed, with its token, and not as the name the summary showed. The
    // last value is true for the PDF and false for the printer.
    EXPECT_EQ(dialog.results(), (ResultsAtEnd{true, "NO3 {list}", true}));
}

TEST(SequenceChoices, ValuesThatCannotBeUsedAreSaidAndTheDefaultsKept) {
    TempDir dir;
    // The stream is a temporary, closed at the end of this statement, so the whole file is on disk
    // before the settings are opened on it.
    std::ofstream(dir.file("velmora.ini")) << "[sequence]\n"
                                              "interval=abc\n"
                                              "replicates=2.5\n"
                                              "rinse=4\n"
                                              "startDelay=-1\n"
                                              "loopTime=1.5\n"
                                              "resultsAtEnd=yes\n"
                                              "namePattern=river-{date}\n"
                                              "report=fax\n";
    const QtProgramSettings settings(dir.path());
    SequencePlan plan;
    ResultsAtEnd results;
    const std::vector<std::string> said = LoadSequenceChoices(settings, plan, results);
    // The order counts in this comparison, and it is not the file's: startDelay is reported before
    // replicates. The three usable values, rinse, loopTime and namePattern, give no line.
    EXPECT_EQ(said,
              (std::vector<std::string>{
                  "velmora.ini: sequence/interval = 'abc' is not a number of seconds; the "
                  "default is used.",
                  "velmora.ini: sequence/startDelay = '-1' is not a number of seconds; the "
                  "default is used.",
                  "velmora.ini: sequence/replicates = '2.5' is not a whole number from 1 to 20; "
                  "the default is used.",
                  "velmora.ini: sequence/resultsAtEnd = 'yes' is neither true nor false; the "
                  "default is used.",
                  "velmora.ini: sequence/report = 'fax' is neither print nor pdf; the default is "
                  "used."}));
    // A refused value leaves only its own field at the default. Those accepted are taken from the
    // same file: rinse 4, loop time 1.5 and the pattern.
    EXPECT_EQ(plan.interval, 30);
    EXPECT_EQ(plan.replicates, 1);
    EXPECT_EQ(plan.rinse, 4);
    EXPECT_EQ(plan.startDelay, 5);
    EXPECT_EQ(plan.loopSeconds, 1.5);
    EXPECT_EQ(results, (ResultsAtEnd{false, "river-{date}", false}));
}

TEST(SequenceChoices, AFileThatCannotBeWrittenIsSaid) {
    TempDir dir;
    // A folder where the file should be: no write can replace it.
    std::filesystem::create_directory(dir.file("velmora.ini"));
    QtProgramSettings settings(dir.path());
    // The failure comes back as text, which must begin with the file and the key
    // sequence/interval; what follows may vary with the system, so only the start is compared.
    const std::string said = SaveSequenceChoices(settings, SequencePlan{}, ResultsAtEnd{});
    EXPECT_EQ(said.rfind("velmora.ini cannot be written (sequence/interval)", 0), 0u) << said;
}

} // namespace
