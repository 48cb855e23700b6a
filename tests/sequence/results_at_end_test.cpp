// Work > Sequence with "Save, quantify and report at the end" on the simulated rig: the run
// ends by itself and, with no click, is saved under the name the pattern gives in the data
// folder, quantified as the Quantification window quantifies it, its results written beside
// it and its quantification page written as PDF. A data folder that cannot be written is said
// and the run stays unsaved with its journal. The dialog keeps its choices in velmora.ini.
#include <QProcess>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>

#include "datafile/data_file.h"
#include "datafile/injection_record.h"
#include "instrument/program_injectors.h"
#include "quantification/quantification_dialog.h"
#include "sequence/sequence_run.h"
#include "support/usb_emulator.h"

namespace {

using fixture::Slurp;
using sequence::SequenceDialog;

std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A folder no one may write into, not even root (for whom the write right is no bar): its
// mode and, where the file system has it, its immutable flag. Given back as it was.
class WriteProtected {
public:
    explicit WriteProtected(std::string folder) : folder_(std::move(folder)) {
        ::chmod(folder_.c_str(), 0555);
        if (::geteuid() == 0)
            SetImmutable(true);
    }
    ~WriteProtected() {
        if (immutable_)
            SetImmutable(false);
        ::chmod(folder_.c_str(), 0755);
    }
    // Whether a file can still be made in it.
    bool Writable() const {
        const std::string probe = folder_ + "/probe";
        const int fd = ::open(probe.c_str(), O_CREAT | O_WRONLY, 0644);
        if (fd < 0)
            return false;
        ::close(fd);
        ::unlink(probe.c_str());
        return true;
    }

private:
    void SetImmutable(bool on) {
        const int fd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY);
        if (fd < 0)
            return;
        int flags = 0;
        if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
            if (::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0)
                immutable_ = on;
        }
        ::close(fd);
    }
    std::string folder_;
    bool immutable_ = false;
};

class ResultsAtTheEnd : public fixture::SequenceRun {
protected:
    // The results of the run on screen as the Quantification window's own Save results
    // writes them (into window.results.csv in the data folder).
    std::string SavedByTheWindow() {
        const std::string file = dataDir.file("window.results.csv");
        host.dialogScripts["QUANTIFICATION"] = [&](ScriptedDialog& d) {
            d.commonDialogs.fileAnswers.push_back(
                FileDialogResult{file, dataDir.path(), "window.results.csv", 1});
            d.press(quantification::window::saveButton);
            d.press(quantification::window::closeButton);
        };
        EXPECT_TRUE(host.chooseMenu(cmd::Quantification));
        return Slurp(file);
    }
};

TEST_F(ResultsAtTheEnd, AtTheDefaultsWithAPdfTheRunLeavesItsDataResultsAndPageWithoutAClick) {
    OpenWindow(dataDir.path());
    RunSequence([](ScriptedDialog& d) {
        ChooseResultsAtEnd(d, true);
        // The name the run will be given, shown before it starts.
        EXPECT_NE(d.texts[SequenceDialog::summary].find("-sequence.fia"), std::string::npos)
            << d.texts[SequenceDialog::summary];
        d.press(IDOK);
    });
    ASSERT_EQ(window->acquisition.state(), RunState::Idle);
    EXPECT_TRUE(host.messages.empty()) << host.messages.front().text;
    const std::string name = ExpectedName();
    EXPECT_TRUE(std::regex_match(name, std::regex(R"(\d{4}-\d\d-\d\d-\d{6}-sequence)"))) << name;
    const std::string base = dataDir.file(name);

    // Saved as File > Save saves: the data, their flags and caption, the journal let go.
    EXPECT_FALSE(window->document.dataNotSaved());
    EXPECT_EQ(window->document.documentName().str(), name + ".fia");
    EXPECT_EQ(host.caption, "Velmora - [" + name + ".fia]");
    EXPECT_FALSE(window->journal.active());
    const DataFileLoad data = LoadDataFile(base + ".fia");
    ASSERT_TRUE(data.ok()) << data.error.message();
    EXPECT_EQ(data.contents->points.pointCount(), window->document.points().pointCount());
    const auto record = datafile::LoadInjections(base + ".injections.csv");
    ASSERT_EQ(record.status, ReadStatus::Ok) << record.error;
    EXPECT_EQ(*record.injections, window->sequenceEngine()->injections());
    EXPECT_EQ(record.injections->size(), fixture::FiveStandardsThreeSamplesInTriplicate().size());
    for (const char* suffix : {".samples.csv", ".quantification.json"})
        EXPECT_TRUE(std::filesystem::exists(base + suffix)) << suffix;

    // The results as the Quantification window computes them for the same run.
    const std::string ours = Slurp(base + ".results.csv");
    EXPECT_EQ(ours, SavedByTheWindow());
    for (const char* sample : {",A,sample,", ",B,sample,", ",C,sample,"})
        EXPECT_NE(ours.find(sample), std::string::npos) << sample << "\n" << ours;

    // The page as the window's Print draws it, into NAME.quantification.pdf: its results.
    EXPECT_TRUE(ExpectEveryResultInPdf(base + ".quantification.pdf"));
    ASSERT_TRUE(window->quantification.ResultOfThisRun()->accepted);

    // Nothing else was written into the data folder.
    EXPECT_EQ(FilesIn(dataDir.path()),
              (std::vector<std::string>{name + ".fia", name + ".injections.csv",
                                        name + ".quantification.json", name + ".quantification.pdf",
                                        name + ".results.csv", name + ".samples.csv",
                                        "window.results.csv"}));
}

