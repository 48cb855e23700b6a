/*
 * Turns the before and after states of a calibration table or a configuration record into compact
 * JSON text for the history. A calibration is written whole, both states side by side. A
 * configuration is first flattened by Fields into a sorted map from name to value, and
 * ConfigDetails then walks the two maps together and keeps the entries whose values differ.
 */
#include "history/changes.h"

#include <map>
#include <nlohmann/json.hpp>

#include "core/csv.h"
#include "history/run_import.h"

namespace history {

namespace {

using Json = nlohmann::json;

Json Corrections(const CalibrationTable& t) {
    // The parameter is a reference to an array of exactly rangeCount elements, so an array of
    // another length does not compile. The values land in range order, index 0 first.
    const auto list = [](const Real6(&values)[CalibrationTable::rangeCount]) {
        Json j = Json::array();
        for (const Real6& v : values)
            j.push_back(v.value());
        return j;
    };
    return Json{{"potentialZero", list(t.potentialZero)}, {"potentialGain", list(t.potentialGain)},
                {"currentZero", list(t.currentZero)},     {"currentGain", list(t.currentGain)},
                {"reservedZero1", list(t.reservedZero1)}, {"reservedGain1", list(t.reservedGain1)},
                {"reservedZero2", list(t.reservedZero2)}, {"reservedGain2", list(t.reservedGain2)}};
}

template <std::size_t N> std::string Utf8(const FixedText<N>& text) {
    return Latin1ToUtf8(text.str());
}

Json Colour(const ColorRef& c) {
    return Json::array({c.red, c.green, c.blue});
}

// Every field of the record under one flat name, so that two records compare field by field.
std::map<std::string, Json> Fields(const ConfigRecord& c) {
    std::map<std::string, Json> f;
    for (int m = 0; m < ConfigRecord::methodCount; ++m) {
        const std::string prefix = "method " + std::to_string(m + 1) + " ";
        f[prefix + "name"] = Utf8(c.methodNames[m]);
        // The parameters are taken from their own JSON text, so a key added there becomes a field
        // here without a change to this function. Text that does not parse throws.
        const Json parameters = Json::parse(ParametersJson(c.methods[m]));
        for (auto field = parameters.begin(); field != parameters.end(); ++field)
            f[prefix + field.key()] = field.value();
    }
    f["lastMethod"] = c.lastMethod;
    f["currentMethod"] = c.currentMethod;
    const OptionsRecord& o = c.options;
    f["electrodes"] = o.electrodes;
    f["electrodeOffOnPause"] = o.electrodeOffOnPause;
    f["stopAtMaxTime"] = o.stopAtMaxTime;
    f["adcInput"] = o.adcInput;
    f["gridStyle"] = o.gridStyle.get();
    f["axisPartition"] = o.axisPartition.get();
    f["lineColor"] = Colour(o.lineColor);
    f["markColor"] = Colour(o.markColor);
    f["backgroundColor"] = Colour(o.backgroundColor);
    for (int i = 0; i < 16; ++i)
        f["customColor " + std::to_string(i + 1)] = Colour(o.customColors[i]);
    f["lastDirectory"] = Utf8(o.lastDirectory);
    f["frameWidth"] = o.frameWidth.value();
    f["frameHeight"] = o.frameHeight.value();
    f["marginLeft"] = o.marginLeft.value();
    f["marginTop"] = o.marginTop.value();
    f["printFont height"] = o.printFont.height.get();
    f["printFont weight"] = o.printFont.weight.get();
    f["printFont italic"] = o.printFont.italic;
    f["printFont faceName"] = Utf8(o.printFont.faceName);
    f["printTextColor"] = Colour(o.printTextColor);
    f["printLineColor"] = Colour(o.printLineColor);
    f["peakWidth"] = o.peakWidth.value();
    f["cutOffLevel"] = o.cutOffLevel.value();
    f["peakHeightMethod"] = o.peakHeightMethod.get();
    return f;
}

} // namespace

std::string CalibrationDetails(const CalibrationTable& before, const CalibrationTable& after) {
    return Json{{"before", Corrections(before)}, {"after", Corrections(after)}}.dump();
}

std::string ConfigDetails(const ConfigRecord& before, const ConfigRecord& after) {
    const std::map<std::string, Json> was = Fields(before), is = Fields(after);
    Json changed = Json::object();
    // Both maps come from Fields, so a key of one is expected in the other; at() throws
    // std::out_of_range on a missing key instead of inventing an old value.
    for (const auto& [key, value] : is)
        if (was.at(key) != value)
            changed[key] = Json{{"before", was.at(key)}, {"after", value}};
    // With the replace handler, bytes that are not valid UTF-8 become U+FFFD, where the default
    // handler would throw and lose the whole text. The -1 keeps the output on one line.
    return Json{{"changed", changed}}.dump(-1, ' ', false, Json::error_handler_t::replace);
}

} // namespace history
