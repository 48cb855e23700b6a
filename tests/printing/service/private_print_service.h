#pragma once
// A print service of the test's own: a cupsd with its own configuration, spool, state and
// logs in a temporary folder, listening only on a Unix socket there, with cups-pdf queues
// that write their PDF files into that folder too. The process (and this library's client
// side, through cupsSetServer) talks to it alone while it runs.
//
// cups-pdf reads its settings only from /etc/cups/cups-pdf.conf. The service therefore runs
// in a mount namespace of its own, where the test's settings are mounted over that one file:
// the machine's file, and the machine's own print service, are never touched. It runs in a
// process-id namespace of its own too: it dies with the test process at the latest, and Stop
// leaves none of its processes behind (the kernel ends them all with the service).

#include <QProcess>
#include <memory>
#include <string>
#include <vector>

#include "support/temp_dir.h"

class PrivatePrintService {
public:
    PrivatePrintService() = default;
    ~PrivatePrintService();
    PrivatePrintService(const PrivatePrintService&) = delete;
    PrivatePrintService& operator=(const PrivatePrintService&) = delete;

    // Starts the service; empty when it runs, otherwise why it cannot run on this machine.
    std::string Start();
    // Stops the service and whatever it started; the client side returns to the default.
    void Stop();
    bool running() const { return process_ != nullptr; }

    // A cups-pdf queue of that name, accepting and enabled; the default one if asked.
    bool AddQueue(const std::string& name, bool makeDefault);
    // Runs one of the print service's administration commands (cupsreject, cupsdisable,
    // lpadmin, ...) against this service; true when it succeeds.
    bool Admin(const std::string& command, const std::vector<std::string>& arguments);

    // What the service says of one job.
    struct Job {
        int id = 0;
        int state = 0;  // IPP job state: 3 pending, 4 held, 5 processing, 9 completed, ...
        int copies = 0; // as the job asked for them
        std::string name;
    };
    std::vector<Job> Jobs();
    // Waits (at most 30 s) until the job is completed and its PDF is written; the PDF's path,
    // or empty when it does not come.
    std::string WaitForOutput(int jobId);
    // The PDF files written so far.
    std::vector<std::string> OutputFiles() const;

    // The service's own process, as the kernel names the peer of a connection to its socket;
    // 0 when none takes the connection. A test stops it (SIGSTOP) to make a service that hangs.
    int ProcessId() const;
    // The service's error log, for a failing test's message.
    std::string ErrorLog() const;

private:
    bool WaitForAnswer(int milliseconds);

    std::unique_ptr<TempDir> dir_;
    std::unique_ptr<QProcess> process_;
    std::string socket_, outputDir_;
};

// The number of pages of a PDF file as pdfinfo (poppler-utils) reads it; -1 when it cannot.
int PageCount(const std::string& pdf);
