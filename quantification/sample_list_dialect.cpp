/*
 * Copes with the forms in which spreadsheets save a sample list, ahead of and during its parsing.
 * SampleListUtf8 brings the bytes to UTF-8, and FindSeparator then guesses the separator from the
 * first line with content. That guess also decides whether ReadListNumber is told to accept a
 * decimal comma. HeaderColumn matches each header to a known column and splits off a unit in
 * brackets.
 */
#include "quantification/sample_list_dialect.h"

#include <array>
#include <cctype>

#include "core/csv.h"

namespace quantification {

namespace {

// Windows-1252's characters at 0x80 to 0x9F (0 where it has none); the rest of its upper
// half is Latin-1, the code point of the byte itself.
constexpr std::array<unsigned, 32> windows1252High{
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Handles codes below 0x10000, three bytes at most, which covers the table above and 0xFFFD. For
// 0x20AC the bytes are 0xE0 | 2, 0x80 | 0x02 and 0x80 | 0x2C: E2 82 AC.
void AppendUtf8(std::string& out, unsigned code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

std::string LowerTrimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

} // namespace

bool IsValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The lead byte gives the length. 0 marks bytes that cannot start a character:
        // continuation bytes, 0xC0 and 0xC1 (overlong by nature) and 0xF5 upwards.
        const std::size_t length = c < 0x80                ? 1
                                   : c >= 0xC2 && c < 0xE0 ? 2
                                   : c >= 0xE0 && c < 0xF0 ? 3
                                   : c >= 0xF0 && c < 0xF5 ? 4
                                                           : 0;
        // The second test refuses a character cut off by the end of the text and keeps the loop
        // below within bounds.
        if (length == 0 || i + length > text.size())
            return false;
        unsigned code = length == 1 ? c : length == 2 ? c & 0x1F : length == 3 ? c & 0x0F : c & 7;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and code points beyond Unicode are not UTF-8.
        const unsigned least[] = {0, 0, 0x80, 0x800, 0x10000};
        // The lead byte alone lets through E0 80 80 (code 0, under 0x800), ED A0 80 (0xD800) and
        // F4 90 80 80 (0x110000).
        if (code < least[length] || (code >= 0xD800 && code < 0xE000) || code > 0x10FFFF)
            return false;
        i += length;
    }
    return true;
}

std::string SampleListUtf8(std::string_view bytes, bool& converted) {
    // The choice is made for the whole file: one invalid sequence and all of it is read as
    // Windows-1252. A lone byte B5 then becomes C2 B5.
    converted = !IsValidUtf8(bytes);
    if (!converted)
        return std::string(bytes);
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (unsigned char c : bytes) {
        const unsigned code = c >= 0x80 && c < 0xA0 ? windows1252High[c - 0x80] : c;
        AppendUtf8(out, code ? code : 0xFFFD); // a byte it leaves undefined: the mark for one
    }
    return out;
}

char FindSeparator(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    std::size_t commas = 0, semicolons = 0, tabs = 0;
    bool quoted = false, anything = false;
    for (char c : text) {
        // A doubled quote inside a quoted field flips the flag twice and leaves it as it was.
        // Separators and line ends within quotes are not counted.
        if (c == '"')
            quoted = !quoted;
        if (quoted)
            continue;
        // Line ends before any content are skipped, so empty lines at the top do not end the
        // search.
        if ((c == '\n' || c == '\r') && anything)
            break;
        anything = anything || (c != '\n' && c != '\r' && c != ' ');
        commas += c == ',';
        semicolons += c == ';';
        tabs += c == '\t';
    }
    // Tabs win a tie, while semicolons must outnumber commas. "name;type;conc (mg/L, total)" has
    // two against one and gives a semicolon; a line with no separator gives a comma.
    if (tabs > 0 && tabs >= semicolons && tabs >= commas)
        return '\t';
    if (semicolons > commas)
        return ';';
    return ',';
}

const char* SeparatorName(char separator) {
    return separator == ';' ? "semicolon" : separator == '\t' ? "tab" : "comma";
}

const char* ListColumnName(ListColumn column) {
    switch (column) {
    case ListColumn::name:
        return "name";
    case ListColumn::type:
        return "type";
    case ListColumn::concentration:
        return "concentration";
    case ListColumn::unit:
        return "unit";
    case ListColumn::curve:
        return "curve";
    case ListColumn::excluded:
        break;
    }
    return "excluded";
}

// `unit` is cleared first, so it never carries over from the previous header. It can be filled
// even when the result is nullopt.
std::optional<ListColumn> HeaderColumn(std::string_view header, std::string& unit) {
    std::string h = LowerTrimmed(header);
    unit.clear();
    // A unit in brackets at the end: "concentration (mg/L)", "conc [umol/L]".
    if (!h.empty() && (h.back() == ')' || h.back() == ']')) {
        const char open = h.back() == ')' ? '(' : '[';
        const auto at = h.rfind(open);
        if (at != std::string::npos) {
            // The unit is cut from the original text because `h` is lower-cased and "mg/L" must
            // keep its capital. In "Conc (mg/L)" the brackets stand at 5 and 10, so the length is
            // 10 - 5 - 1 = 4.
            const std::string_view original = header.substr(header.find_first_not_of(" \t"));
            const auto from = original.rfind(open);
            const auto to = original.find_last_of(")]");
            unit = std::string(original.substr(from + 1, to - from - 1));
            while (!unit.empty() && unit.front() == ' ')
                unit.erase(unit.begin());
            while (!unit.empty() && unit.back() == ' ')
                unit.pop_back();
            h = LowerTrimmed(h.substr(0, at));
        }
    }
    if (h == "name" || h == "sample" || h == "sample name")
        return ListColumn::name;
    if (h == "type")
        return ListColumn::type;
    if (h == "concentration" || h == "conc" || h == "conc.")
        return ListColumn::concentration;
    if (h == "unit")
        return ListColumn::unit;
    if (h == "excluded")
        return ListColumn::excluded;
    if (h == "curve")
        return ListColumn::curve;
    return std::nullopt;
}

// Text without a comma is read the same way in both modes, so "2.5" also works in a semicolon
// list. A single comma is the decimal mark: "1,234" is 1.234.
std::optional<double> ReadListNumber(std::string_view text, bool decimalComma) {
    const auto comma = text.find(',');
    if (!decimalComma || comma == std::string_view::npos)
        return ReadCsvNumber(text);
    // A point beside the comma, or a second comma, suggests grouped thousands; "1.234,5" is
    // refused rather than guessed at.
    if (text.find('.') != std::string_view::npos || text.find(',', comma + 1) != text.npos)
        return std::nullopt;
    std::string pointed(text);
    pointed[comma] = '.';
    return ReadCsvNumber(pointed);
}

} // namespace quantification
