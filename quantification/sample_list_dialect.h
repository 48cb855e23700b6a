#pragma once
// The forms a sample list takes when a laboratory makes it: what a spreadsheet writes under
// another language's settings, or an older program in its own code page.
//
//   - The separator is the one the header uses: comma, semicolon or tab, whichever of them
//     it holds most often outside quotes (a spreadsheet set to a decimal comma separates
//     with semicolons).
//   - With a semicolon or a tab a number may have a decimal comma ("2,5"); with a comma as
//     separator it cannot (there "2,5" is two fields).
//   - Text that is not UTF-8 is read as Windows-1252 (which holds Latin-1's letters, the
//     micro sign and sharp s among them) and converted: everything read is UTF-8.
//   - Header names are matched without regard to case or surrounding spaces and may carry
//     the unit after them in brackets ("Concentration (mg/L)", "Conc. [umol/L]"); "conc"
//     and "conc." stand for concentration, "sample" and "sample name" for name.

#include <optional>
#include <string>
#include <string_view>

namespace quantification {

// The text as UTF-8: unchanged when it is valid UTF-8, otherwise each byte taken as
// Windows-1252; `converted` says which.
std::string SampleListUtf8(std::string_view bytes, bool& converted);
bool IsValidUtf8(std::string_view text);

// The separator of a CSV text from its first line that holds anything.
char FindSeparator(std::string_view text);
// How a separator is named in messages: "comma", "semicolon", "tab".
const char* SeparatorName(char separator);

// The columns a sample list knows.
enum class ListColumn { name, type, concentration, unit, excluded, curve };
const char* ListColumnName(ListColumn column);
// The column a header field names, and the unit it carries in brackets (empty for none).
std::optional<ListColumn> HeaderColumn(std::string_view header, std::string& unit);

// A number as the list's dialect writes it: a point always, a decimal comma as well when
// `decimalComma` (a comma and a point both in it are refused: "1.234,5" is ambiguous).
std::optional<double> ReadListNumber(std::string_view text, bool decimalComma);

} // namespace quantification
