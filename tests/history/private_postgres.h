#pragma once
// A private PostgreSQL server for one test: initdb in a temporary folder, listening only on a
// Unix socket in that folder, stopped and removed when the test ends. PostgreSQL refuses to
// run as root, so when the suite runs as root (as CI does) the server's folder is handed to
// the `postgres` account that Debian's server package makes, and initdb, pg_ctl and the
// server run as that user; an ordinary user runs them as itself. Its superuser is `velmora`,
// with a password that the server asks for (scram-sha-256) and that libpq finds, as a
// laboratory's benches find theirs, in a password file: PGPASSFILE, set for this process and
// the programs it starts.

#include <arpa/inet.h>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

class PrivatePostgres {
public:
    // With `tls`, it also listens on 127.0.0.1 (a free port) and takes only TLS there, with a
    // certificate of its own made by openssl.
    explicit PrivatePostgres(bool tls = false) : tls_(tls) {
        bin_ = FindBinaries();
        if (bin_.empty()) {
            problem_ = "no PostgreSQL server installed (scripts/setup installs postgresql)";
            return;
        }
        std::string tmpl = (std::filesystem::temp_directory_path() / "velmora-pg-XXXXXX").string();
        if (::mkdtemp(tmpl.data()) == nullptr) {
            problem_ = "cannot make a temporary folder";
            return;
        }
        dir_ = tmpl;
        if (::geteuid() == 0) {
            const passwd* user = ::getpwnam("postgres");
            if (!user) {
                problem_ = "running as root and there is no postgres account to run the server";
                return;
            }
            uid_ = user->pw_uid;
            gid_ = user->pw_gid;
            if (::chown(dir_.c_str(), uid_, gid_) != 0) {
                problem_ = "cannot give " + dir_ + " to the postgres account";
                return;
            }
        }
        {
            std::ofstream(dir_ + "/superuser") << password << "\n";
            std::ofstream(dir_ + "/pgpass") << "*:*:*:velmora:" << password << "\n";
            ::chmod((dir_ + "/pgpass").c_str(), 0600); // libpq ignores a file others may read
            if (uid_ != 0)
                (void)!::chown((dir_ + "/superuser").c_str(), uid_, gid_);
            ::setenv("PGPASSFILE", (dir_ + "/pgpass").c_str(), 1);
        }
        if (Run({bin_ + "/initdb", "-D", dir_ + "/data", "-U", "velmora",
                 "--auth-local=scram-sha-256", "--auth-host=scram-sha-256",
                 "--pwfile=" + dir_ + "/superuser", "-E", "UTF8", "--locale=C", "--no-sync"}) !=
            0) {
            problem_ = "initdb failed (see " + dir_ + "/log)";
            return;
        }
        if (tls_ && !MakeTls()) {
            problem_ = "cannot give the server its certificate (see " + dir_ + "/setup.log)";
            return;
        }
        if (!Start())
            problem_ = "the server did not start (see " + dir_ + "/log)";
    }
    ~PrivatePostgres() {
        if (!dir_.empty()) {
            Stop();
            std::error_code ignored;
            std::filesystem::remove_all(dir_, ignored);
        }
    }
    PrivatePostgres(const PrivatePostgres&) = delete;
    PrivatePostgres& operator=(const PrivatePostgres&) = delete;

    // Why there is no server; empty when it runs.
    const std::string& problem() const { return problem_; }
    // The libpq connection string of its database.
    std::string connection() const {
        return "host=" + dir_ + " port=" + (tls_ ? std::to_string(tcpPort_) : std::string(port)) +
               " user=velmora dbname=postgres";
    }
    const std::string& folder() const { return dir_; }
    // Another user's password for the password file.
    void AddPassword(const std::string& user, const std::string& secret) const {
        std::ofstream(dir_ + "/pgpass", std::ios::app) << "*:*:*:" << user << ":" << secret << "\n";
    }
    static constexpr const char* password = "lab-secret-7";

    // With TLS: its address on 127.0.0.1, without a word about TLS (libpq's default).
    std::string tcpConnection() const {
        return "host=127.0.0.1 port=" + std::to_string(tcpPort_) + " user=velmora dbname=postgres";
    }

    bool Start() {
        const std::string listen =
            tls_ ? " -c listen_addresses=127.0.0.1 -c ssl=on -c ssl_cert_file=server.crt "
                   "-c ssl_key_file=server.key"
                 : " -c listen_addresses=''";
        // Over TCP the socket's port is the TCP port; the socket file is named after it.
        const std::string p = tls_ ? std::to_string(tcpPort_) : port;
        return Run({bin_ + "/pg_ctl", "-D", dir_ + "/data", "-l", dir_ + "/log", "-w", "-t", "60",
                    "-o",
                    "-k " + dir_ + " -p " + p + listen + " -c fsync=off -c max_connections=40",
                    "start"}) == 0;
    }
    // "immediate": as if the server's machine lost its power (recovery at the next start).
    bool Stop(const std::string& mode = "fast") {
        return Run({bin_ + "/pg_ctl", "-D", dir_ + "/data", "-m", mode, "-w", "-t", "60",
                    "stop"}) == 0;
    }

    static constexpr const char* port = "5432";

private:
    static std::string FindBinaries() {
        std::string best;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator("/usr/lib/postgresql", ec))
            if (std::filesystem::exists(e.path() / "bin" / "initdb") && e.path().string() > best)
                best = e.path().string();
        return best.empty() ? best : best + "/bin";
    }

    // A self-signed certificate in the data folder, a free port, and a rule that refuses any
    // connection over TCP without TLS.
    bool MakeTls() {
        const std::string data = dir_ + "/data";
        if (Run({"/usr/bin/openssl", "req", "-new", "-x509", "-days", "2", "-nodes", "-subj",
                 "/CN=localhost", "-keyout", data + "/server.key", "-out", data + "/server.crt"}) !=
            0)
            return false;
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof a;
        const bool bound = s >= 0 && ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
                           ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &length) == 0;
        if (s >= 0)
            ::close(s);
        if (!bound)
            return false;
        tcpPort_ = ntohs(a.sin_port);
        std::ifstream in(data + "/pg_hba.conf");
        const std::string rules((std::istreambuf_iterator<char>(in)), {});
        std::ofstream(data + "/pg_hba.conf") << "hostnossl all all all reject\n" << rules;
        return true;
    }

    // The command as the server's user, its output in the log; its exit status.
    int Run(const std::vector<std::string>& args) const {
        const pid_t child = ::fork();
        if (child < 0)
            return -1;
        if (child == 0) {
            if (uid_ != 0 &&
                (::setgroups(0, nullptr) != 0 || ::setgid(gid_) != 0 || ::setuid(uid_) != 0))
                ::_exit(126);
            const std::string log = dir_ + "/setup.log";
            if (FILE* out = std::freopen(log.c_str(), "a", stdout))
                (void)out;
            ::dup2(STDOUT_FILENO, STDERR_FILENO);
            std::vector<char*> argv;
            for (const std::string& a : args)
                argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        int status = 0;
        if (::waitpid(child, &status, 0) != child || !WIFEXITED(status))
            return -1;
        return WEXITSTATUS(status);
    }

    bool tls_ = false;
    int tcpPort_ = 0;
    std::string bin_, dir_, problem_;
    uid_t uid_ = 0;
    gid_t gid_ = 0;
};
