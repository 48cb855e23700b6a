// velmora-tool print: a data file's printout as PDF. With --report the one-page report
// (report_print.cpp); without it the graph printout, which is built separately and plugs in
// where the command says so below.
//
//   velmora-tool print FILE.fia OUT.pdf [--report]
#include <QString>

#include "command.h"
#include "report_print.h"

namespace {

int runPrint(const QStringList& args) {
    QStringList files;
    bool report = false;
    for (const QString& a : args) {
        if (a == "--report")
            report = true;
        else if (a.startsWith("--"))
            return tool::UsageError("print: unexpected '" + a + "'");
        else
            files << a;
    }
    if (files.size() != 2)
        return tool::UsageError("print takes a data file and the PDF file to write");
    if (report)
        return tool::PrintReportFile(files[0], files[1]);
    // The graph printout goes here.
    return tool::UsageError("print: the graph printout is not available yet; use --report");
}

const bool registered = tool::Register({"print", "print FILE.fia OUT.pdf [--report]", &runPrint});

} // namespace
