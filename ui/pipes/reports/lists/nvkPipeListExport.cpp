/*
 * Writes one pipe list per call in the format its key names. printExportList checks the arguments,
 * collects the selection into groups that live for that call and hands them to the writer of the
 * format. The writers walk the lines in group order, either as one flat sequence or, for the
 * item-list spreadsheets, prefix by prefix and number by number. The counter ties the calls of a
 * run together: ASD and GOST write their project block only when it is 1, and TXT advances it by
 * the pages it produced.
 */
#include "nvkPipeListExport.h"

#include <cstdio>
#include <ctime>
#include <cwchar>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

#include "CDataTree.h"
#include "CExcelListExport.h"
#include "CExcelRowArray.h"
#include "CLocalizer.h"
#include "CPrintEngine.h"
#include "HostLog.h"
#include "NORVAKVARS.h"
#include "ReplacingFile.h"
#include "TextCodec.h"
#include "WinMessageBox.h"
#include "nvkAppPaths.h"
#include "nvkPipeListGroups.h"
#include "nvkPipePrintThemes.h"
#include "nvkStrUtil.h"
#include "nvkTubeplanModule.h"
#include "sformat.h"

namespace {

// The search resumes behind the inserted text, so a replacement that contains the searched text is
// not replaced again: when a quote at index 1 is doubled, the search goes on at 3. An empty from
// must not be passed, since it is found at every position and the loop would not end.
std::wstring replaceAll(std::wstring text, const std::wstring& from, const std::wstring& to)
{
    for (std::size_t at = text.find(from); at != std::wstring::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The pointers refer to lines owned by groups, so they may be used only while groups lives and
// keeps those lines.
std::vector<const nvkBauteildaten*> linesOf(const nvkPipeListGroups& groups, int kind)
{
    return kind == 0 ? groups.stuecklisteLines() : groups.poslisteLines();
}

// The default is an empty string; the project blocks write the line of an empty setting all the
// same, which keeps their line count fixed.
std::wstring setting(const NORVAKVARS& vars, const wchar_t* key)
{
    return vars.getString(key, std::wstring(), VST_DECLARED);
}

// The date is taken in UTC as two-digit day, month and year, eight characters that fit the buffer
// with its terminator.
std::wstring today()
{
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    wchar_t date[16];
    std::wcsftime(date, 16, L"%d.%m.%y", &utc);
    return date;
}

// A format the theme offers that this list is not written in: no file, and the export counts as
// failed.
void notWritten(const std::wstring& format)
{
    acutPrintError(L"\n%ls\n", (nvkTubeplanText(L"Die Positionsliste wird nicht als") + L" " + format + L" " +
                            nvkTubeplanText(L"ausgegeben; es wurde keine Datei geschrieben."))
                               .c_str());
}

// The pair "\r\n" has to go first, otherwise it would give two bars: "a\r\nb" becomes "a|b". ASD
// and GOST need this because each position there takes exactly one line.
std::wstring partsListLineBreaks(const std::wstring& text)
{
    return replaceAll(replaceAll(replaceAll(text, L"\r\n", L"|"), L"\n", L"|"), L"\r", L"|");
}

void exportTxt(const std::wstring& file, int& counter, CPrintEngine* engine, CDataTree* tree,
               const nvkPipeListGroups& groups, int kind)
{
    // The mask depends on the list kind. When it can't be set, the function leaves before touching
    // the tree or the counter.
    if (!engine->SetMaskFilePath(pipeListMaskPath(kind))) {
        acutPrintError(L"\n%ls\n", engine->lastError().c_str());
        return;
    }
    engine->SetDataPtr(tree);
    // The tree has to be filled before WriteTempFile, which receives the counter as it stood
    // before this list's pages are added.
    pipeListFillTree(*tree, groups, kind);
    engine->WriteTempFile(counter);
    if (!engine->OutputToTextFile(file, 1)) HostLog::instance().error(L"Fehler: " + engine->lastError());
    // With a counter of 1 and three pages the next list gets 4. The counter advances even when the
    // text file could not be written.
    counter += engine->GetPageCount();
    // The tree is the caller's and is not deleted here; only its children are dropped, so the next
    // list doesn't start with the lines of this one.
    tree->DeleteAllChildren();
}

void exportXls(const std::wstring& file, int& counter, const nvkPipeListGroups& groups, int kind)
{
    CExcelRowArray rows;
    std::wstring formatTemplate;
    std::wstring sheet;
    if (kind == 0) {
        formatTemplate = CLocalizer::GetLocalizedFileEx(
            getAppPathKind9() + L"PrintLayouts\\VorlageStuecklisteFormat.xlt", 1, 0, 1, 0, std::wstring());
        sheet = nvkTubeplanText(L"@Excel-Tabellenname@Stückliste Rohrleitungsbau");
        // The parts list has no item numbers of its own, so the lines are numbered from 1 across
        // all manufacturers and types.
        long long position = 0;
        for (const nvkBauteildaten* line : groups.stuecklisteLines()) {
            CExcelRow& row = rows.AddRow();
            row.AddInt(L"POS", ++position);
            row.AddNumber(L"MENGE", line->getStlMenge());
            row.AddText(L"EINHEIT", line->getStlEinheit());
            row.AddText(L"TEXT", replaceAll(line->getKurzText(), L"\r\n", L"\n"));
            row.AddText(L"ARTNR", line->getArtikelnummer());
            row.AddNumber(L"PREIS", 50.0);
            row.AddNumber(L"GEWICHT", line->getGewicht());
            row.AddText(L"ALT", L"");
        }
    } else {
        // Both tables are indexed with kind - 1, so this branch needs a kind from 1 to 3. A
        // further list kind needs an entry in each table.
        const wchar_t* const kTemplates[3] = {L"PrintLayouts\\PosListe", L"PrintLayouts\\PosListe2",
                                              L"PrintLayouts\\PosListe3"};
        const wchar_t* const kSheets[3] = {L"@Excel-Tabellenname@Pos.-Liste 1 Rohrleitungsbau",
                                           L"@Excel-Tabellenname@Pos.-Liste 2 Rohrleitungsbau",
                                           L"@Excel-Tabellenname@Pos.-Liste 3 Rohrleitungsbau"};
        formatTemplate = CLocalizer::GetLocalizedFile(getAppPathKind7() + kTemplates[kind - 1] + L".xlt", 0);
        sheet = nvkTubeplanText(kSheets[kind - 1]);
        for (const auto& prefix : groups.prefixes) {
            // Each prefix group opens with a flagged row that has no cells.
            rows.AddRow().SetFlag(true);
            for (const auto& number : prefix->numberGroups) {
                // Only the first line of a number shows it. Two lines under number 7 give a row
                // with 7 and a row with an empty POS cell.
                bool first = true;
                for (const auto& line : number->lines) {
                    CExcelRow& row = rows.AddRow();
                    if (first)
                        row.AddText(L"POS", number->number);
                    else
                        row.AddEmpty(L"POS");
                    first = false;
                    row.AddNumber(L"MENGE", line->getPoslMenge());
                    row.AddText(L"TEXT", line->getPlText());
                    row.AddText(L"ARTNR", line->getArtikelnummer());
                    row.AddNumber(L"GEWICHT", line->getGewicht());
                }
            }
        }
    }
    CExcelListExport exporter;
    exporter.doExport(rows, file, sheet, formatTemplate, getAppPathKind8() + L"VorlageLeer.xlt", counter, nullptr,
                      nullptr, true);
}

// The sections are built as one text with "\n" and converted to bytes at the end. The counter is
// only read here, so the caller has to raise it between the exports of a run.
void exportAsd(const std::wstring& file, int counter, const nvkPipeListGroups& groups)
{
    std::wstring text;
    if (counter == 1) {
        NORVAKVARS vars;
        auto value = [&](const wchar_t* key) { return setting(vars, key); };
        // A part that is empty also drops its separator. With street "Weg 1", "D", "12345" and
        // "Ulm" the line reads "Weg 1:D-12345 Ulm"; without the "D" it reads "Weg 1:12345 Ulm".
        auto optional = [&](const wchar_t* key, const wchar_t* after) {
            const std::wstring v = value(key);
            return v.empty() ? std::wstring() : v + after;
        };
        text += L"VERSION 2.0\n[PROJEKTDATEN]\n" + value(L"PR_NR") + L"\n" + today() + L"\n";
        for (const std::wstring group : {L"PR_", L"BH_", L"PL_"}) {
            auto key = [&](const wchar_t* part) { return group + part; };
            text += value(key(L"1").c_str()) + L"\n" + value(key(L"2").c_str()) + L"\n";
            text += value(key(L"STR").c_str()) + L":" + optional(key(L"LKZ").c_str(), L"-") +
                    optional(key(L"PLZ").c_str(), L" ") + value(key(L"ORT").c_str()) + L"\n";
            const std::wstring fax = value(key(L"FAX").c_str());
            text += value(key(L"TEL").c_str()) + (fax.empty() ? std::wstring() : L":" + fax) + L"\n";
        }
        text += L"[ENDE_PROJEKTDATEN]\n";
    }
    const std::wstring name = nvkTubeplanText(L"@ASD-LosTitel@Rohrleitungsbau");
    text += L"[LOS]\nName:" + name + L"\n[GEWERK]\nName:" + name + L"\n[TITEL]\nName:" + name + L"\n[POSITIONEN]\n";
    for (const nvkBauteildaten* line : groups.stuecklisteLines()) {
        // Colons separate the fields, which is why the short text goes through pipeListAsdText. A
        // quantity of 3.5 is written as 3.50.
        text += sformat(L":%.2f:", line->getStlMenge()) + line->getKDXKzl() + L":" + line->getArtikelnummer() + L":0:" +
                pipeListAsdText(line->getKurzText()) + L":" + line->getStlEinheit() + L"\n";
    }
    text += L"[ENDE_POSITIONEN]\n[ENDE_TITEL]\n[ENDE_GEWERK]\n[ENDE_LOS]\n";
    // The receiving programs read Windows text files.
    const std::string bytes = basekit::toUtf8(replaceAll(text, L"\n", L"\r\n"));
    // The first export of a run starts the file; the following ones add their sections to the
    // file the first one wrote, which must be there.
    bool written = false;
    const std::string path = basekit::hostPath(file);
    if (counter == 1) {
        // When the file of a later export does not exist, neither branch runs, written stays false
        // and the message box appears.
        written = nvkFileWrite::writeFileReplacing(path, bytes);
    } else if (struct stat info {}; ::stat(path.c_str(), &info) == 0) {
        const int fd = nvkFileWrite::openForAppend(path);
        written = fd >= 0 && nvkFileWrite::writeAll(fd, bytes);
        // The descriptor is closed even after a failed write, hence close stands before written in
        // the condition. A failing close also counts as a failed export.
        if (fd >= 0) written = ::close(fd) == 0 && written;
    }
    if (!written) MessageBoxW(nullptr, nvkTubeplanText(L"Dateifehler !").c_str(), L"ASD-Export", MB_OK);
}

void exportGost(const std::wstring& file, int counter, const nvkPipeListGroups& groups)
{
    std::wstring text;
    if (counter == 1) {
        NORVAKVARS vars;
        auto value = [&](const std::wstring& key) { return setting(vars, key.c_str()); };
        text += L"VERSION 1.0\n[PROJEKTDATEN]\n" + value(L"PR_NR") + L"\n" + today() + L"\n";
        for (const std::wstring group : {L"PR_", L"BH_", L"PL_"}) {
            text += value(group + L"1") + L"\n" + value(group + L"2") + L"\n";
            // Unlike in the ASD block, empty parts keep their semicolons, so each value stays in
            // its column: without a country part the line reads "Weg 1;;12345;Ulm".
            text += value(group + L"STR") + L";" + value(group + L"LKZ") + L";" + value(group + L"PLZ") + L";" +
                    value(group + L"ORT") + L"\n";
            text += value(group + L"TEL") + L";" + value(group + L"FAX") + L"\n";
        }
        text += L"[ENDE_PROJEKTDATEN]\n";
    }
    text += L"[POSITIONEN]\n";
    for (const nvkBauteildaten* line : groups.stuecklisteLines()) {
        const std::wstring numbers = sformat(L"%.f;%.f", line->getStlMenge(), line->getGewicht());
        text += L";" + partsListLineBreaks(line->getKurzText()) + L";;" + line->getArtikelnummer() + L";" +
                line->getHersteller() + L";" + line->getStlEinheit() + L";" + numbers + L";\n";
    }
    text += L"[ENDE_POSITIONEN]\n";
    // The first export of a run starts the file with its project block; the following ones add
    // their positions to the file the first one wrote, as the ASD export does, which must be there.
    // Only a regular file is read: opening a FIFO would wait for a writer for ever.
    std::vector<std::wstring> lines;
    struct stat info {};
    const bool regular = ::stat(basekit::hostPath(file).c_str(), &info) == 0 && S_ISREG(info.st_mode);
    // A first export ignores what is at the path and leaves lines empty. A later one loads the
    // existing lines first, because the write below puts out old and new lines together; if
    // loading fails, nothing is written.
    if (counter != 1 && (!regular || !nvkStrUtil::readStringlistFromFile(file, lines, -1))) {
        HostLog::instance().error(L"Fehler: Die Datei kann nicht gelesen werden: " + file);
        return;
    }
    std::size_t start = 0;
    // The writer takes single lines, so the text is cut at each "\n". The text ends with "\n", so
    // nothing is left over after the loop.
    for (std::size_t at = text.find(L'\n'); at != std::wstring::npos; at = text.find(L'\n', start)) {
        lines.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    if (!nvkStrUtil::writeStringlistToFile(lines, file, -1))
        HostLog::instance().error(L"Fehler: Die Datei kann nicht geschrieben werden: " + file);
}

}  // namespace

std::wstring pipeListCsvField(const std::wstring& text)
{
    // Quotes are doubled before the outer pair is added, or that pair would be doubled too. The
    // text 2"; DN 50 becomes "2"", DN 50".
    return L"\"" + replaceAll(replaceAll(replaceAll(text, L"\r\n", L"\n"), L";", L","), L"\"", L"\"\"") + L"\"";
}

std::wstring pipeListAsdText(const std::wstring& text)
{
    // Line breaks and colons both have a structural meaning in an ASD position line, so neither
    // may remain in the text.
    return replaceAll(partsListLineBreaks(text), L":", L"®");
}

std::vector<std::wstring> pipeListCsvLines(const nvkPipeListGroups& groups, int kind)
{
    std::vector<std::wstring> lines;
    lines.push_back(nvkTubeplanText(L"Position;Menge;Einheit;Artikelnummer;Kurztext"));
    int position = 0;
    for (const nvkBauteildaten* line : linesOf(groups, kind)) {
        // The decimal point becomes a comma, which cannot be mistaken for a field separator
        // because the fields are split by semicolons.
        const std::wstring quantity = replaceAll(FormatText(L"%.10f", line->getStlMenge()), L".", L",");
        lines.push_back(std::to_wstring(++position) + L";" + quantity + L";" + line->getStlEinheit() + L";" +
                        line->getArtikelnummer() + L";" + pipeListCsvField(line->getKurzText()));
    }
    return lines;
}

void printExportList(const std::wstring& formatKey, const std::wstring& fileName, const AcDbObjectIdArray& selection,
                     int& counter, CPrintEngine* engine, CDataTree* tree, int kind)
{
    const bool known = formatKey == L"TXT" || formatKey == L"XLS" || formatKey == L"CSV" || formatKey == L"ASD" ||
                       formatKey == L"GOST";
    // An unknown format, a missing engine or tree, or a kind out of range ends the call silently.
    // Engine and tree are required for every format, though only TXT uses them.
    if (!known || !engine || !tree || kind < 0 || kind >= kPipeListThemeCount) return;
    // This check comes before collecting because ASD and GOST read only the parts-list groups,
    // which belong to kind 0.
    if (kind != 0 && (formatKey == L"ASD" || formatKey == L"GOST")) {
        notWritten(formatKey);
        return;
    }
    nvkPipeListGroups groups;
    pipeListCollect(groups, selection, kind);
    if (formatKey == L"TXT") {
        exportTxt(fileName, counter, engine, tree, groups, kind);
    } else if (formatKey == L"XLS") {
        exportXls(fileName, counter, groups, kind);
    } else if (formatKey == L"CSV") {
        // 65001 is the Windows code page number of UTF-8. The counter plays no part here: the
        // lines written are those of this call alone.
        if (!nvkStrUtil::writeStringlistToFile(pipeListCsvLines(groups, kind), fileName, 65001))
            HostLog::instance().error(L"Fehler: Die Datei kann nicht geschrieben werden: " + fileName);
    } else if (formatKey == L"ASD") {
        exportAsd(fileName, counter, groups);
    } else {
        exportGost(fileName, counter, groups);
    }
}
