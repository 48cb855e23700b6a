#include "analysis/peak_labels.h"

namespace analysis {

namespace {
// A text of one cell: a tab or a line end in a sample name would break the table's lines.
std::string Cell(const std::vector<std::string>& texts, std::size_t i) {
    std::string cell = i < texts.size() ? texts[i] : std::string();
    for (char& c : cell)
        if (c == '\t' || c == '\r' || c == '\n')
            c = ' ';
    return cell;
}
} // namespace

std::string LabelledPeakTable(const PeakInputs& inputs, std::span<const Peak> peaks,
                              const PeakLabelColumns& columns) {
    if (inputs.points.empty())
        return noDataText;
    PeakTableWriter table(inputs, Cell({columns.unit}, 0));
    for (std::size_t i = 0; i < peaks.size(); ++i)
        table.Add(peaks[i], Cell(columns.names, i), Cell(columns.amounts, i));
    return table.Finish();
}

} // namespace analysis
