// Printers and printer device contexts. Every printer here is a PDF writer with a fixed
// resolution and paper: a print job (StartDoc ... EndDoc) becomes one PDF file with one page
// per printed page, and any page can also be written as a PNG picture (print preview).
//
// Choices where callers leave the behaviour open:
// - A printer DC draws in device pixels of the printable area, whose top left corner lies at
//   the physical offset from the paper's corner; what falls outside it is clipped, as a real
//   printer cannot print there. Pages are kept as vector drawings, so the PDF keeps its text.
// - The printers are "Norvak PDF A4" (600 dpi, 4960 x 7015 pixels, 100 pixels unprintable at
//   each edge, the default), "Norvak PDF Letter" (600 dpi, 5100 x 6600) and "Norvak PDF A4
//   300 dpi" (2480 x 3508, 50 pixels); tests may add others.
// - A job without an output name goes to "<output folder>/<document name>.pdf" (characters
//   that cannot stand in a file name become '_'); the output folder is $NORVAK_PRINT_DIR, else
//   the current folder. setNextJobFile names the file of the next job instead.
#pragma once

#include "WinGdi.h"

#include <string>
#include <vector>

struct DOCINFOW {
    int cbSize = sizeof(DOCINFOW);
    LPCWSTR lpszDocName = nullptr;
    LPCWSTR lpszOutput = nullptr;
    LPCWSTR lpszDatatype = nullptr;
    DWORD fwType = 0;
};
using DOCINFO = DOCINFOW;

#define SP_ERROR (-1)

// driver is ignored ("WINSPOOL"); device names a printer. Null for an unknown printer.
HDC CreateDCW(LPCWSTR driver, LPCWSTR device, LPCWSTR port, const void* deviceMode);
#define CreateDC CreateDCW
// A job number above 0, or SP_ERROR when the file cannot be created or a job is running.
int StartDocW(HDC dc, const DOCINFOW* info);
#define StartDoc StartDocW
int StartPage(HDC dc);
int EndPage(HDC dc);
int EndDoc(HDC dc);
int AbortDoc(HDC dc);

namespace nvkPrinters {

struct PrinterModel {
    std::wstring name;
    int dpiX = 600;
    int dpiY = 600;
    int physicalWidth = 4960;
    int physicalHeight = 7015;
    int offsetX = 100;
    int offsetY = 100;
};

struct JobRecord {
    std::wstring document;
    std::wstring path;  // the PDF file
    int pages = 0;
    bool written = false;  // false when the file could not be made or the job was aborted
    std::wstring fault;    // why the file was not written, when it could not be
};

std::vector<PrinterModel> printers();
// The model of that name; false when there is none.
bool findPrinter(const std::wstring& name, PrinterModel& model);
// Adds a printer, or replaces the one of the same name.
void addPrinter(const PrinterModel& model);
std::wstring defaultPrinter();
void setDefaultPrinter(const std::wstring& name);

std::wstring outputFolder();
void setOutputFolder(const std::wstring& folder);  // "" returns to the default
void setNextJobFile(const std::wstring& path);

std::vector<JobRecord> jobs();
void clearJobs();

// Whether the DC is a printer DC, and its printer.
bool isPrinterDC(HDC dc);
std::wstring printerName(HDC dc);
// Writes the page being drawn (or, between pages, the last one ended) as a PNG of the whole
// paper, widthPixels wide, on white. False without a page or when the file cannot be written.
bool writePagePng(HDC dc, const std::wstring& path, int widthPixels);

}  // namespace nvkPrinters
