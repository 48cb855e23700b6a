#pragma once
// A print job and a printer host for tests of the report printer: the job fails where the
// test says, records what the printer object asked of it and draws into a recording
// context; the host hands the job out, records messages and cancel dialogs, and lets the
// test act in the cancel dialog while messages are pumped.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "printing/report_printer.h"
#include "support/scripted_dialog.h"
#include "support/scripted_window_host.h"

struct JobScript {
    std::string deviceName = "Office Laser,LASERDRV,LPT1:";
    std::optional<PrintFailure> startFails; // startDocument refuses with this failure
    std::optional<PrintFailure> endFails;   // endDocument refuses with this failure
    PrinterState printerState;              // the printer before the job
    std::string serviceReport;              // what the print service says of a failed end
    std::string errorText;                  // a job without a device: why there is none
};

// What happened to a job, kept after the job itself is gone.
struct JobRecord {
    std::vector<std::string> calls; // "start TITLE", "end", "abort", "newPage"
    std::vector<std::string> drawn; // the recording context's log
    std::string outputFile;         // the request's PDF file
};

class FakePrintJob : public PrintJob {
public:
    FakePrintJob(JobScript script, JobRecord& record)
        : script_(std::move(script)), record_(record), dc_(record.drawn, {2480, 3508}) {}

    std::string deviceName() const override { return script_.deviceName; }
    PrinterState printerState() const override { return script_.printerState; }
    std::string serviceReport() const override {
        return failure_ ? script_.serviceReport : std::string();
    }
    bool startDocument(const std::string& title) override {
        record_.calls.push_back("start " + title);
        return Answer(script_.startFails);
    }
    DrawContext& page() override { return dc_; }
    bool newPage() override {
        record_.calls.push_back("newPage");
        return true;
    }
    bool endDocument() override {
        record_.calls.push_back("end");
        return Answer(script_.endFails);
    }
    void abortDocument() override { record_.calls.push_back("abort"); }
    std::string errorText() const override { return failure_ ? "failed" : script_.errorText; }
    PrintFailure failure() const override { return failure_.value_or(PrintFailure::General); }

private:
    bool Answer(const std::optional<PrintFailure>& f) {
        failure_ = f;
        return !f;
    }
    JobScript script_;
    JobRecord& record_;
    RecordingDrawContext dc_;
    std::optional<PrintFailure> failure_;
};

class FakePrinterHost : public printing::PrinterHost {
public:
    // One script per defaultPrinter request, in order; no script left: no printer at all.
    std::vector<JobScript> jobs;
    std::vector<JobRecord> records;
    std::vector<ShownMessage> messages;
    std::vector<std::string> questions; // asked with Yes and No
    bool answerYes = true;
    bool modelessAvailable = true;
    int modelessOpen = 0;  // cancel dialogs open now
    int modelessShown = 0; // cancel dialogs ever opened
    int pumps = 0;
    // Runs at each pump with the open cancel dialog and its host.
    std::function<void(Dialog&, ScriptedDialog&)> whilePumping;

    std::unique_ptr<PrintJob> defaultPrinter(const PrintRequest& request) override {
        if (records.size() >= jobs.size())
            return nullptr;
        records.reserve(jobs.size()); // records stay where the jobs point
        records.push_back({});
        records.back().outputFile = request.outputFile;
        return std::make_unique<FakePrintJob>(jobs[records.size() - 1], records.back());
    }
    std::unique_ptr<ModelessDialog> openModeless(Dialog& dialog) override {
        if (!modelessAvailable)
            return nullptr;
        return std::make_unique<Modeless>(*this, dialog);
    }
    void pumpMessages() override {
        ++pumps;
        if (whilePumping && open_)
            whilePumping(*open_, openHost_);
    }
    void messageBox(const std::string& text, const std::string& caption,
                    MessageIcon icon) override {
        messages.push_back({text, caption, icon, MessageButtons::Ok});
    }
    bool question(const std::string& text, const std::string&) override {
        questions.push_back(text);
        return answerYes;
    }

private:
    class Modeless : public ModelessDialog {
    public:
        Modeless(FakePrinterHost& host, Dialog& dialog) : host_(host) {
            dialog.setup(host_.openHost_);
            host_.open_ = &dialog;
            ++host_.modelessOpen;
            ++host_.modelessShown;
        }
        ~Modeless() override {
            host_.open_ = nullptr;
            --host_.modelessOpen;
        }

    private:
        FakePrinterHost& host_;
    };
    Dialog* open_ = nullptr;
    ScriptedDialog openHost_;
};
