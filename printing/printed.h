#pragma once
// Every printout that came out, said to whoever listens (the program's history): on a printer,
// or into a PDF file. One listener for the program; none in a test that sets none.

#include <functional>
#include <string>

namespace printing {

struct Printout {
    bool pdf = false;
    std::string target; // the printer's name, or the PDF file
    std::string title;  // the job's title
};

void SetPrintoutListener(std::function<void(const Printout&)> listener);
void SayPrinted(const Printout& printout);

} // namespace printing
