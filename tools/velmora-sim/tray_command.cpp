// velmora-sim tray: the rig's autosampler tray, filled with the concentrations that the next
// requested injections carry (the valve's turns and "velmora-sim inject" alike), or emptied.
#include "core/number_text.h"
#include "instrument/simulated/rig_state.h"
#include "instrument/simulated/state_file.h"
#include "sim_commands.h"

#include <cmath>
#include <cstdio>
#include <optional>

namespace {

// One vial's concentration: a plain number of zero or more, nothing before or after it. With
// `decimalComma` a single comma is the decimal point (a German spreadsheet's "2,5"); a field
// with both a comma and a point is refused, since it may hold a thousands separator either
// way ("1.000,5" or "1,000.5").
std::optional<double> ReadVial(std::string field, bool decimalComma) {
    if (decimalComma) {
        const std::size_t comma = field.find(',');
        if (comma != std::string::npos) {
            if (field.find(',', comma + 1) != std::string::npos ||
                field.find('.') != std::string::npos)
                return std::nullopt;
            field[comma] = '.';
        }
    }
    if (field.empty() || field.front() == '+' || field.front() == '-')
        return std::nullopt;
    const auto value = ReadPointNumber(field);
    if (!value || !std::isfinite(*value) || *value < 0)
        return std::nullopt;
    return value;
}

// The list as typed. One word without a semicolon is a comma list, as "schedule" reads it
// ("2,4,6.5"). A list that a spreadsheet in a decimal-comma language gives has semicolons
// between its fields ("2,5;4;0") or comes as several words (a row pasted with tabs, a column
// with line breaks); its commas are decimal points.
std::optional<std::vector<double>> ParseTray(const Words& words) {
    std::string text;
    for (const std::string& word : words)
        text += (text.empty() ? "" : " ") + word;
    const std::string spaces = " \t\r\n";
    const bool decimalComma =
        words.size() > 1 || text.find_first_of(spaces + ";") != std::string::npos;
    std::vector<double> tray;
    std::string field;
    // A field ends at its separator; blanks around fields (a pasted row's tabs, a column's
    // line breaks) separate too, but an empty field between two separators is a vial left
    // out, refused rather than guessed.
    bool wanted = true; // a field must come: at the start and after a separator
    const auto take = [&]() {
        const auto c = ReadVial(field, decimalComma);
        if (!c || tray.size() == maxSeriesLength)
            return false;
        tray.push_back(*c);
        field.clear();
        wanted = false;
        return true;
    };
    for (const char ch : text) {
        const bool separator = decimalComma ? ch == ';' : ch == ',';
        const bool blank = decimalComma && spaces.find(ch) != std::string::npos;
        if (separator) {
            if ((!field.empty() || wanted) && !take())
                return std::nullopt;
            wanted = true;
        } else if (blank) {
            if (!field.empty() && !take())
                return std::nullopt;
        } else {
            field += ch;
        }
    }
    if ((!field.empty() || wanted) && !take())
        return std::nullopt;
    return tray;
}

} // namespace

int TrayCommand(const Words& words) {
    if (words.empty())
        return UsageError("usage: velmora-sim tray LIST|off");
    if (words.size() == 1 && words[0] == "off")
        return Apply([](RigState& state) {
            state.tray.clear();
            state.trayFrom = 0;
        });
    const auto tray = ParseTray(words);
    if (!tray) {
        std::string shown;
        for (const std::string& word : words)
            shown += (shown.empty() ? "" : " ") + word;
        return UsageError("bad tray '" + shown + "': up to " + std::to_string(maxSeriesLength) +
                          " concentrations of zero or more (0: a blank), separated by commas "
                          "(2,4,6.5) or, with decimal commas as a spreadsheet writes them, by "
                          "semicolons (2,5;4;6,5), or off");
    }
    // From the next request on: the requests made so far keep what they carried.
    return Apply([&](RigState& state) {
        state.trayFrom = state.injections;
        state.tray = *tray;
    });
}

void PrintTrayStatus(const RigState& state) {
    if (state.tray.empty()) {
        std::printf("tray: empty (requested injections carry the repeating standards)\n");
        return;
    }
    const std::uint64_t used =
        state.injections > state.trayFrom ? state.injections - state.trayFrom : 0;
    std::printf("tray: %zu vials from request %llu, ", state.tray.size(),
                static_cast<unsigned long long>(state.trayFrom + 1));
    if (used >= state.tray.size())
        std::printf("all used\n");
    else
        std::printf("vial %llu next (%s)\n", static_cast<unsigned long long>(used + 1),
                    PointGeneral(state.tray[used], 6).c_str());
    std::printf("vials:");
    for (double c : state.tray)
        std::printf(" %s", PointGeneral(c, 6).c_str());
    std::printf("\n");
}
