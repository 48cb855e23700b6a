// The second run of this folder measures with a German desktop's numbers: without this check
// a run that silently kept the C numbers (as one did, when the locale went through ctest's
// environment and was lost) would pass every comma case without testing one.
#include <gtest/gtest.h>

#include <QLocale>
#include <clocale>

#include "support/numeric_locale.h"

namespace {

TEST(NumericLocale, TheCommaRunWritesItsNumbersWithADecimalComma) {
    if (test_locale::Requested().empty())
        GTEST_SKIP() << "the plain run keeps the machine's own numbers";
    ASSERT_EQ(test_locale::Requested(), "de_DE.UTF-8");
    // The C library's numbers, as printf and strtod would use them.
    EXPECT_STREQ(std::localeconv()->decimal_point, ",");
    // Qt's default locale, as a QString::number or a spin box would show it.
    EXPECT_EQ(QLocale().decimalPoint(), QString(","));
}

} // namespace
