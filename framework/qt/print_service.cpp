#include "framework/qt/print_service.h"

#include <cups/cups.h>
#include <sys/socket.h>

#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <chrono>
#include <future>

namespace print_service {

namespace {

// The queue's own name: an instance ("name/instance") is a set of options on that queue.
std::string QueueName(const std::string& printer) {
    return printer.substr(0, printer.find('/'));
}

std::string Sentence(std::string text) {
    if (!text.empty() && text.back() != '.')
        text += '.';
    return text;
}

bool Failed(ipp_status_t status) {
    return status > IPP_STATUS_OK_EVENTS_COMPLETE;
}

// One request on a connection of its own (not the library's shared one, which may still be
// open to a service that has since stopped), every wait on it bounded.
ServiceAnswer Ask(const std::string& server, int port, http_encryption_t encryption) {
    http_t* http = httpConnect2(server.c_str(), port, nullptr, AF_UNSPEC, encryption, 1,
                                answerLimitMs, nullptr);
    if (!http)
        return ServiceAnswer::Absent;
    // No more waiting once the limit has passed: the callback's 0 ends the wait as a failure.
    httpSetTimeout(
        http, answerLimitMs / 1000.0, [](http_t*, void*) { return 0; }, nullptr);
    ipp_t* response = cupsDoRequest(http, ippNewRequest(IPP_OP_CUPS_GET_DEFAULT), "/");
    // Any answer counts, "no default printer" too.
    const ServiceAnswer answer = response ? ServiceAnswer::Answers : ServiceAnswer::Silent;
    ippDelete(response);
    httpClose(http);
    return answer;
}

} // namespace

ServiceAnswer Probe() {
    // The client library's settings are per thread: they are read here, on the caller's.
    const std::string server = cupsServer();
    const int port = ippPort();
    const http_encryption_t encryption = cupsEncryption();
    auto answer = std::async(std::launch::async, Ask, server, port, encryption);
    while (answer.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return answer.get();
}

bool Answers() {
    return Probe() == ServiceAnswer::Answers;
}

std::optional<PrinterState> QueueState(const std::string& printer) {
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                     "/printers/%s", QueueName(printer).c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    static const std::array<const char*, 3> wanted = {"printer-state", "printer-is-accepting-jobs",
                                                      "printer-state-message"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  static_cast<int>(wanted.size()), nullptr, wanted.data());
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    if (!response || Failed(cupsLastError())) {
        ippDelete(response);
        return std::nullopt;
    }
    PrinterState state;
    if (ipp_attribute_t* a = ippFindAttribute(response, "printer-state", IPP_TAG_ENUM))
        state.stopped = ippGetInteger(a, 0) == IPP_PSTATE_STOPPED;
    if (ipp_attribute_t* a =
            ippFindAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN))
        state.acceptingJobs = ippGetBoolean(a, 0) != 0;
    if (ipp_attribute_t* a = ippFindAttribute(response, "printer-state-message", IPP_TAG_TEXT))
        if (const char* text = ippGetString(a, 0, nullptr))
            state.message = text;
    ippDelete(response);
    return state;
}

int NewestJob(const std::string& printer) {
    cups_job_t* jobs = nullptr;
    const int count =
        cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, QueueName(printer).c_str(), 1, CUPS_WHICHJOBS_ALL);
    if (count < 0)
        return -1;
    int newest = 0;
    for (int i = 0; i < count; ++i)
        newest = std::max(newest, jobs[i].id);
    cupsFreeJobs(count, jobs);
    return newest;
}

JobOutcome CheckSubmission(const std::string& printer, const std::string& title, int newestBefore) {
    // The answer to Qt's last request, the job's own, before anything else is asked.
    const ipp_status_t sent = cupsLastError();
    const std::string said = cupsLastErrorString() ? cupsLastErrorString() : "";
    const std::string queue = QueueName(printer);
    JobOutcome out;
    if (Failed(sent)) {
        if (sent == IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS)
            out.report = "The printer " + printer + " refused the job: " + Sentence(said);
        else if (!Answers())
            out.report = "The print service does not answer: the job for the printer " + printer +
                         " was lost (" + said + ").";
        else
            out.report = "The print service did not take the job for the printer " + printer +
                         ": " + Sentence(said);
        return out;
    }

    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.c_str(), 1, CUPS_WHICHJOBS_ALL);
    if (count < 0) {
        out.report = "The print service does not answer: whether the printer " + printer +
                     " has the job cannot be told.";
        return out;
    }
    const cups_job_t* ours = nullptr;
    for (int i = 0; i < count; ++i)
        if (jobs[i].id > std::max(newestBefore, 0) && jobs[i].title && title == jobs[i].title &&
            (!ours || jobs[i].id > ours->id))
            ours = &jobs[i];
    if (!ours) {
        out.report = "The print service has no job for the printer " + printer +
                     ": the document did not reach it.";
    } else {
        out.jobId = ours->id;
        const std::string name = queue + "-" + std::to_string(ours->id);
        if (ours->state == IPP_JSTATE_CANCELED || ours->state == IPP_JSTATE_ABORTED) {
            out.failure = PrintFailure::Halted;
            out.report =
                "The print service stopped the job " + name + " on the printer " + printer + ".";
        } else {
            out.accepted = true;
        }
    }
    cupsFreeJobs(count, jobs);
    return out;
}

std::string NoDefaultPrinterReason(bool printersExist) {
    if (printersExist)
        return "No default printer is set";
    if (!Answers())
        return "The print service does not answer";
    return "There is no printer";
}

} // namespace print_service
