#pragma once
// The one-page report of a data file as PDF, through the same code as the report dialog's
// Print: the peak table with the program's default settings (10 s, 10 %, maximum value),
// the file's description, the default page setup and print font.
#include <QString>

namespace tool {

// velmora-tool print FILE.fia OUT.pdf --report. Gives the exit status.
int PrintReportFile(const QString& dataFile, const QString& pdfFile);

} // namespace tool
