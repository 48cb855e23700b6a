#include "framework/accelerators.h"

#include <cctype>

namespace {
std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

bool validKey(std::string_view k) {
    if (k.size() == 1)
        return std::isupper(static_cast<unsigned char>(k[0])) || std::isdigit(static_cast<unsigned char>(k[0]));
    if (k == "Esc")
        return true;
    if (k.size() >= 2 && k.size() <= 3 && k[0] == 'F') {
        int n = 0;
        for (char c : k.substr(1)) {
            if (!std::isdigit(static_cast<unsigned char>(c)))
                return false;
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
        const auto nl = resource.find('\n');
        std::string_view line = trim(resource.substr(0, nl));
        resource.remove_prefix(nl == std::string_view::npos ? resource.size() : nl + 1);
        ++lineNumber;
        if (line.empty() || line.front() == '#')
            continue;
        const auto comma = line.find(',');
        Accelerator a;
        a.key = std::string(trim(line.substr(0, comma)));
        int n = 0;
        bool digits = comma != std::string_view::npos;
        std::string_view num = digits ? trim(line.substr(comma + 1)) : std::string_view();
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
