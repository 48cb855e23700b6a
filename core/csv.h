#pragma once
// Comma-separated values as RFC 4180 has them: fields separated by commas, records by line
// ends (CR LF, a bare LF is accepted too), a field that holds a comma, a quote or a line end
// written in double quotes with its quotes doubled. The files are UTF-8 and a spreadsheet
// may start them with a byte order mark, which the reader skips.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

using CsvRecord = std::vector<std::string>;

// The records of a text, with the line (counted from 1) each one starts on; or nullopt
// with the reason in `error` (an open quote at the end, text after a closing quote).
struct CsvLine {
    int line = 0;
    CsvRecord fields;
};
// `separator` is the comma, or the semicolon or tab of another dialect.
std::optional<std::vector<CsvLine>> ParseCsv(std::string_view text, std::string& error,
                                             char separator = ',');

// One field as it must be written: quoted when it holds a comma, a quote, a line end or
// spaces at either end (which a spreadsheet would drop), otherwise as it is.
std::string CsvField(std::string_view text);
// One record with its CR LF.
std::string CsvRecordText(const CsvRecord& fields);

// Numbers as a spreadsheet and the reader read them back: the shortest text that gives the
// same double, a point as decimal separator whatever the process locale; empty for none.
std::string CsvNumber(std::optional<double> value);
// A decimal number with a point, spaces around it allowed; nothing else may follow it.
// Infinities and NaN are no numbers.
std::optional<double> ReadCsvNumber(std::string_view text);

// The program's controls and drawings hold single-byte (Latin-1) texts, the sample list
// and its files UTF-8: a unit such as "µmol/L" passes between them through these. A
// character Latin-1 lacks becomes '?'.
std::string Latin1ToUtf8(std::string_view text);
std::string Utf8ToLatin1(std::string_view text);
