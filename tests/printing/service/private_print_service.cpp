#include "private_print_service.h"

#include <cups/cups.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QThread>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

constexpr const char* cupsPdfBackend = "/usr/lib/cups/backend/cups-pdf";
constexpr const char* cupsPdfSettings = "/etc/cups/cups-pdf.conf";
constexpr const char* cupsPdfPpd = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";

void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream(path) << text;
}

// Searches these folders instead of PATH, which may lack the sbin ones; an empty result means not
// installed.
QString Tool(const char* name) {
    return QStandardPaths::findExecutable(name, {"/usr/sbin", "/usr/bin", "/sbin", "/bin"});
}

} // namespace

// A second Stop finds no process and just sweeps for leftovers, so tests may stop the service
// themselves.
PrivatePrintService::~PrivatePrintService() {
    Stop();
}

std::string PrivatePrintService::Start() {
    if (::geteuid() != 0)
        return "the cups-pdf backend runs only for a print service started by root";
    const QString cupsd = Tool("cupsd"), unshare = Tool("unshare");
    if (cupsd.isEmpty() || unshare.isEmpty() || Tool("lpadmin").isEmpty())
        return "cupsd, lpadmin or unshare is not installed (scripts/setup installs them)";
    if (!fs::exists(cupsPdfBackend) || !fs::exists(cupsPdfSettings) || !fs::exists(cupsPdfPpd))
        return "the cups-pdf queue is not installed (printer-driver-cups-pdf)";

    dir_ = std::make_unique<TempDir>();
    const std::string root = dir_->path();
    // The service's filters run as lp: they must reach the spool inside the folder.
    fs::permissions(root, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    for (const char* sub : {"conf", "conf/ppd", "spool", "spool/tmp", "cache", "state", "log",
                            "pdf", "pdf-spool", "run"})
        fs::create_directory(root + "/" + sub);
    socket_ = root + "/run/cups.sock";
    outputDir_ = root + "/pdf";

    WriteFile(root + "/conf/cups-files.conf",
              "ServerRoot " + root + "/conf\nRequestRoot " + root + "/spool\nTempDir " + root +
                  "/spool/tmp\nCacheDir " + root + "/cache\nStateDir " + root +
                  "/state\nErrorLog " + root + "/log/error_log\nAccessLog " + root +
                  "/log/access_log\nPageLog " + root +
                  "/log/page_log\nUser lp\nGroup lp\nSystemGroup root\n");
    // Only the socket, nothing on the network; anyone on it may do anything.
    WriteFile(root + "/conf/cupsd.conf",
              "LogLevel info\nListen " + socket_ +
                  "\nBrowsing No\nDefaultAuthType None\nWebInterface No\n"
                  "<Policy default>\n<Limit All>\nOrder deny,allow\nAllow all\n</Limit>\n"
                  "</Policy>\n");
    // cups-pdf: the PDFs into the folder, named with their job numbers ("...-job_7.pdf").
    WriteFile(root + "/cups-pdf.conf", "Out " + outputDir_ + "\nSpool " + root +
                                           "/pdf-spool\nLog " + root + "/log\nLabel 1\n");

    process_ = std::make_unique<QProcess>();
    process_->setProgram(unshare);
    // In a process-id namespace of its own, with cupsd as its first process: when that ends,
    // the kernel ends every process of the namespace (a job's filter or ghostscript still
    // running), so the service's processes are found without looking at any other process.
    // unshare, waiting, hands its own end on to cupsd as a kill.
    process_->setArguments({"--mount", "--propagation", "private", "--pid", "--fork",
                            "--kill-child=SIGKILL", "/bin/sh", "-c",
                            "mount --bind \"$1\" \"$2\" && exec \"$3\" -f -c \"$4\" -s \"$5\"",
                            "sh", QString::fromStdString(root + "/cups-pdf.conf"), cupsPdfSettings,
                            cupsd, QString::fromStdString(root + "/conf/cupsd.conf"),
                            QString::fromStdString(root + "/conf/cups-files.conf")});
    process_->setProcessChannelMode(QProcess::MergedChannels);
    // Should the test die, the service goes with it (unshare ignores SIGTERM while it waits).
    process_->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    process_->start();
    if (!process_->waitForStarted(10000) || !WaitForAnswer(15000)) {
        // Where unshare or the mount is refused (a container without the right), the process
        // ends at once: its exit and its words are the reason.
        std::string why = "cupsd did not start here";
        if (process_->state() == QProcess::NotRunning)
            why = process_->exitStatus() == QProcess::CrashExit
                      ? "the print service's start crashed"
                      : "the print service's start (unshare, mount, cupsd) ended with exit " +
                            std::to_string(process_->exitCode());
        else
            why += " within 15 s";
        std::string said = process_->readAll().trimmed().toStdString();
        Stop();
        return why + (said.empty() ? std::string() : ": " + said);
    }
    cupsSetServer(socket_.c_str());
    ::setenv("CUPS_SERVER", socket_.c_str(), 1);
    return {};
}

bool PrivatePrintService::WaitForAnswer(int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds) {
        if (http_t* http = httpConnect2(socket_.c_str(), 0, nullptr, AF_UNSPEC,
                                        HTTP_ENCRYPTION_NEVER, 1, 1000, nullptr)) {
            httpClose(http);
            return true;
        }
        // The pause also lets QProcess see a start that has ended already.
        if (process_->waitForFinished(50) || process_->state() == QProcess::NotRunning)
            return false;
    }
    return false;
}

