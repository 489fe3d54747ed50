// The print host: runs a print theme that a module registered with the application manager,
// either to the PDF printer (prepare, one render call per page between the printer's page
// calls, clean-up) or as an export through the theme's export callback (format key, file,
// selection, counter).
//
// Host command "DRUCKTHEMA" (added when the first theme is registered), as a planner would
// fill in the print dialog:
//   "\nDruckthema: "                      the theme, by its shown name ("Stückliste") or key
//   "\nAusgabe [PDF/TXT/XLS/CSV/ASD/GOST] <PDF>: "
//   "\nDatei: "                           the output file
//   "\nExportzähler <1>: "                exports only: the run's counter (1 starts a file)
//   then the objects (a selection; Enter on an empty selection prints an empty list).
// A theme that is not registered, or an export format the theme does not offer, is refused
// with a message and nothing is written.
#pragma once

#include <string>

#include "AcDbObjectId.h"

struct nvkPrintThema;

class nvkPrintHost {
public:
    // The theme of that shown name or key (with or without its "@context@" part); null when none.
    static const nvkPrintThema* findTheme(const std::wstring& name);
    // Prints to a PDF file; answers the page count, -1 when the printer or the file failed.
    static int printTheme(const nvkPrintThema& theme, const AcDbObjectIdArray& ids, const std::wstring& pdfPath);
    // Runs the theme's export; false when the theme does not offer the format.
    static bool exportTheme(const nvkPrintThema& theme, const std::wstring& formatKey, const std::wstring& file,
                            const AcDbObjectIdArray& ids, int& counter);
    // Adds the host command (once).
    static void registerCommand();
};
