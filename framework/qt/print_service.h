#pragma once
// The system's print service (CUPS), asked through its own client library where Qt does not
// tell: whether the service answers, the state of a queue, and what became of the document
// that Qt has just handed over.
//
// Qt sends a printed document to the service when the document ends and keeps no result: a
// queue that refuses jobs, or a service that has gone away, would lose the job without a
// word. The client library keeps the answer to the last request of this thread, and the
// service's job list says whether the job is there and how it stands.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/print_job.h"

namespace print_service {

// How long the print service has to answer the question before a print: a service that
// takes longer is taken for one that does not answer.
constexpr int answerLimitMs = 3000;

enum class ServiceAnswer {
    Answers, // it answered a request within the limit
    Absent,  // nothing takes the connection (no service is running)
    Silent,  // it takes the connection but answers nothing within the limit (a hung service)
};
// Asks the print service one small request on a connection of its own, bounded by
// answerLimitMs, on a thread of its own: meanwhile the window's events go on (a run keeps
// measuring), so a service that hangs holds up nothing but this question. Asked before
// anything of a print reaches Qt's printing, whose calls into the service have no bound.
ServiceAnswer Probe();

// True when the print service answers (Probe).
bool Answers();

// Every question below is asked as Probe asks: bounded, off the window's thread.

// The state of the queue `printer` ("name" or "name/instance"); nullopt when the service
// does not answer or does not know the queue.
std::optional<PrinterState> QueueState(const std::string& printer);

// The highest number of this user's jobs on the queue, 0 for none, -1 when the service
// cannot tell. Taken before a job, so that the job can be told from earlier ones.
int NewestJob(const std::string& printer);

// What the service made of a document handed to it.
struct JobOutcome {
    bool accepted = false;
    bool silent = false; // it said nothing to the hand-over, or took no connection at all
    int jobId = 0;       // the job's number once it is known
    PrintFailure failure = PrintFailure::General; // for a job not accepted
    std::string report;                           // for a job not accepted: printer and reason
};
// A finished PDF document for a queue, with the options lp would give ("copies", "media").
struct Document {
    std::string printer; // "name" or "name/instance"
    std::string title;
    std::vector<std::pair<std::string, std::string>> options;
    std::string_view bytes;
    int newestBefore = -1; // NewestJob before the document, to tell the job from earlier ones
};
// Hands the document to the service as one job, on a connection and thread of our own with
// every wait bounded (as Probe): a service that stops at any moment of the hand-over holds
// up nothing but this. Then asks how the job stands (one stopped at once is a failure).
JobOutcome Submit(const Document& document);

// What the program says of a service that does not answer.
constexpr const char* silentService = printServiceSilent;

// Why the default-printer request found no printer: "No default printer is set" when
// printers exist, "The print service does not answer", or "There is no printer".
std::string NoDefaultPrinterReason(bool printersExist);

} // namespace print_service
