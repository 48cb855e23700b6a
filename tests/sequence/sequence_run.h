#pragma once
// A Work > Sequence run on the simulated rig as an operator makes it: the rig's valve (or
// another) chosen, the list of five standards and three samples in triplicate entered, the
// rig's tray holding those solutions, velmora.ini in the start folder, the data folder the
// file dialogs last opened in; then the sequence's dialog as a script has it, and the run to
// its end on the rig's clock with nothing more done.

#include <QProcess>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

#include "core/file_io.h"
#include "framework/qt/qt_print_job.h"
#include "framework/qt/qt_program_settings.h"
#include "instrument/simulated/rig_valve.h"
#include "modules/injector_selection.h"
#include "quantification/quantification_view.h"
#include "quantification/rig_series.h"
#include "sequence/sequence_dialog.h"

namespace fixture {

inline std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class SequenceRun : public RigSeries {
protected:
    SequenceRun()
        : RigSeries(FiveStandardsThreeSamplesInTriplicate(), 30, 26),
          previousFolder_(CurrentDirectory()) {}
    // The save makes the data folder current, as File > Save as does.
    ~SequenceRun() override { ChangeDirectory(previousFolder_); }

    // The window with the rig's valve, the list, velmora.ini in the start folder and `data`
    // the folder the file dialogs last opened in; only the valve injects.
    void OpenWindow(const std::string& data, InjectorSelection* valve = nullptr) {
        window = std::make_unique<MainWindow>(host, *rig, startDir.path());
        host.attach(window.get());
        window->SetupWindow();
        window->setProgramSettings(&kept);
        if (!valve) {
            ASSERT_EQ(injectors.Choose({InjectorKind::rig, "", 'B'}), "");
            valve = &injectors;
        }
        window->setInjectorSelection(valve);
        window->quantification.sampleList = List("mg/L");
        window->settings.RememberDirectory(data);
        std::vector<double> vials;
        for (const Injected& i : FiveStandardsThreeSamplesInTriplicate())
            vials.push_back(i.concentration);
        FillTray(vials);
        // Where the real window host puts a job that names its PDF file.
        host.common.printAnswer = [](PrintRequest& request) -> std::unique_ptr<PrintJob> {
            if (request.outputFile.empty())
                return nullptr;
            return QtPrintJob::pdf(request.outputFile);
        };
    }

    // Work > Sequence with `script` in its dialog, then the run to its end, sample by sample
    // on the rig's clock, with nothing more done; `everyStep` hears after each sample how many
    // injections are made and the run's time.
    void RunSequence(std::function<void(ScriptedDialog&)> script,
                     std::function<void(std::size_t, double)> everyStep = {}) {
        host.dialogScripts["SEQUENCE"] = std::move(script);
        ASSERT_TRUE(host.chooseMenu(cmd::Sequence));
        ASSERT_EQ(window->acquisition.state(), RunState::Running);
        const auto* engine = window->sequenceEngine();
        ASSERT_NE(engine, nullptr);
        const double start = clock->Seconds();
        const double step = window->settings.parameters().period.value();
        for (int k = 1; window->acquisition.state() == RunState::Running; ++k) {
            ASSERT_LT(k * step, engine->plan().EndsAt() + 30) << "the sequence did not end";
            clock->WaitUntil(start + k * step);
            ASSERT_TRUE(host.tickTimer(0));
            while (engine->Busy())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (everyStep && window->acquisition.state() == RunState::Running)
                everyStep(engine->injections().size(),
                          window->document.points().points().back().time.value());
        }
    }

    static void ChooseResultsAtEnd(ScriptedDialog& d, bool pdf) {
        d.checked[sequence::SequenceDialog::atEndCheck] = true;
        d.press(sequence::SequenceDialog::atEndCheck);
        d.checked[sequence::SequenceDialog::printRadio] = !pdf;
        d.checked[sequence::SequenceDialog::pdfRadio] = pdf;
        d.press(pdf ? sequence::SequenceDialog::pdfRadio : sequence::SequenceDialog::printRadio);
    }

    // The name the default pattern gives the run: its date with dashes, its start as six
    // figures, and "sequence" for a list without a file.
    std::string ExpectedName() const {
        const ParameterRecord& p = window->settings.parameters();
        std::string date = p.dateText.str();
        std::replace(date.begin(), date.end(), '.', '-');
        std::string time = p.timeText.str();
        std::erase(time, ':');
        time.insert(0, 6 - time.size(), '0');
        return date + "-" + time + "-sequence";
    }

    // Every cell of the results table of the run's last quantification, as the window shows
    // it, in the text of the PDF file `pdf` (pdftotext); false when the run has none.
    bool ExpectEveryResultInPdf(const std::string& pdf) {
        QProcess text;
        text.start("pdftotext", {"-layout", QString::fromStdString(pdf), "-"});
        EXPECT_TRUE(text.waitForFinished(30000));
        const std::string page = QString::fromUtf8(text.readAllStandardOutput()).toStdString();
        const quantification::Quantification* q = window->quantification.ResultOfThisRun();
        if (!q)
            return false;
        std::size_t cells = 0;
        for (const auto& row : quantification::ResultRows(*q, window->settings.currentAxis()))
            for (const std::string& cell : row)
                if (!cell.empty()) {
                    ++cells;
                    EXPECT_NE(page.find(cell), std::string::npos) << cell << "\n" << page;
                }
        EXPECT_NE(page.find("Results"), std::string::npos) << page;
        EXPECT_GT(cells, 8u);
        return true;
    }

    QtProgramSettings kept{startDir.path()};
    InjectorSelection injectors{
        [this](const InjectorChoice&) { return std::make_unique<RigValve>(rigDir.path()); }, kept};
    TempDir dataDir;

private:
    std::string previousFolder_;
};

} // namespace fixture
