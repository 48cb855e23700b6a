#pragma once
// Accelerator keys: plain keys that issue a command while the window has the focus.
// Resource form, one per line: KEY, COMMAND   (KEY: a letter, Esc, or F1..F12)

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct Accelerator {
    std::string key; // "R", "Esc", "F2"
    int command = 0;
};

std::optional<std::vector<Accelerator>> ParseAccelerators(std::string_view resource,
                                                          std::string* error = nullptr);
