// The sequence hung on the run: Work > Sequence checks that there is a valve and a list, asks
// for the figures and starts the run; the engine then hears every sample's moment and the
// run's start and end. Its injections go to the quantification as they are made, so the live
// peak table and the Quantification window give each row its own injection's peak.
#include "app/main_window.h"
#include "core/units.h"
#include "framework/command_ids.h"
#include "modules/injector_selection.h"
#include "modules/instrument_command.h"
#include "sequence/sequence_dialog.h"
#include "sequence/sequence_progress.h"

namespace {

constexpr const char* caption = "Sequence";

} // namespace

void MainWindow::RunSequence() {
    const auto say = [this](const std::string& text) {
        host_.messageBox(text, caption, MessageIcon::Exclamation, MessageButtons::Ok);
    };
    if (acquisition.state() != RunState::Idle) {
        say("Stop the measurement before a sequence is started.");
        return;
    }
    Injector* valve = injectorSelection_ ? injectorSelection_->injector() : nullptr;
    if (!valve) {
        say("A sequence needs an injection valve: choose one in Setup > Injector... (with "
            "Manual the samples are injected by hand).");
        return;
    }
    sequence::SequencePlan plan = sequencePlan_;
    plan.rows.clear();
    for (const quantification::SampleRow& row : quantification.sampleList.rows)
        plan.rows.push_back(row.name);
    if (plan.rows.empty()) {
        say("The sample list has no rows: enter them in Work > Quantification first.");
        return;
    }
    // The figures and choices of the last sequence, kept in velmora.ini.
    if (programSettings_)
        for (const std::string& problem :
             sequence::LoadSequenceChoices(*programSettings_, plan, sequenceResults_))
            say(problem);
    sequence::SequenceDialog dialog(
        plan, sequenceResults_,
        sequence::PartsOf(DateText(), TimeText(), quantification.sampleListSource()));
    if (host_.runDialog(dialog) != IDOK)
        return;
    sequencePlan_ = dialog.plan();
    sequenceResults_ = dialog.results();
    if (programSettings_)
        if (const std::string failed =
                sequence::SaveSequenceChoices(*programSettings_, sequencePlan_, sequenceResults_);
            !failed.empty())
            say(failed + ". The sequence runs with these figures; they are not kept for the next "
                         "time.");
    // The last peak is measured to the valley after it, at most two peak widths past its
    // largest sample, and the five points of that valley's level: the run goes on that long
    // after the top, and a second more, since the largest sample of a noisy top may fall a
    // little after the top of the running mean the engine watches.
    sequence::SequencePlan run = dialog.plan();
    run.afterPeak =
        2 * settings.options().peakWidth.value() + 1 + 5 * settings.parameters().period.value();
    // The valve starts at load, before the run: a valve that does not answer starts nothing.
    if (!valve->GoToLoad()) {
        say("The sequence cannot start: " + valve->Problem() + ".");
        return;
    }
    sequence_ = std::make_unique<sequence::SequenceEngine>(*valve, run);
    startingSequence_ = true;
    acquisition.Run();
    startingSequence_ = false;
    if (acquisition.state() != RunState::Running) {
        sequence_.reset(); // the run did not start (its question cancelled, no modules)
        acquisition.SetEndsItself(false);
    }
}

void MainWindow::InjectorSetup() {
    // Another valve may replace the one the last sequence drove: that sequence's thread ends
    // first (after a turn back to load under way), so it never touches a valve that has gone.
    // Its injections stay with the data.
    if (acquisition.state() == RunState::Idle)
        sequence_.reset();
    modules::InjectorSetup(host_, injectorSelection_, acquisition.state() == RunState::Idle);
}

void MainWindow::ConnectSequence() {
    graph.UseInjectionTimes([this] {
        std::vector<double> times;
        if (quantification.injections)
            for (const datafile::Injection& i : *quantification.injections)
                times.push_back(i.time);
        return times;
    });
    acquisition.AddRunListener([this](Acquisition::RunEvent event) {
        if (event == Acquisition::RunEvent::Started) {
            // A run of its own has no injections; a sequence's run gets them as they come.
            if (!startingSequence_)
                sequence_.reset();
            acquisition.SetEndsItself(sequence_ != nullptr);
            quantification.injections.reset();
            if (sequence_)
                quantification.injections.emplace();
        } else if (event == Acquisition::RunEvent::Stopped && sequence_) {
            sequence_->End();
            status.ShowSequence(""); // the instrument's name comes back
            acquisition.SetEndsItself(false);
            quantification.injections = sequence_->injections();
        }
    });
    acquisition.AddSampleListener([this](const DataPoint& point) {
        if (sequence_ && !sequence_->ended())
            FollowSequence(point.time.value(), point.current.value());
    });
}

void MainWindow::FollowSequence(double runSeconds, double amperes) {
    const std::size_t before = sequence_->injections().size();
    const auto step = sequence_->OnSample(runSeconds, amperes);
    const auto& made = sequence_->injections();
    // Each new injection into the run journal (restored with the run after a crash) and to
    // the quantification.
    for (std::size_t k = before; k < made.size(); ++k) {
        journalFollower.InjectionMade(made[k]);
        graph.InjectionMade(made[k].time);
    }
    if (!quantification.injections || quantification.injections->size() != made.size())
        quantification.injections = made;
    // Written only when the text changed: at most once a second, at each injection and at the end.
    status.ShowSequence(sequence::ProgressText(*sequence_, runSeconds));
    if (step == sequence::SequenceEngine::Step::finished) {
        acquisition.Stop();
        ReportAtEnd();
    } else if (step == sequence::SequenceEngine::Step::failed) {
        acquisition.Stop();
        // The rows injected are worth keeping, and saved before the box: it may stand for
        // hours at an unattended bench.
        if (!sequence_->injections().empty())
            ReportAtEnd();
        host_.messageBox(sequence_->Problem() +
                             " The sequence has ended; its points and the rows injected are kept.",
                         caption, MessageIcon::Exclamation, MessageButtons::Ok);
    }
}
