// velmora-tool reads its arguments and point lines without Qt; they mean what they meant when
// Qt read them: numbers as QString::toDouble and toInt take them, texts as QString's
// conversion from the command line's UTF-8 to the records' Latin-1.
#include <QString>
#include <cmath>
#include <gtest/gtest.h>
#include <random>

#include "text.h"

namespace {

// No expected values are listed: what Qt answers at run time decides, first whether a text is a
// number at all and then which one.
TEST(ToolArguments, NumbersAsQtReadsThem) {
    const char* const texts[] = {"0",         "1",        "-1",
                                 "+1",        ".5",       "5.",
                                 "-.5",       "+.5e-3",   "1e5",
                                 "1E+5",      "1.e5",     "0000.1",
                                 "1.2345e-7", "12.5",     "1e-310",
                                 "1e-400",    "1e999",    "1e0400",
                                 "1e-0400",   "inf",      "INF",
                                 "Inf",       "-inf",     "+inf",
                                 "nan",       "NaN",      "+nan",
                                 "-nan",      "infinity", "0x10",
                                 "1.5e",      "1e+",      "e5",
                                 "--1",       "+-1",      "-+1",
                                 "1_0",       "1d",       " 1",
                                 "1 ",        "\t2\t",    "",
                                 " ",         ".",        "-",
                                 "+",         "1..2",     "1e5.5",
                                 "5e-324",    "2e-324",   "1.7976931348623157e308",
                                 "1.8e308",   "-0",       "٣",
                                 "1,5",       "1e",       "0.0000000000000000000000000001"};
    for (const char* text : texts) {
        bool ok = false;
        const double qt = QString::fromUtf8(text).toDouble(&ok);
        const auto ours = tool::DecimalNumber(text);
        // A mismatch ends the test here, because reading an empty optional below would be
        // undefined.
        ASSERT_EQ(ours.has_value(), ok) << "'" << text << "'";
        if (!ok)
            continue;
        // NaN is unequal even to itself, so two NaNs have to be accepted as agreement separately.
        EXPECT_TRUE(*ours == qt || (std::isnan(*ours) && std::isnan(qt))) << text;
        // 0.0 == -0.0 holds, so only the sign bit shows whether "-0" kept its sign. The sign of a
        // NaN is not compared.
        if (!std::isnan(qt)) {
            EXPECT_EQ(std::signbit(*ours), std::signbit(qt)) << text;
        }
    }
    // 32768 is just past 16 bits but fits an int, while 99999999999 does not fit 32 bits and toInt
    // refuses it.
    const char* const wholes[] = {"7",           "+7", " 7",     "7 ",    "07",  "0x7", "-0",
                                  "1e2",         "",   "-32768", "32768", "+-1", "7.0", "- 7",
                                  "99999999999", "-",  "+"};
    for (const char* text : wholes) {
        bool ok = false;
        const int qt = QString::fromUtf8(text).toInt(&ok);
        const auto ours = tool::WholeNumber(text);
        ASSERT_EQ(ours.has_value(), ok) << "'" << text << "'";
        if (ok) {
            EXPECT_EQ(*ours, qt) << text;
        }
    }
}

TEST(ToolArguments, TextsAsQtConvertsThem) {
    // Besides characters outside Latin-1 these hold malformed UTF-8: a stray byte, cut-off
    // sequences, an overlong zero, a surrogate and a code point above U+10FFFF.
    const std::string texts[] = {"Ascorbic acid", "Näme",     "µA",           "€",
                                 "日本",          "😀",        "a\xffz",       "\xc3",
                                 "\xe2\x82",      "\xc0\x80", "\xed\xa0\x80", "\xf4\x90\x80\x80"};
    for (const auto& t : texts)
        EXPECT_EQ(tool::Utf8ToLatin1(t), QString::fromUtf8(t).toLatin1().toStdString()) << t;
    // Latin-1 back to UTF-8 as QString writes it.
    std::string all;
    // The counter is an int because an 8-bit one could never reach 256 and end the loop.
    for (int c = 1; c < 256; ++c)
        all += static_cast<char>(c);
    EXPECT_EQ(tool::Latin1ToUtf8(all), QString::fromLatin1(all).toUtf8().toStdString());
    // The 127 ASCII bytes stay single and the 128 above them take two bytes each, so the UTF-8
    // text has 383 bytes and must shrink back to the same 255.
    EXPECT_EQ(tool::Utf8ToLatin1(tool::Latin1ToUtf8(all)), all);
}

} // namespace
