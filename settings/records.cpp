/*
 * Gives the description fields a common index, compares parameter records and builds the default
 * settings. The default configuration is assembled from the other two defaults, so a change to
 * either of those carries over into it.
 */
#include "settings/records.h"

#include <cstring>

FixedText<64>& ParameterRecord::descriptionText(std::size_t i) {
    switch (i) {
    case 0:
        return dateText;
    case 1:
        return timeText;
    case 2:
        return nameText;
    case 3:
        return operatorText;
    default:
        // Index 4 is descriptionLines[0] and 9 is descriptionLines[5]; callers must keep i below
        // descriptionTextCount.
        return descriptionLines[i - 4];
    }
}

const FixedText<64>& ParameterRecord::descriptionText(std::size_t i) const {
    // Reuses the switch above, which only selects a reference and writes nothing; the result is
    // const again.
    return const_cast<ParameterRecord*>(this)->descriptionText(i);
}

bool operator==(const ParameterRecord& a, const ParameterRecord& b) {
    // Compares raw bytes, so differing bytes behind the end of a text also make two records
    // unequal.
    return std::memcmp(&a, &b, sizeof(ParameterRecord)) == 0;
}

ParameterRecord DefaultParameterRecord() {
    ParameterRecord p; // every byte zero
    p.timeAxisLower.set("0");
    p.timeAxisUpper.set("100 s");
    p.currentAxisLower.set("-1");
    p.currentAxisUpper.set("1 uA");
    p.potentialText.set("100 mV");
    p.currentShift = Real6();
    p.damping.set(50);
    p.period = Real6::of(0.1);
    return p;
}

OptionsRecord DefaultOptionsRecord() {
    OptionsRecord o;
    // Must stay within 2 to 4, the counts that have menu items.
    o.electrodes = 2;
    o.electrodeOffOnPause = 1;
    o.stopAtMaxTime = 1;
    o.adcInput = 2;
    o.gridStyle.set(2);
    o.axisPartition.set(10);
    o.lineColor = ColorRef::rgb(255, 0, 0);
    o.markColor = ColorRef::rgb(128, 128, 128);
    o.backgroundColor = ColorRef::rgb(255, 255, 255);
    for (auto& c : o.customColors)
        c = ColorRef::rgb(255, 255, 255);
    o.frameWidth = Real6::of(16);
    o.frameHeight = Real6::of(24);
    o.marginLeft = Real6::of(2);
    o.marginTop = Real6::of(1);
    o.printFont.height.set(12);
    o.printFont.outPrecision = 3;
    o.printFont.clipPrecision = 2;
    o.printFont.quality = 2;
    o.printFont.faceName.set("Times New Roman");
    o.printTextColor = ColorRef::rgb(0, 0, 0);
    o.printLineColor = ColorRef::rgb(0, 0, 0);
    o.peakWidth = Real6::of(10);
    o.cutOffLevel = Real6::of(10);
    o.peakHeightMethod.set(OptionsRecord::heightByMaximum);
    return o;
}

ConfigRecord DefaultConfigRecord() {
    ConfigRecord c;
    const ParameterRecord p = DefaultParameterRecord();
    // Every method slot starts as the same copy; only the first one is given a name.
    for (auto& m : c.methods)
        m = p;
    c.methodNames[0].set("Standard");
    c.lastMethod = 0;
    c.currentMethod = 0;
    c.options = DefaultOptionsRecord();
    return c;
}