TEST_F(ResultsAtTheEnd, ACurveTheCriteriaRefuseIsWrittenFlaggedAsTheWindowShowsIt) {
    // The laboratory asks more of the curve than this run's fit gives (r2 about 0.9999).
    ASSERT_TRUE(kept.setValue("quantification/min_r2", "0.999999"));
    OpenWindow(dataDir.path());
    RunSequence([](ScriptedDialog& d) {
        ChooseResultsAtEnd(d, true);
        d.type(SequenceDialog::patternEdit, "strict");
        d.press(IDOK);
    });
    EXPECT_TRUE(host.messages.empty()) << host.messages.front().text;
    const quantification::Quantification* q = window->quantification.ResultOfThisRun();
    ASSERT_NE(q, nullptr);
    EXPECT_FALSE(q->accepted);
    const std::string ours = Slurp(dataDir.file("strict.results.csv"));
    for (const char* sample : {",A,sample,", ",B,sample,", ",C,sample,"}) {
        const auto row = ours.find(sample);
        ASSERT_NE(row, std::string::npos) << sample;
        const std::string line = ours.substr(row, ours.find('\n', row) - row);
        EXPECT_NE(line.find("curve not accepted"), std::string::npos) << line;
    }
    // As the window writes them for the same run.
    EXPECT_EQ(ours, SavedByTheWindow());
    // The page says it where the chemist reads it.
    EXPECT_TRUE(ExpectEveryResultInPdf(dataDir.file("strict.quantification.pdf")));
    QProcess text;
    text.start("pdftotext",
               {"-layout", QString::fromStdString(dataDir.file("strict.quantification.pdf")), "-"});
    ASSERT_TRUE(text.waitForFinished(30000));
    EXPECT_TRUE(text.readAllStandardOutput().contains("CURVE NOT ACCEPTED"));
}

TEST_F(ResultsAtTheEnd, ARunNamedAsAnEarlierOneTakesTheNextFreeNameAndOverwritesNothing) {
    OpenWindow(dataDir.path());
    // Earlier runs under the names the pattern gives, the first with only its results left.
    std::ofstream(dataDir.file("river.results.csv")) << "earlier\n";
    std::ofstream(dataDir.file("river-2.fia")) << "earlier\n";
    RunSequence([](ScriptedDialog& d) {
        ChooseResultsAtEnd(d, true);
        d.type(SequenceDialog::patternEdit, "river");
        d.press(IDOK);
    });
    EXPECT_TRUE(host.messages.empty()) << host.messages.front().text;
    EXPECT_EQ(window->document.documentName().str(), "river-3.fia");
    EXPECT_TRUE(std::filesystem::exists(dataDir.file("river-3.results.csv")));
    EXPECT_TRUE(std::filesystem::exists(dataDir.file("river-3.quantification.pdf")));
    EXPECT_EQ(Slurp(dataDir.file("river.results.csv")), "earlier\n");
    EXPECT_EQ(Slurp(dataDir.file("river-2.fia")), "earlier\n");
}

