// velmora-tool: the program's own code without a window. Reads, converts, analyses and
// renders data files, shows configuration and calibration files.
#include <algorithm>

#include "command.h"

int main(int argc, char** argv) {
    return tool::RunCommandLine(tool::Args(argv + std::min(argc, 1), argv + argc));
}
