#pragma once
// The three settings records. Their byte layouts are file formats: the ConfigRecord is the
// whole of quentaro.ini, and every data file carries one ParameterRecord byte for byte.
// Every field is a byte array (Real6, Le16, FixedText, ...), so the structs have no padding
// and the same bytes on every host; the static_asserts below pin every offset.

#include <cstddef>
#include <cstdint>

#include "core/binary.h"
#include "core/real6.h"
#include "core/text.h"

// The parameters and description of one measurement (759 bytes).
struct ParameterRecord {
    FixedText<64> dateText;            // date of the run, set at run start
    FixedText<64> timeText;            // time of the run
    FixedText<64> nameText;            // "Name:"
    FixedText<64> operatorText;        // "Operator:"
    FixedText<64> descriptionLines[6]; // six free lines of description
    FixedText<21> timeAxisLower;       // "0"
    FixedText<21> timeAxisUpper;       // "100 s"
    FixedText<21> currentAxisLower;    // "-1"
    FixedText<21> currentAxisUpper;    // "1 uA"
    FixedText<21> potentialText;       // "100 mV"
    Real6 currentShift;                // amperes, added wherever a current is shown
    Le16 damping;                      // percent, 0..100
    Real6 period;                      // seconds, 0.055..100

    static constexpr std::size_t descriptionTextCount = 10; // dateText .. last description line
    // The ten description texts in order (dateText, timeText, nameText, operatorText, lines).
    FixedText<64>& descriptionText(std::size_t i);
    const FixedText<64>& descriptionText(std::size_t i) const;

    friend bool operator==(const ParameterRecord&, const ParameterRecord&);
};

// A Windows LOGFONT as stored (50 bytes).
struct LogFont {
    Le16 height, width, escapement, orientation, weight;
    std::uint8_t italic = 0, underline = 0, strikeOut = 0, charSet = 0;
    std::uint8_t outPrecision = 0, clipPrecision = 0, quality = 0, pitchAndFamily = 0;
    FixedText<32> faceName;
};

// Program-wide options and appearance (254 bytes).
struct OptionsRecord {
    std::uint8_t electrodes = 0;          // 2, 3 or 4
    std::uint8_t electrodeOffOnPause = 0; // 1 = electrodes off while paused
    std::uint8_t stopAtMaxTime = 0;       // 1 = stop at the time axis maximum
    std::uint8_t adcInput = 0;            // analog input channel of the current
    Le16 gridStyle;                       // pen style of the grid lines (2 = dotted)
    Le16 axisPartition;                   // grid divisions per axis
    ColorRef lineColor;                   // measured curve on screen
    ColorRef markColor;                   // grid lines
    ColorRef backgroundColor;             // graph background
    ColorRef customColors[16];            // custom colours of the colour dialog
    FixedText<68> lastDirectory;          // initial folder of the data-file dialogs
    Real6 frameWidth;                     // printed frame width, cm
    Real6 frameHeight;                    // printed frame height, cm
    Real6 marginLeft;                     // cm
    Real6 marginTop;                      // cm
    LogFont printFont;                    // font of printouts
    ColorRef printTextColor;
    ColorRef printLineColor;
    std::uint8_t reserved1[4]{}; // never read
    std::uint8_t reserved2[2]{}; // never read
    Real6 peakWidth;             // seconds
    Real6 cutOffLevel;           // percent
    Le16 peakHeightMethod;       // 980 = maximum value, 981 = calculated

    static constexpr std::int16_t heightByMaximum = 980;
    static constexpr std::int16_t heightCalculated = 981;
};

// The whole configuration file quentaro.ini (8056 bytes).
struct ConfigRecord {
    static constexpr int methodCount = 10;
    ParameterRecord methods[methodCount];
    FixedText<21> methodNames[methodCount];
    std::uint8_t lastMethod = 0;    // number of methods minus one, 0..9
    std::uint8_t currentMethod = 0; // chosen method, 0..lastMethod
    OptionsRecord options;
};

ParameterRecord DefaultParameterRecord();
OptionsRecord DefaultOptionsRecord();

// The configuration used when there is no quentaro.ini: ten default methods, the first
// named "Standard", and the default options.
ConfigRecord DefaultConfigRecord();

static_assert(sizeof(ParameterRecord) == 759);
static_assert(offsetof(ParameterRecord, timeText) == 64);
static_assert(offsetof(ParameterRecord, nameText) == 128);
static_assert(offsetof(ParameterRecord, operatorText) == 192);
static_assert(offsetof(ParameterRecord, descriptionLines) == 256);
static_assert(offsetof(ParameterRecord, timeAxisLower) == 640);
static_assert(offsetof(ParameterRecord, timeAxisUpper) == 661);
static_assert(offsetof(ParameterRecord, currentAxisLower) == 682);
static_assert(offsetof(ParameterRecord, currentAxisUpper) == 703);
static_assert(offsetof(ParameterRecord, potentialText) == 724);
static_assert(offsetof(ParameterRecord, currentShift) == 745);
static_assert(offsetof(ParameterRecord, damping) == 751);
static_assert(offsetof(ParameterRecord, period) == 753);

static_assert(sizeof(LogFont) == 50);
static_assert(offsetof(LogFont, italic) == 10);
static_assert(offsetof(LogFont, faceName) == 18);

static_assert(sizeof(OptionsRecord) == 254);
static_assert(offsetof(OptionsRecord, gridStyle) == 4);
static_assert(offsetof(OptionsRecord, axisPartition) == 6);
static_assert(offsetof(OptionsRecord, lineColor) == 8);
static_assert(offsetof(OptionsRecord, markColor) == 12);
static_assert(offsetof(OptionsRecord, backgroundColor) == 16);
static_assert(offsetof(OptionsRecord, customColors) == 20);
static_assert(offsetof(OptionsRecord, lastDirectory) == 84);
static_assert(offsetof(OptionsRecord, frameWidth) == 152);
static_assert(offsetof(OptionsRecord, frameHeight) == 158);
static_assert(offsetof(OptionsRecord, marginLeft) == 164);
static_assert(offsetof(OptionsRecord, marginTop) == 170);
static_assert(offsetof(OptionsRecord, printFont) == 176);
static_assert(offsetof(OptionsRecord, printTextColor) == 226);
static_assert(offsetof(OptionsRecord, printLineColor) == 230);
static_assert(offsetof(OptionsRecord, reserved1) == 234);
static_assert(offsetof(OptionsRecord, reserved2) == 238);
static_assert(offsetof(OptionsRecord, peakWidth) == 240);
static_assert(offsetof(OptionsRecord, cutOffLevel) == 246);
static_assert(offsetof(OptionsRecord, peakHeightMethod) == 252);

static_assert(sizeof(ConfigRecord) == 8056);
static_assert(offsetof(ConfigRecord, methodNames) == 7590);
static_assert(offsetof(ConfigRecord, lastMethod) == 7800);
static_assert(offsetof(ConfigRecord, currentMethod) == 7801);
static_assert(offsetof(ConfigRecord, options) == 7802);
