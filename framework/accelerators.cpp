/*
 * Turns the accelerator resource into a table, line by line, checking key and command number
 * before an entry is added. One bad line rejects the whole resource, so a caller never gets a
 * partial table.
 */
#include "framework/accelerators.h"

#include <cctype>

#include "framework/resource_text.h"

namespace {
bool validKey(std::string_view k) {
    // A lower-case letter is refused. The cast matters because the ctype functions are undefined
    // for negative char values.
    if (k.size() == 1)
        return std::isupper(static_cast<unsigned char>(k[0])) ||
               std::isdigit(static_cast<unsigned char>(k[0]));
    if (k == "Esc")
        return true;
    if (k.size() >= 2 && k.size() <= 3 && k[0] == 'F') {
        int n = 0;
        for (char c : k.substr(1)) {
            if (!std::isdigit(static_cast<unsigned char>(c)))
                return false;
            // "F12" builds 1, then 12, and passes; "F0" and "F13" fail the range below.
            n = n * 10 + (c - '0');
        }
        return n >= 1 && n <= 12;
    }
    return false;
}
} // namespace

std::optional<std::vector<Accelerator>> ParseAccelerators(std::string_view resource,
                                                          std::string* error) {
    std::vector<Accelerator> table;
    int lineNumber = 0;
    while (!resource.empty()) {
        std::string_view line = TrimSpaces(NextLine(resource));
        // Counted before blank and # lines are skipped, so the number in an error matches the
        // resource text.
        ++lineNumber;
        if (line.empty() || line.front() == '#')
            continue;
        const auto comma = line.find(',');
        Accelerator a;
        // Without a comma the whole line becomes the key, and digits stays false, so the line is
        // refused below.
        a.key = std::string(TrimSpaces(line.substr(0, comma)));
        int n = 0;
        bool digits = comma != std::string_view::npos;
        std::string_view num = digits ? TrimSpaces(line.substr(comma + 1)) : std::string_view();
        digits = digits && !num.empty();
        for (char c : num) {
            if (!std::isdigit(static_cast<unsigned char>(c))) {
                digits = false;
                break;
            }
            n = n * 10 + (c - '0');
        }
        if (!validKey(a.key) || !digits) {
            if (error)
                *error = "line " + std::to_string(lineNumber) + ": expected KEY, COMMAND";
            return std::nullopt;
        }
        a.command = n;
        table.push_back(a);
    }
    return table;
}
