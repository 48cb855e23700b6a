#include "framework/qt/print_service.h"

#include <cups/cups.h>
#include <sys/socket.h>

#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <chrono>
#include <functional>
#include <future>
#include <vector>

namespace print_service {

namespace {

// The queue's own name: an instance ("name/instance") is a set of options on that queue.
std::string QueueName(const std::string& printer) {
    // Without a slash, find gives npos and substr keeps the whole name; "office/draft" gives
    // "office".
    return printer.substr(0, printer.find('/'));
}

std::string Sentence(std::string text) {
    if (!text.empty() && text.back() != '.')
        text += '.';
    return text;
}

// Success codes with remarks, such as ignored attributes, lie at or below this bound and count as
// success; redirections and errors lie above it.
bool Failed(ipp_status_t status) {
    return status > IPP_STATUS_OK_EVENTS_COMPLETE;
}

// Where the client library sends this thread's requests: its settings are per thread, so
// they are read on the caller's and handed to the worker.
struct Server {
    std::string host;
    int port = 0;
    http_encryption_t encryption = HTTP_ENCRYPTION_IF_REQUESTED;
};

// Runs `work` on a connection of its own (not the library's shared one, which may still be
// open to a service that has since stopped, and whose waits have no bound), every wait on
// it bounded by answerLimitMs, on a thread of its own; the window's events go on meanwhile,
// so a run keeps measuring whatever the service does. False when nothing takes the
// connection.
bool OffTheWindow(const std::function<void(http_t*)>& work) {
    const Server server{cupsServer(), ippPort(), cupsEncryption()};
    auto done = std::async(std::launch::async, [&server, &work] {
        http_t* http = httpConnect2(server.host.c_str(), server.port, nullptr, AF_UNSPEC,
                                    server.encryption, 1, answerLimitMs, nullptr);
        if (!http)
            return false;
        // No more waiting once the limit has passed: the callback's 0 ends the wait as a
        // failure.
        httpSetTimeout(
            http, answerLimitMs / 1000.0, [](http_t*, void*) { return 0; }, nullptr);
        work(http);
        httpClose(http);
        return true;
    });
    while (done.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done.get();
}

// The service's answer to `request` (which this takes), asked off the window's thread.
struct Reply {
    Reply() = default;
    Reply(const Reply&) = delete;
    Reply& operator=(const Reply&) = delete;
    ~Reply() { ippDelete(response); }
    ipp_t* response = nullptr; // nullptr: no answer within the limit
    ipp_status_t status = IPP_STATUS_ERROR_INTERNAL;
    std::string said;     // the service's or the library's words on the status
    bool reached = false; // something took the connection
};
void Ask(ipp_t* request, const std::string& resource, Reply& reply) {
    reply.reached = OffTheWindow([&](http_t* http) {
        reply.response = cupsDoRequest(http, request, resource.c_str());
        reply.status = cupsLastError();
        reply.said = cupsLastErrorString() ? cupsLastErrorString() : "";
    });
    if (!reply.reached)
        ippDelete(request);
}

ipp_t* PrinterRequest(ipp_op_t operation, const std::string& queue) {
    ipp_t* request = ippNewRequest(operation);
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                     "/printers/%s", queue.c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    return request;
}

struct Job {
    int id = 0;
    ipp_jstate_t state = IPP_JSTATE_PENDING;
    std::string title;
};
// This user's jobs on the queue; nullopt when the service does not tell.
std::optional<std::vector<Job>> Jobs(const std::string& queue) {
    std::optional<std::vector<Job>> jobs;
    OffTheWindow([&](http_t* http) {
        cups_job_t* list = nullptr;
        const int count = cupsGetJobs2(http, &list, queue.c_str(), 1, CUPS_WHICHJOBS_ALL);
        if (count < 0)
            return;
        jobs.emplace();
        for (int i = 0; i < count; ++i)
            jobs->push_back({list[i].id, list[i].state, list[i].title ? list[i].title : ""});
        cupsFreeJobs(count, list);
    });
    return jobs;
}

} // namespace

ServiceAnswer Probe() {
    Reply reply;
    Ask(ippNewRequest(IPP_OP_CUPS_GET_DEFAULT), "/", reply);
    if (!reply.reached)
        return ServiceAnswer::Absent;
    // Any answer counts, "no default printer" too.
    return reply.response ? ServiceAnswer::Answers : ServiceAnswer::Silent;
}

bool Answers() {
    return Probe() == ServiceAnswer::Answers;
}

std::optional<PrinterState> QueueState(const std::string& printer) {
    ipp_t* request = PrinterRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, QueueName(printer));
    static const std::array<const char*, 3> wanted = {"printer-state", "printer-is-accepting-jobs",
                                                      "printer-state-message"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  static_cast<int>(wanted.size()), nullptr, wanted.data());
    Reply reply;
    Ask(request, "/", reply);
    if (!reply.response || Failed(reply.status))
        return std::nullopt;
    ipp_t* response = reply.response;
    PrinterState state;
    if (ipp_attribute_t* a = ippFindAttribute(response, "printer-state", IPP_TAG_ENUM))
        state.stopped = ippGetInteger(a, 0) == IPP_PSTATE_STOPPED;
    if (ipp_attribute_t* a =
            ippFindAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN))
        state.acceptingJobs = ippGetBoolean(a, 0) != 0;
    if (ipp_attribute_t* a = ippFindAttribute(response, "printer-state-message", IPP_TAG_TEXT))
        if (const char* text = ippGetString(a, 0, nullptr))
            state.message = text;
    return state;
}

