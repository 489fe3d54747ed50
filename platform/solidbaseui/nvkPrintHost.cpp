#include "nvkPrintHost.h"

#include <sys/stat.h>

#include <cwctype>
#include <vector>

#include "AcEdCommandStack.h"
#include "AcEdInput.h"
#include "AcEdSelectionSet.h"
#include "CDC.h"
#include "CPrintInfo.h"
#include "CTranslationModule.h"
#include "HostLog.h"
#include "PrinterDC.h"
#include "WinMessageBox.h"
#include "TextCodec.h"
#include "nvkApplicationManager.h"

namespace {

std::wstring shownName(const std::wstring& theme)
{
    return CTranslationModule::StripContext(theme);
}

std::wstring upper(std::wstring text)
{
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towupper(c));
    return text;
}

void printThemeCommand()
{
    wchar_t text[1024] = {0};
    if (acedGetString(1, L"\nDruckthema: ", text, 1024) != RTNORM) return;
    const nvkPrintThema* theme = nvkPrintHost::findTheme(text);
    if (!theme) {
        HostLog::instance().error(L"Druckthema \"" + std::wstring(text) + L"\" ist nicht vorhanden.");
        return;
    }
    acedInitGet(0, L"PDF TXT XLS CSV ASD GOST");
    wchar_t format[64] = {0};
    const int formatStatus = acedGetKword(L"\nAusgabe [PDF/TXT/XLS/CSV/ASD/GOST] <PDF>: ", format, 64);
    if (formatStatus != RTNORM && formatStatus != RTNONE) return;
    const std::wstring key = formatStatus == RTNONE ? std::wstring(L"PDF") : upper(format);
    wchar_t file[1024] = {0};
    // An empty answer names no file: it is refused and asked again (Escape ends the command).
    for (;;) {
        if (acedGetString(1, L"\nDatei: ", file, 1024) != RTNORM) return;
        if (file[0]) break;
        HostLog::instance().error(L"Bitte einen Dateinamen angeben.");
    }
    int counter = 1;
    if (key != L"PDF") {
        int typed = 1;
        const int status = acedGetInt(L"\nExportzähler <1>: ", &typed);
        if (status != RTNORM && status != RTNONE) return;
        if (status == RTNORM && typed < 1) {
            HostLog::instance().error(L"Der Exportzähler muss mindestens 1 sein.");
            return;
        }
        if (status == RTNORM) counter = typed;
    }
    AcDbObjectIdArray ids;
    ads_name set;
    // Escape at the selection ends the command: no theme collects, and no list is written over
    // the target. An empty selection still goes to the theme, which may ask for its own.
    const int selected = acedSSGet(nullptr, nullptr, nullptr, nullptr, set);
    if (selected == RTCAN) return;
    if (selected == RTNORM) {
        Adesk::Int32 length = 0;
        acedSSLength(set, &length);
        for (Adesk::Int32 i = 0; i < length; ++i) {
            ads_name entity;
            AcDbObjectId id;
            if (acedSSName(set, i, entity) == RTNORM && acdbGetObjectId(id, entity) == Acad::eOk) ids.append(id);
        }
        acedSSFree(set);
    }
    const std::wstring name = shownName(theme->theme);
    // A theme says how it failed (an error line, an error box) but answers nothing: what it
    // showed, and for an export a file that is not there afterwards, tell the host it failed.
    const std::size_t errorsBefore = HostLog::instance().errors().size();
    const std::size_t boxesBefore = nvkMessageBoxes::records().size();
    // An older file at the target that the export leaves as it was is no written list.
    struct stat older {};
    const bool olderThere = key != L"PDF" && ::stat(basekit::hostPath(file).c_str(), &older) == 0;
    if (key == L"PDF") {
        const int pages = nvkPrintHost::printTheme(*theme, ids, file);
        if (HostLog::instance().errors().size() > errorsBefore) return;
        if (pages < 0) {
            const std::vector<nvkPrinters::JobRecord> jobs = nvkPrinters::jobs();
            const std::wstring why = jobs.empty() || jobs.back().fault.empty() ? std::wstring() : L" (" + jobs.back().fault + L")";
            HostLog::instance().error(L"Fehler: \"" + name + L"\" konnte nicht nach \"" + file + L"\" gedruckt werden" + why + L".");
            return;
        }
        acutPrintf(L"\nDruckthema \"%ls\": %d Seite(n) nach \"%ls\" gedruckt.\n", name.c_str(), pages, file);
        return;
    }
    if (!nvkPrintHost::exportTheme(*theme, key, file, ids, counter)) {
        HostLog::instance().error(L"Das Format " + key + L" wird für \"" + name + L"\" nicht angeboten.");
        return;
    }
    const bool reported = HostLog::instance().errors().size() > errorsBefore;
    // A warning, question or note shown while the list was collected (a rail left out, a wall
    // beyond the pre-assembly size) is no failure: the list is written. An error box is one.
    bool errorShown = false;
    const std::vector<nvkMessageBoxes::Record> boxes = nvkMessageBoxes::records();
    for (std::size_t k = boxesBefore; k < boxes.size(); ++k)
        if (boxes[k].icon != L"warning" && boxes[k].icon != L"information" && boxes[k].icon != L"question")
            errorShown = true;
    struct stat written {};
    const bool there = ::stat(basekit::hostPath(file).c_str(), &written) == 0 && S_ISREG(written.st_mode);
    const bool untouched = there && olderThere && written.st_ino == older.st_ino && written.st_size == older.st_size &&
                           written.st_mtim.tv_sec == older.st_mtim.tv_sec &&
                           written.st_mtim.tv_nsec == older.st_mtim.tv_nsec;
    if (reported || errorShown || !there || untouched) {
        if (!reported)
            HostLog::instance().error(L"Fehler: Druckthema \"" + name + L"\": " + key + L"-Datei \"" + file +
                                      L"\" wurde nicht geschrieben.");
        return;
    }
    acutPrintf(L"\nDruckthema \"%ls\": %ls-Export nach \"%ls\" (Zähler %d).\n", name.c_str(), key.c_str(), file,
               counter);
}

}  // namespace

