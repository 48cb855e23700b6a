/*
 * Builds the whole export in memory, then hands the finished bytes to the file layer, so their
 * size is known before anything is written. Points and shift are held in base units, and each is
 * divided by its axis's unit factor only as it is turned into text.
 */
#include "datafile/text_export.h"

#include "datafile/fixed_format.h"

namespace {

constexpr const char* lineEnd = "\r\n";
constexpr int timeWidth = 7;
constexpr int currentWidth = 9;

void line(std::string& out, const std::string& text) {
    out += text;
    out += lineEnd;
}

} // namespace

std::string TextExportBytes(const PointCollection& points, const ParameterRecord& p,
                            const AxisRange& timeRange, const AxisRange& currentRange) {
    const double shift = p.currentShift.value();
    const double timeFactor = timeRange.unitFactor.value();
    const double currentFactor = currentRange.unitFactor.value();
    const int timeDecimals = timeRange.decimals;
    const int currentDecimals = currentRange.decimals;

    std::string out;
    // Header about 1 kB, each point line 18 bytes or a few more.
    out.reserve(1024 + points.pointCount() * 20);
    line(out, "Velmora");
    line(out, "Date: " + p.dateText.str());
    line(out, "Time: " + p.timeText.str());
    line(out, "Name: " + p.nameText.str());
    line(out, "Operator: " + p.operatorText.str());
    // An empty description line is written too, which keeps the column head at the same line in
    // the file.
    for (const auto& description : p.descriptionLines)
        line(out, description.str());
    line(out, "Potential: " + p.potentialText.str());
    line(out, "Current shift: " + FormatFixed(shift / currentFactor, currentDecimals) + " " +
                  currentRange.unitText.str());
    line(out, "Damping:  " + std::to_string(p.damping.get()));
    line(out, "Period:   " + FormatFixed(p.period.value(), 1));
    line(out, "");
    line(out, "Time\tCurrent");
    line(out, "[" + timeRange.unitText.str() + "]\t[" + currentRange.unitText.str() + "]");
    for (const DataPoint& point : points.points()) {
        AppendFixed(out, point.time.value() / timeFactor, timeDecimals, timeWidth);
        out += '\t';
        // Shift and current are added while both are still in the stored unit. With a factor of
        // 0.001, a stored 0.002 and a shift of 0.001 come out as 3; adding the shift after the
        // division would give 2.001.
        AppendFixed(out, (point.current.value() + shift) / currentFactor, currentDecimals,
                    currentWidth);
        out += lineEnd;
    }
    return out;
}

std::optional<FileError> WriteTextExport(const std::string& path, const PointCollection& points,
                                         const ParameterRecord& parameters,
                                         const AxisRange& timeRange,
                                         const AxisRange& currentRange) {
    return WriteTextExportBytes(path, TextExportBytes(points, parameters, timeRange, currentRange));
}

std::optional<FileError> WriteTextExportBytes(const std::string& path, const std::string& bytes) {
    auto error = WriteFileAtomically(path, bytes.data(), bytes.size());
    // The prefix goes before the reason already given, so the two read as one phrase; on success
    // the empty optional passes through unchanged.
    if (error)
        error->reason = "cannot be written: " + error->reason;
    return error;
}
