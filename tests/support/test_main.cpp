// The main of every test program: a QApplication on the offscreen platform (unless the
// environment asks for another one), then GoogleTest.
//
// --numeric-locale=NAME runs the program with the numbers of that locale (LC_NUMERIC, which
// QApplication takes over at its start, as on a desktop that uses it): the second run of the
// folders that write and read numbers gives de_DE.UTF-8 (tests/CMakeLists.txt).
#include <QApplication>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

#include "support/numeric_locale.h"

namespace {
std::string requestedLocale;
}

const std::string& test_locale::Requested() {
    return requestedLocale;
}

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    constexpr const char* flag = "--numeric-locale=";
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], flag, std::strlen(flag)) == 0)
            requestedLocale = argv[i] + std::strlen(flag);
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    argv[argc] = nullptr;
    if (!requestedLocale.empty())
        setenv("LC_NUMERIC", requestedLocale.c_str(), 1);
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