const nvkPrintThema* nvkPrintHost::findTheme(const std::wstring& name)
{
    for (const nvkPrintThema& theme : nvkApplicationManager::instance()->printThemas()) {
        if (theme.theme == name || shownName(theme.theme) == name) return &theme;
    }
    return nullptr;
}

int nvkPrintHost::printTheme(const nvkPrintThema& theme, const AcDbObjectIdArray& ids, const std::wstring& pdfPath)
{
    if (!theme.prepare || !theme.render) return -1;
    HDC printer = CreateDCW(nullptr, nvkPrinters::defaultPrinter().c_str(), nullptr, nullptr);
    if (!printer) return -1;
    CDC dc;
    dc.Attach(printer);
    CPrintInfo info;
    info.m_bDirect = TRUE;
    nvkPrinters::setNextJobFile(pdfPath);
    DOCINFOW document;
    const std::wstring title = shownName(theme.theme);
    document.lpszDocName = title.c_str();
    if (StartDocW(printer, &document) <= 0) {
        dc.Detach();
        DeleteDC(printer);
        return -1;
    }
    int pages = 0;
    theme.prepare(&dc, &info, ids, pages);
    if (pages <= 0) {
        // Nothing to print (its mask could not be read, nothing was chosen): a blank page must
        // not take the place of the PDF printed before.
        AbortDoc(printer);
        if (theme.cleanup) theme.cleanup(&dc, &info);
        dc.Detach();
        DeleteDC(printer);
        return -1;
    }
    info.SetMaxPage(static_cast<UINT>(pages));
    for (int page = 1; page <= pages; ++page) {
        info.m_nCurPage = static_cast<UINT>(page);
        StartPage(printer);
        theme.render(&dc, &info, page, page);
        EndPage(printer);
    }
    if (theme.cleanup) theme.cleanup(&dc, &info);
    const bool written = EndDoc(printer) > 0;
    dc.Detach();
    DeleteDC(printer);
    return written ? pages : -1;
}

bool nvkPrintHost::exportTheme(const nvkPrintThema& theme, const std::wstring& formatKey, const std::wstring& file,
                               const AcDbObjectIdArray& ids, int& counter)
{
    if (!theme.exportList) return false;
    bool offered = false;
    for (const nvkOutputFormat& format : nvkSplitOutputFormats(theme.formats)) offered = offered || format.key == formatKey;
    if (!offered) return false;
    theme.exportList(CString(formatKey.c_str()), CString(file.c_str()), ids, counter);
    return true;
}

void nvkPrintHost::registerCommand()
{
    if (acedRegCmds->lookupGlobalCmd(L"DRUCKTHEMA")) return;
    acedRegCmds->addCommand(L"NVK_PRINTHOST", L"DRUCKTHEMA", L"DRUCKTHEMA", 0, &printThemeCommand);
}
