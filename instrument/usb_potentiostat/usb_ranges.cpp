/*
 * Turns the model name a device reports into its variants, hardware version and ranges, and
 * gathers the range names for the operator. ModelOf splits the name at the first underscore, then
 * matches the rest against one constant table of current variants. That table also feeds the list
 * of current range names, whereas the list of potential range names is written out separately and
 * has to follow the two output tables by hand.
 */
#include "instrument/usb_potentiostat/usb_ranges.h"

#include <algorithm>

namespace usbpot {
namespace {

constexpr double uA = 1e-6;

struct CurrentVariant {
    std::string_view name;
    std::vector<NamedRange> ranges; // smallest first
};

const std::vector<CurrentVariant>& CurrentVariants() {
    static const std::vector<CurrentVariant> variants{
        {"nanoAmp", {{"60nA", 0.06 * uA}, {"100nA", 0.1 * uA}, {"1uA", 1 * uA}, {"10uA", 10 * uA}}},
        {"microAmp",
         {{"1uA", 1 * uA}, {"10uA", 10 * uA}, {"100uA", 100 * uA}, {"1000uA", 1000 * uA}}},
        {"10MilliAmp",
         {{"10uA", 10 * uA}, {"100uA", 100 * uA}, {"1000uA", 1000 * uA}, {"10000uA", 10000 * uA}}},
        // The two large ranges reach a little beyond their names. "milliAmp" is the same
        // board before the 10 mA one came and took a name of its own.
        {"24MilliAmp",
         {{"100uA", 100 * uA},
          {"1000uA", 1000 * uA},
          {"12000uA", 12024 * uA},
          {"24000uA", 24048 * uA}}},
        {"milliAmp",
         {{"100uA", 100 * uA},
          {"1000uA", 1000 * uA},
          {"12000uA", 12024 * uA},
          {"24000uA", 24048 * uA}}},
    };
    return variants;
}

const std::vector<NamedRange> wideOutput{{"1V", 1.0}, {"2V", 2.0}, {"5V", 5.0}, {"10V", 10.0}};
const std::vector<NamedRange> ad8251Output{{"1V", 1.0}, {"2V", 2.0}, {"4V", 4.0}, {"8V", 8.0}};

// "V0.1", "V0.2": a version as model names end in it.
bool IsVersionSuffix(std::string_view s) {
    if (s.size() < 4 || s[0] != 'V')
        return false;
    const auto dot = s.find('.');
    // Something must stand on both sides of the dot: "V.12" has it at index 1 and "V10." at the
    // end, and both are refused.
    if (dot == std::string_view::npos || dot == 1 || dot + 1 == s.size())
        return false;
    return std::all_of(s.begin() + 1, s.end(),
                       [](char c) { return c == '.' || (c >= '0' && c <= '9'); });
}

} // namespace

std::optional<Model> ModelOf(std::string_view variant) {
    Model m;
    std::string_view rest = variant;
    // "10V_microAmpV0.2" splits into "10V" and "microAmpV0.2"; a name without an underscore leaves
    // voltageVariant empty and so gets the wideOutput ranges below.
    if (const auto underscore = rest.find('_'); underscore != std::string_view::npos) {
        m.voltageVariant = std::string(rest.substr(0, underscore));
        rest.remove_prefix(underscore + 1);
        if (m.voltageVariant != "10V" && m.voltageVariant != "AD8250" &&
            m.voltageVariant != "AD8251")
            return std::nullopt;
    }
    for (const CurrentVariant& c : CurrentVariants()) {
        if (!rest.starts_with(c.name))
            continue;
        const std::string_view suffix = rest.substr(c.name.size());
        // A matching start is not enough: "microAmpV0.2" leaves "V0.2" and passes, while
        // "microAmpX" leaves "X" and ends as an unknown model.
        if (!suffix.empty() && !IsVersionSuffix(suffix))
            continue;
        m.currentVariant = std::string(c.name);
        m.hardwareVersion = std::string(suffix);
        m.currentRanges = c.ranges;
        m.potentialRanges = m.voltageVariant == "AD8251" ? ad8251Output : wideOutput;
        return m;
    }
    return std::nullopt;
}

std::string HardwareVersionOf(std::string_view answer) {
    // "HW0.2", "V0.2" and a bare "0.2" all become "V0.2", the exact text electrodeSwitch compares
    // with; an empty answer becomes "V", which is no version, and yields an empty string.
    if (answer.starts_with("HW"))
        answer.remove_prefix(2);
    else if (answer.starts_with("V"))
        answer.remove_prefix(1);
    const std::string version = "V" + std::string(answer);
    return IsVersionSuffix(version) ? version : std::string();
}

std::vector<std::string> AllCurrentRangeNames() {
    std::vector<NamedRange> all;
    // Variants share names such as "1uA" and "10uA", so each name is taken once, with the full
    // scale of its first appearance.
    for (const CurrentVariant& c : CurrentVariants())
        for (const NamedRange& r : c.ranges)
            if (std::none_of(all.begin(), all.end(), [&](auto& a) { return a.name == r.name; }))
                all.push_back(r);
    // Sorted by amperes, because as text "1000uA" would come before "60nA".
    std::stable_sort(all.begin(), all.end(),
                     [](auto& a, auto& b) { return a.fullScale < b.fullScale; });
    std::vector<std::string> names;
    for (const NamedRange& r : all)
        names.push_back(r.name);
    return names;
}

std::vector<std::string> AllPotentialRangeNames() {
    return {"1V", "2V", "4V", "5V", "8V", "10V"};
}

} // namespace usbpot
