#pragma once
// The locale a test program was asked to run its numbers in (--numeric-locale=NAME, see
// test_main.cpp), or empty for the C numbers of a plain run.
#include <string>

namespace test_locale {
const std::string& Requested();
}