TEST_F(ResultsAtTheEnd, ADataFolderThatCannotBeWrittenIsSaidAndTheRunStaysUnsaved) {
    const WriteProtected folder(dataDir.path());
    if (folder.Writable())
        GTEST_SKIP() << "this file system lets " << dataDir.path() << " be written all the same";
    OpenWindow(dataDir.path());
    RunSequence([](ScriptedDialog& d) {
        ChooseResultsAtEnd(d, true);
        d.press(IDOK);
    });
    ASSERT_EQ(window->acquisition.state(), RunState::Idle);
    const std::string file = JoinPath(dataDir.path(), ExpectedName() + ".fia");
    // The save's own message, naming the file and why, then what was not done.
    ASSERT_EQ(host.messages.size(), 2u);
    EXPECT_NE(host.messages[0].text.find(ExpectedName() + ".fia"), std::string::npos)
        << host.messages[0].text;
    EXPECT_TRUE(host.messages[0].text.find("Permission denied") != std::string::npos ||
                host.messages[0].text.find("Operation not permitted") != std::string::npos)
        << host.messages[0].text;
    EXPECT_EQ(host.messages[1].text,
              "The run was not saved as " + file +
                  ", so it was neither quantified nor reported. The run's points are kept "
                  "unsaved: save them with File > Save as.");
    // Nothing lost: the points unsaved and without a name, the journal still there.
    EXPECT_TRUE(window->document.dataNotSaved());
    EXPECT_TRUE(window->document.noFileName());
    EXPECT_TRUE(window->journal.active());
    EXPECT_TRUE(std::filesystem::exists(window->journal.path()));
    EXPECT_GT(window->document.points().pointCount(), 0u);
    EXPECT_TRUE(FilesIn(dataDir.path()).empty());
}

TEST_F(ResultsAtTheEnd, AValveThatFailsAfterSomeRowsLeavesThoseRowsSavedAndReported) {
    UsbEmulator emulator(startDir.path(), {}, "valve");
    ASSERT_FALSE(emulator.port().empty());
    InjectorSelection serial(MakeProgramInjector, kept);
    ASSERT_EQ(serial.Choose({InjectorKind::serial, emulator.port(), 'B'}), "");
    OpenWindow(dataDir.path(), &serial);
    // The rotor jams once two rows are done and the valve is back at load.
    bool jammed = false;
    // The box that says so waits for someone to come: the rows made are saved before it.
    std::optional<bool> savedBeforeTheBox;
    host.whileShown = [&](const ShownMessage& box) {
        if (box.text.rfind("The injection valve failed", 0) == 0)
            savedBeforeTheBox = std::filesystem::exists(dataDir.file("jammed.results.csv"));
    };
    RunSequence(
        [](ScriptedDialog& d) {
            ChooseResultsAtEnd(d, true);
            d.type(SequenceDialog::patternEdit, "jammed");
            d.press(IDOK);
        },
        [&](std::size_t made, double now) {
            if (made == 2 && !jammed && now > 5 + 30 + 2 + 1) {
                emulator.tell("fault stuck");
                EXPECT_EQ(emulator.ask("report", "valve "), "valve A, moves 4");
                jammed = true;
            }
        });
    ASSERT_TRUE(jammed);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(savedBeforeTheBox, true);
    EXPECT_EQ(host.messages[0].text.rfind("The injection valve failed while row 3 (S3)", 0), 0u)
        << host.messages[0].text;
    // The rows made are saved with their injections, quantified and reported.
    EXPECT_EQ(window->document.documentName().str(), "jammed.fia");
    EXPECT_FALSE(window->document.dataNotSaved());
    const auto record = datafile::LoadInjections(dataDir.file("jammed.injections.csv"));
    ASSERT_EQ(record.status, ReadStatus::Ok) << record.error;
    EXPECT_EQ(record.injections->size(), 3u);
    const std::string results = Slurp(dataDir.file("jammed.results.csv"));
    for (const char* row : {",S1,standard,", ",S2,standard,", ",S3,standard,"})
        EXPECT_NE(results.find(row), std::string::npos) << row << "\n" << results;
    EXPECT_TRUE(std::filesystem::exists(dataDir.file("jammed.quantification.pdf")));
}

