/*
 * Builds JSON values from the program's stored records: a parameter set, the options, the whole
 * configuration and the calibration table. Small helpers each convert one kind of stored value
 * (text, real, colour, font, array), and the four public functions assemble their results into
 * objects. The configuration reuses the parameter conversion for each of its methods and the
 * options conversion for its options. No state is kept between calls, so their order does not
 * matter. Keys are literals here, so a field added to a record reaches the output only when an
 * entry is added as well.
 */
#include "record_json.h"

#include <charconv>

namespace tool {

namespace {

template <std::size_t N> Json text(const FixedText<N>& t) {
    return Json::Text(t.str());
}

// The shortest decimal that reads back to the stored value ("period": 0.1), as the number
// the operator typed; the JSON writer gives a double its shortest form, which these digits
// are.
Json real(const Real6& r) {
    // Widening the stored real directly would expose its rounding tail, 0.1000000000000227 for a
    // period of 0.1. Going through the decimal text gives the double nearest to 0.1 instead, which
    // prints as 0.1. from_chars ignores the locale, so the point is read the same everywhere.
    const std::string text = ShortestDecimal(r);
    double shortest = 0;
    std::from_chars(text.data(), text.data() + text.size(), shortest);
    return shortest;
}

Json colour(const ColorRef& c) {
    return Json::Object({{"red", c.red}, {"green", c.green}, {"blue", c.blue}});
}

// Taking the array by reference with its length makes the compiler reject a field that does not
// have exactly one value per range.
Json reals(const Real6 (&values)[CalibrationTable::rangeCount]) {
    Json a = Json::Array();
    for (const auto& v : values)
        a.append(real(v));
    return a;
}

// N is deduced from the field, so the array gets one element per stored byte, zeros included.
template <std::size_t N> Json byteArray(const std::uint8_t (&bytes)[N]) {
    Json a = Json::Array();
    for (auto b : bytes)
        a.append(b);
    return a;
}

Json logFont(const LogFont& f) {
    return Json::Object({
        {"height", f.height.get()},
        {"width", f.width.get()},
        {"escapement", f.escapement.get()},
        {"orientation", f.orientation.get()},
        {"weight", f.weight.get()},
        {"italic", f.italic},
        {"underline", f.underline},
        {"strikeOut", f.strikeOut},
        {"charSet", f.charSet},
        {"outPrecision", f.outPrecision},
        {"clipPrecision", f.clipPrecision},
        {"quality", f.quality},
        {"pitchAndFamily", f.pitchAndFamily},
        {"faceName", text(f.faceName)},
    });
}

} // namespace

// The axis limits and the potential are texts in the record and pass through text() unparsed; only
// currentShift and period take the real() route.
Json ParameterRecordJson(const ParameterRecord& p) {
    Json lines = Json::Array();
    for (const auto& line : p.descriptionLines)
        lines.append(text(line));
    return Json::Object({
        {"dateText", text(p.dateText)},
        {"timeText", text(p.timeText)},
        {"nameText", text(p.nameText)},
        {"operatorText", text(p.operatorText)},
        {"descriptionLines", lines},
        {"timeAxisLower", text(p.timeAxisLower)},
        {"timeAxisUpper", text(p.timeAxisUpper)},
        {"currentAxisLower", text(p.currentAxisLower)},
        {"currentAxisUpper", text(p.currentAxisUpper)},
        {"potentialText", text(p.potentialText)},
        {"currentShift", real(p.currentShift)},
        {"damping", p.damping.get()},
        {"period", real(p.period)},
    });
}

Json OptionsRecordJson(const OptionsRecord& o) {
    Json custom = Json::Array();
    for (const auto& c : o.customColors)
        custom.append(colour(c));
    return Json::Object({
        {"electrodes", o.electrodes},
        {"electrodeOffOnPause", o.electrodeOffOnPause},
        {"stopAtMaxTime", o.stopAtMaxTime},
        {"adcInput", o.adcInput},
        {"gridStyle", o.gridStyle.get()},
        {"axisPartition", o.axisPartition.get()},
        {"lineColor", colour(o.lineColor)},
        {"markColor", colour(o.markColor)},
        {"backgroundColor", colour(o.backgroundColor)},
        {"customColors", custom},
        {"lastDirectory", text(o.lastDirectory)},
        {"frameWidth", real(o.frameWidth)},
        {"frameHeight", real(o.frameHeight)},
        {"marginLeft", real(o.marginLeft)},
        {"marginTop", real(o.marginTop)},
        {"printFont", logFont(o.printFont)},
        {"printTextColor", colour(o.printTextColor)},
        {"printLineColor", colour(o.printLineColor)},
        {"reserved1", byteArray(o.reserved1)},
        {"reserved2", byteArray(o.reserved2)},
        {"peakWidth", real(o.peakWidth)},
        {"cutOffLevel", real(o.cutOffLevel)},
        {"peakHeightMethod", o.peakHeightMethod.get()},
    });
}

// Both arrays follow the stored order and skip no entry, so a position in the JSON is the position
// in the record. lastMethod and currentMethod go out as stored, not resolved to a name.
Json ConfigRecordJson(const ConfigRecord& c) {
    Json methods = Json::Array(), names = Json::Array();
    for (const auto& m : c.methods)
        methods.append(ParameterRecordJson(m));
    for (const auto& n : c.methodNames)
        names.append(text(n));
    return Json::Object({
        {"methods", methods},
        {"methodNames", names},
        {"lastMethod", c.lastMethod},
        {"currentMethod", c.currentMethod},
        {"options", OptionsRecordJson(c.options)},
    });
}

Json CalibrationTableJson(const CalibrationTable& t) {
    return Json::Object({
        {"potentialZero", reals(t.potentialZero)},
        {"potentialGain", reals(t.potentialGain)},
        {"currentZero", reals(t.currentZero)},
        {"currentGain", reals(t.currentGain)},
        {"reservedZero1", reals(t.reservedZero1)},
        {"reservedGain1", reals(t.reservedGain1)},
        {"reservedZero2", reals(t.reservedZero2)},
        {"reservedGain2", reals(t.reservedGain2)},
    });
}

} // namespace tool
