#pragma once
// velmora-tool print FILE.fia OUT.pdf --report: the one-page report of the data file as PDF.
// Gives the tool's exit status.
#include <string>

int PrintReportToPdf(const std::string& fiaPath, const std::string& pdfPath);