TEST_F(ResultsAtTheEnd, TheDialogsChoicesComeBackFromVelmoraIniUnderTheirKeys) {
    OpenWindow(dataDir.path());
    RunSequence([](ScriptedDialog& d) {
        // Every control as it comes at first: the defaults, the results at the end off.
        EXPECT_EQ(d.texts[SequenceDialog::intervalEdit], "30");
        EXPECT_EQ(d.texts[SequenceDialog::replicatesEdit], "1");
        EXPECT_EQ(d.texts[SequenceDialog::rinseEdit], "0");
        EXPECT_EQ(d.texts[SequenceDialog::delayEdit], "5");
        EXPECT_EQ(d.texts[SequenceDialog::loopEdit], "2");
        EXPECT_FALSE(d.checked[SequenceDialog::atEndCheck]);
        EXPECT_EQ(d.texts[SequenceDialog::patternEdit], "{date}-{time}-{list}");
        EXPECT_TRUE(d.checked[SequenceDialog::printRadio]);
        EXPECT_FALSE(d.checked[SequenceDialog::pdfRadio]);
        for (int id :
             {SequenceDialog::patternEdit, SequenceDialog::printRadio, SequenceDialog::pdfRadio})
            EXPECT_FALSE(d.enabled[id]) << id;
        d.type(SequenceDialog::intervalEdit, "12.5");
        d.type(SequenceDialog::replicatesEdit, "2");
        d.type(SequenceDialog::rinseEdit, "3");
        d.type(SequenceDialog::delayEdit, "1");
        d.type(SequenceDialog::loopEdit, "1.5");
        ChooseResultsAtEnd(d, true);
        d.type(SequenceDialog::patternEdit, "{list}-{date}");
        d.press(IDOK);
    });
    // The file holds the keys with the values typed.
    const std::string ini = Slurp(kept.path());
    for (const char* line :
         {"[sequence]", "interval=12.5", "replicates=2", "rinse=3", "startDelay=1", "loopTime=1.5",
          "resultsAtEnd=true", "namePattern={list}-{date}", "report=pdf"})
        EXPECT_NE(ini.find(std::string(line) + "\n"), std::string::npos) << line << "\n" << ini;
    EXPECT_EQ(window->sequenceEngine()->plan().loopSeconds, 1.5);

    // A new window on the same velmora.ini shows them.
    host.attach(nullptr);
    window.reset();
    ScriptedWindowHost again;
    MainWindow next(again, *rig, startDir.path());
    again.attach(&next);
    next.SetupWindow();
    QtProgramSettings reread(startDir.path());
    next.setProgramSettings(&reread);
    next.setInjectorSelection(&injectors);
    next.quantification.sampleList = List("mg/L");
    bool shown = false;
    again.dialogScripts["SEQUENCE"] = [&](ScriptedDialog& d) {
        shown = true;
        EXPECT_EQ(d.texts[SequenceDialog::intervalEdit], "12.5");
        EXPECT_EQ(d.texts[SequenceDialog::replicatesEdit], "2");
        EXPECT_EQ(d.texts[SequenceDialog::rinseEdit], "3");
        EXPECT_EQ(d.texts[SequenceDialog::delayEdit], "1");
        EXPECT_EQ(d.texts[SequenceDialog::loopEdit], "1.5");
        EXPECT_TRUE(d.checked[SequenceDialog::atEndCheck]);
        EXPECT_EQ(d.texts[SequenceDialog::patternEdit], "{list}-{date}");
        EXPECT_FALSE(d.checked[SequenceDialog::printRadio]);
        EXPECT_TRUE(d.checked[SequenceDialog::pdfRadio]);
        EXPECT_TRUE(d.enabled[SequenceDialog::patternEdit]);
        d.escape();
    };
    ASSERT_TRUE(again.chooseMenu(cmd::Sequence));
    EXPECT_TRUE(shown);
    EXPECT_EQ(next.acquisition.state(), RunState::Idle);
    EXPECT_TRUE(again.messages.empty()) << again.messages.front().text;
    again.attach(nullptr);
}

} // namespace
