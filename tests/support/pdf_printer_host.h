#pragma once
// A printer host for tests of printouts: every job goes into the PDF file its request
// names, through the real Qt print job; no windows, and the messages are kept.
#include <memory>
#include <string>
#include <vector>

#include "framework/qt/qt_print_job.h"
#include "printing/report_printer.h"

class PdfHost : public printing::PrinterHost {
public:
    std::unique_ptr<PrintJob> defaultPrinter(const PrintRequest& request) override {
        return QtPrintJob::pdf(request.outputFile);
    }
    std::unique_ptr<ModelessDialog> openModeless(Dialog&) override { return nullptr; }
    void pumpMessages() override {}
    void messageBox(const std::string& text, const std::string&, MessageIcon) override {
        messages.push_back(text);
    }
    // A PDF file is always ready: nothing is ever asked.
    bool question(const std::string&, const std::string&) override { return false; }
    std::vector<std::string> messages;
};
