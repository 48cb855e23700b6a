// velmora-tool's command line against arbitrary arguments (the input split at NUL bytes):
// every command line ends in one of the three exit statuses, without a fault. The commands
// run in a private folder that holds a small data file and a configuration; names with a
// folder in them are made plain names, so nothing outside that folder is ever written.
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <unistd.h>

#include "../fuzz_check.h"
#include "command.h"
#include "datafile/data_file.h"
#include "settings/config_file.h"
#include "settings/records.h"

namespace {

std::set<std::string> seeds;
std::string folder;

void RemoveFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char made[] = "/tmp/velmora-fuzz-tool-XXXXXX";
    check(::mkdtemp(made) != nullptr);
    folder = made;
    std::atexit(RemoveFolder);
    check(::chdir(made) == 0);
    // "create" without --points reads standard input: an empty one, never the terminal.
    const int none = ::open("/dev/null", O_RDWR);
    ::dup2(none, 0);
    ::dup2(none, 1); // the commands' own output is not the fuzzer's
    PointCollection points;
    points.append(DataPoint{Real6::of(1), Real6::of(1e-7)});
    points.append(DataPoint{Real6::of(2), Real6::of(5e-7)});
    check(!WriteDataFile("run.fia", points, DefaultParameterRecord()));
    check(!WriteConfigPath(configFileName, DefaultConfigRecord()));
    for (const auto& e : std::filesystem::directory_iterator("."))
        seeds.insert(e.path().filename().string());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tool::Args args;
    std::string arg;
    for (std::size_t i = 0; i <= size && args.size() < 10; ++i) {
        if (i == size || data[i] == 0) {
            // Only plain names in the private folder; no picture larger than a screen.
            for (char& c : arg)
                if (c == '/')
                    c = '_';
            args.push_back(arg);
            arg.clear();
        } else {
            arg += static_cast<char>(data[i]);
        }
    }
    for (std::size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == "--size" && args[i + 1].size() > 7)
            return 0;
    const int status = tool::RunCommandLine(args);
    check(status == tool::exitOk || status == tool::exitBadInput || status == tool::exitUsage);
    // What the command wrote goes, so that every input meets the same folder.
    for (const auto& e : std::filesystem::directory_iterator("."))
        if (!seeds.count(e.path().filename().string()))
            std::filesystem::remove_all(e.path());
    return 0;
}