int NewestJob(const std::string& printer) {
    const auto jobs = Jobs(QueueName(printer));
    if (!jobs)
        return -1;
    int newest = 0;
    for (const Job& job : *jobs)
        newest = std::max(newest, job.id);
    return newest;
}

JobOutcome Submit(const Document& document) {
    const std::string queue = QueueName(document.printer);
    const std::string& printer = document.printer;
    ipp_t* request = PrinterRequest(IPP_OP_PRINT_JOB, queue);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 cupsUser());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr,
                 document.title.c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr,
                 "application/pdf");
    // The options as lp gives them, encoded by the library as it encodes lp's.
    cups_option_t* options = nullptr;
    int count = 0;
    for (const auto& [name, value] : document.options)
        count = cupsAddOption(name.c_str(), value.c_str(), count, &options);
    cupsEncodeOptions2(request, count, options, IPP_TAG_OPERATION);
    cupsEncodeOptions2(request, count, options, IPP_TAG_JOB);
    cupsFreeOptions(count, options);

    Reply reply;
    const std::string resource = "/printers/" + queue;
    reply.reached = OffTheWindow([&](http_t* http) {
        // The length is the request's and the document's together.
        http_status_t status = cupsSendRequest(http, request, resource.c_str(),
                                               ippLength(request) + document.bytes.size());
        // The document in pieces, each write bounded like every wait.
        constexpr std::size_t piece = 64 * 1024;
        for (std::size_t at = 0; status == HTTP_STATUS_CONTINUE && at < document.bytes.size();
             at += piece)
            status = cupsWriteRequestData(http, document.bytes.data() + at,
                                          std::min(piece, document.bytes.size() - at));
        // An early answer (a refusal before the whole document) is read the same way.
        if (status == HTTP_STATUS_CONTINUE || status == HTTP_STATUS_OK)
            reply.response = cupsGetResponse(http, resource.c_str());
        reply.status = cupsLastError();
        reply.said = cupsLastErrorString() ? cupsLastErrorString() : "";
    });
    ippDelete(request);

    JobOutcome out;
    if (!reply.reached) {
        // Gone altogether: nothing reached it, the document is still here too.
        out.silent = true;
        out.report = "The print service does not answer: the job for the printer " + printer +
                     " was lost (" + reply.said + ").";
        return out;
    }
    if (!reply.response) {
        // It took the connection and then said nothing: the document is still here.
        out.silent = true;
        out.report = "The print service does not answer";
        return out;
    }
    if (Failed(reply.status)) {
        if (reply.status == IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS)
            out.report = "The printer " + printer + " refused the job: " + Sentence(reply.said);
        else
            out.report = "The print service did not take the job for the printer " + printer +
                         ": " + Sentence(reply.said);
        return out;
    }
    if (ipp_attribute_t* a = ippFindAttribute(reply.response, "job-id", IPP_TAG_INTEGER))
        out.jobId = ippGetInteger(a, 0);

    // How the job stands now: one the service stopped at once (its filter failed) is said.
    const auto jobs = Jobs(queue);
    if (!jobs) {
        out.report = "The print service does not answer: whether the printer " + printer +
                     " has the job cannot be told.";
        return out;
    }
    const Job* ours = nullptr;
    for (const Job& job : *jobs)
        if (out.jobId > 0 ? job.id == out.jobId
                          : job.id > std::max(document.newestBefore, 0) &&
                                job.title == document.title && (!ours || job.id > ours->id))
            ours = &job;
    if (!ours) {
        out.report = "The print service has no job for the printer " + printer +
                     ": the document did not reach it.";
    } else if (ours->state == IPP_JSTATE_CANCELED || ours->state == IPP_JSTATE_ABORTED) {
        out.jobId = ours->id;
        out.failure = PrintFailure::Halted;
        out.report = "The print service stopped the job " + queue + "-" + std::to_string(ours->id) +
                     " on the printer " + printer + ".";
    } else {
        out.jobId = ours->id;
        out.accepted = true;
    }
    return out;
}

std::string NoDefaultPrinterReason(bool printersExist) {
    if (printersExist)
        return "No default printer is set";
    if (!Answers())
        return silentService;
    return "There is no printer";
}

} // namespace print_service