void PrivatePrintService::Stop() {
    if (process_) {
        // unshare's end kills cupsd, and with it every process of the namespace.
        process_->kill();
        process_->waitForFinished(15000);
        process_.reset();
        cupsSetServer(nullptr);
        ::unsetenv("CUPS_SERVER");
    }
}

int PrivatePrintService::ProcessId() const {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return 0;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    socket_.copy(address.sun_path, sizeof address.sun_path - 1);
    ucred peer{};
    socklen_t size = sizeof peer;
    const bool known =
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0;
    ::close(fd);
    return known ? peer.pid : 0;
}

// True when the tool ended within 30 seconds with exit code 0. Arguments are passed one by one
// without a shell, so "paper jam drill" stays a single reason.
bool PrivatePrintService::Admin(const std::string& command,
                                const std::vector<std::string>& arguments) {
    QProcess p;
    QStringList args = {"-h", QString::fromStdString(socket_)};
    for (const std::string& a : arguments)
        args << QString::fromStdString(a);
    p.start(Tool(command.c_str()), args);
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool PrivatePrintService::AddQueue(const std::string& name, bool makeDefault) {
    // After -p, -E enables the queue and makes it accept jobs; placed before it, it would ask for
    // encryption.
    if (!Admin("lpadmin", {"-p", name, "-E", "-v", "cups-pdf:/", "-P", cupsPdfPpd}))
        return false;
    return !makeDefault || Admin("lpadmin", {"-d", name});
}

std::vector<PrivatePrintService::Job> PrivatePrintService::Jobs() {
    std::vector<Job> jobs;
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOBS);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                 "ipp://localhost/");
    // Without "all" the service lists unfinished jobs alone, and a completed one would be missed.
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "all");
    // As the jobs' owner: the service shows a job's name to its owner only.
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 cupsUser());
    const char* wanted[] = {"job-id", "job-state", "copies", "job-name"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 4, nullptr,
                  wanted);
    // Frees the request; the response is ours to delete. Without an answer it is null, the loop
    // sees no attribute and the list stays empty.
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    // A job that does not name its copies has the one copy IPP gives by default.
    Job job{0, 0, 1, {}};
    // Id 0 means nothing gathered yet. For jobs 7 and 8, the separator after the leading operation
    // attributes adds nothing, the next one adds 7, and the call after the loop adds 8, which no
    // separator follows.
    const auto flush = [&] {
        if (job.id)
            jobs.push_back(job);
        job = {0, 0, 1, {}};
    };
    for (ipp_attribute_t* a = ippFirstAttribute(response); a; a = ippNextAttribute(response)) {
        const char* name = ippGetName(a);
        if (!name) {
            flush(); // the separator between two jobs
            continue;
        }
        const std::string n = name;
        if (n == "job-id")
            job.id = ippGetInteger(a, 0);
        else if (n == "job-state")
            job.state = ippGetInteger(a, 0);
        else if (n == "copies")
            job.copies = ippGetInteger(a, 0);
        else if (n == "job-name")
            job.name = ippGetString(a, 0, nullptr);
    }
    flush();
    ippDelete(response);
    return jobs;
}

std::vector<std::string> PrivatePrintService::OutputFiles() const {
    std::vector<std::string> files;
    if (!outputDir_.empty() && fs::exists(outputDir_))
        for (const auto& entry : fs::directory_iterator(outputDir_))
            files.push_back(entry.path().string());
    return files;
}

// Waits for the completed state first, so a PDF still being written is not returned; empty after
// 30 seconds.
std::string PrivatePrintService::WaitForOutput(int jobId) {
    // For job 7 this is "job_7.pdf"; the "job_" keeps it from matching job 17's file.
    const std::string suffix = "job_" + std::to_string(jobId) + ".pdf";
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 30000) {
        for (const Job& job : Jobs())
            if (job.id == jobId && job.state == IPP_JSTATE_COMPLETED)
                for (const std::string& file : OutputFiles())
                    if (file.size() >= suffix.size() &&
                        file.compare(file.size() - suffix.size(), suffix.size(), suffix) == 0)
                        return file;
        QThread::msleep(100);
    }
    return {};
}

// Empty before Start has made the folder.
std::string PrivatePrintService::ErrorLog() const {
    if (!dir_)
        return {};
    std::ifstream in(dir_->path() + "/log/error_log");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

int PageCount(const std::string& pdf) {
    QProcess p;
    p.start(QStandardPaths::findExecutable("pdfinfo"), {QString::fromStdString(pdf)});
    p.waitForFinished(30000);
    for (const QString& line : QString::fromLocal8Bit(p.readAllStandardOutput()).split('\n'))
        if (line.startsWith("Pages:"))
            return line.mid(6).trimmed().toInt();
    return -1;
}
