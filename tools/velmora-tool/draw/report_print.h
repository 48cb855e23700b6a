#pragma once
// The one-page report of a data file as PDF, through the same code as the report dialog's
// Print: the peak table with the settings given (by default the program's: 10 s, 10 %,
// maximum value), the file's description, the default page setup and print font.
#include <QString>

#include "peak_options.h"

#include "settings/records.h"

namespace tool {

// velmora-tool print FILE.fia OUT.pdf --report [peak options], on the page set up as
// `options` says. Gives the exit status.
int PrintReportFile(const QString& dataFile, const QString& pdfFile, const PeakOptions& peaks,
                    const OptionsRecord& options);

} // namespace tool
