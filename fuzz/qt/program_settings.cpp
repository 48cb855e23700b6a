// velmora.ini against arbitrary file contents, read as the program reads it (QSettings through
// QtProgramSettings): the graph options and the instrument choice come out as the texts say,
// and the program can always keep a new choice in a folder it may write: a value set is read
// back as set, and the file read again holds it too.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "framework/qt/qt_program_settings.h"
#include "fuzz_check.h"
#include "graph/graph_options.h"
#include "modules/instrument_selection.h"

namespace {

// A folder of its own for every input: QSettings keeps what it read of a file by its name,
// size and time, and inputs come faster than a file's time changes.
std::string NewFolder() {
    static const std::string parent = [] {
        char name[] = "/tmp/velmora-fuzz-ini-XXXXXX";
        if (!::mkdtemp(name))
            std::abort();
        return std::string(name);
    }();
    static unsigned long count = 0;
    const std::string folder = parent + "/" + std::to_string(count++);
    if (::mkdir(folder.c_str(), 0700) != 0)
        std::abort();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string folder = NewFolder();
    const std::string path = folder + "/" + QtProgramSettings::fileName;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size)
        std::abort();
    std::fclose(file);

    QtProgramSettings settings(folder);
    const GraphOptions options = LoadGraphOptions(settings);
    check(options.scrollTimeAxis == (settings.value("graph/scrollTimeAxis") == "1"));
    check(options.peakMarkers == (settings.value("graph/peakMarkers") == "1"));
    check(options.numberedGrid == (settings.value("graph/numberedGrid") == "1"));
    // The choice the file held stays beside the new port; a driver read is a text a later
    // start reads the same.
    const std::string driver = settings.value(InstrumentSelection::driverKey);
    if (settings.setValue(InstrumentSelection::portKey, "/dev/ttyACM0")) {
        check(settings.value(InstrumentSelection::portKey) == "/dev/ttyACM0");
        const QtProgramSettings again(folder);
        check(again.value(InstrumentSelection::portKey) == "/dev/ttyACM0");
        check(again.value(InstrumentSelection::driverKey) == driver);
    } else {
        // A write refused in a folder that may be written says why.
        check(!settings.problem().empty());
    }
    std::filesystem::remove_all(folder);
    return 0;
}
