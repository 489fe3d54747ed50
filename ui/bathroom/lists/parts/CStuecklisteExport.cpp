// The writers of the parts-list exports: text after its template, spreadsheet after its two
// templates, and the ASD file for tendering and ordering programs, which is written here.
#include "CStueckliste.h"


#include "AcApDocManager.h"
#include "CArticle.h"
#include "CProjectInfo.h"
#include "CStList.h"
#include "CStListExport.h"
#include "CTextStListExport.h"
#include "HostLog.h"
#include "NORVAKVARS.h"
#include "ReplacingFile.h"
#include "TextCodec.h"
#include "WashplanModule.h"
#include "WinMessageBox.h"
#include "nvkCatalogInfo.h"
#include "sformat.h"
#include "ListHeadData.h"

namespace {

// Writes a counted parts list to disk in one of three formats. An export request first collects
// the selection, then makes the article lines, and only then calls the writer for its kind. The
// text and spreadsheet writers hand the article lines to an exporter with a template. The ASD
// writer skips those lines and builds its text from the counted quantities and products,
// converting some to other units. Failures reach the user as a message box, raised by the ASD
// writer itself or by the export function for the other two.
void fillList(CStList& list, const std::vector<std::unique_ptr<CArticle>>& articles)
{
    // The list gets plain pointers while m_articles stays the owner, so the articles have to
    // outlive every use of the list.
    for (const auto& article : articles) list.Add(article.get());
}

}  // namespace

std::wstring asdPositionText(const std::wstring& text)
{
    std::wstring out;
    for (wchar_t c : text) {
        // Dropping the carriage return first turns a CR LF pair into one bar:
        // "WC-Element\r\nBauhöhe 1120" becomes "WC-Element|Bauhöhe 1120".
        if (c == L'\r') continue;
        if (c == L'\n') out += L'|';
        else if (c == L':') out += L'®';
        else out += c;
    }
    return out;
}

std::wstring asdPositionLine(double quantity, const std::wstring& code, const std::wstring& article,
                             const std::wstring& text, const std::wstring& unit)
{
    // The line starts with the separator, so splitting it at ':' gives an empty piece and then the
    // six fields. An empty text keeps its place: ":2.50:KORL:520200:0::Stck".
    return sformat(L":%.2f:%s:%s:0:%s:%s", quantity, asdPositionText(code).c_str(), asdPositionText(article).c_str(),
                   asdPositionText(text).c_str(), asdPositionText(unit).c_str()) +
           L"\n";
}

namespace {

// A value that fills a whole line of the ASD file (project data, the title's path): a line break
// in it would push every later line off the place its reader expects it, so it is written as
// a text's line break is ("|").
std::wstring asdLineText(const std::wstring& text)
{
    // Colons stay as they are here, because a value that has the line to itself is not split into
    // fields; a path keeps its drive colon.
    std::wstring out;
    for (wchar_t c : text) {
        if (c == L'\r') continue;
        out += c == L'\n' ? L'|' : c;
    }
    return out;
}

void showExportFailure(const CString& path)
{
    MessageBoxW(nullptr,
                sformat(washplanText(L"Die Stückliste konnte nicht nach \"%s\" exportiert werden.").c_str(),
                        path.GetString())
                    .c_str(),
                nullptr, MB_OK | MB_ICONERROR);
}

std::wstring beforeBar(const std::wstring& number)
{
    // Cuts at the first bar, so "123|A" gives "123"; a number without a bar is returned whole.
    const std::size_t bar = number.find(L'|');
    return bar == std::wstring::npos ? number : number.substr(0, bar);
}

}  // namespace

int CStueckliste::writeTxt(const CString& path) const
{
    CStList list(10);
    fillList(list, m_articles);
    const CProjectInfo project = washplanProjectInfo();
    CTextStListExport exporter;
    const int result = exporter.CreateStList(list, path, (washplanSupportFolder() + L"PrintLayouts\\FramboxStlVorlage.txt").c_str(),
                                             &project);
    // The exporter's reason goes to the command line only; the message box comes from
    // exportMaterialStueckliste, so a direct caller has to report the failure itself.
    if (!result) acutPrintError(L"\n%ls\n", exporter.lastError().c_str());
    return result;
}

int CStueckliste::writeXls(const CString& path) const
{
    CStList list(10);
    fillList(list, m_articles);
    CStListExport exporter;
    const int result = exporter.CreateStList(list, path, (washplanSupportFolder() + L"PrintLayouts\\VorlStuecklisteBer.xlt").c_str(),
                                             (getAppDataFolder() + L"VorlStueckliste.xlt").c_str(), nullptr, nullptr);
    if (!result) acutPrintError(L"\n%ls\n", exporter.lastError().c_str());
    return result;
}

bool CStueckliste::writeAsd(const CString& path) const
{
    std::wstring text = L"VERSION 2.0\n[PROJEKTDATEN]\n" + asdLineText(listSettingText(L"PR_NR")) + L"\n" + utcDateText() + L"\n";
    for (const wchar_t* group : {L"PR_", L"BH_", L"PL_"})
        for (const wchar_t* field : {L"1", L"2", L"STR", L"LKZ", L"PLZ", L"ORT", L"TEL", L"FAX"})
            text += asdLineText(listSettingText((std::wstring(group) + field).c_str())) + L"\n";
    text += L"[ENDE_PROJEKTDATEN]\n[LOS]\nNAME:" + washplanText(L"Materialzusammenstellung aus Korla Frambox") +
            L"\n[GEWERK]\nNAME:" + washplanText(L"Sanitär") + L"\n[TITEL]\nNAME:" + asdLineText(path.str()) + L"\n[POSITIONEN]\n";

    auto fixedLine = [&](double quantity, FixedItem numberOf, const CString& unit) {
        // Written as a negated comparison so that a NaN quantity is left out along with zero and
        // negative ones.
        if (!(quantity > 0)) return;
        text += asdPositionLine(quantity, L"KORL", fixedArticleNumber(numberOf).GetString(), L"", unit.GetString());
    };
    const tItem* f = m_fixed;
    fixedLine(f[kRailsInBars].quantity, kRailsInBars, f[kRailsInBars].unit);
    // Metres are written as a fraction of 5 m bars in the bars' unit, not rounded up: 2.5 m
    // becomes 0.50.
    fixedLine(f[kRailsInMetres].quantity / 5, kRailsInMetres, f[kRailsInBars].unit);
    for (FixedItem p : {kPackages10, kPackages5, kPackages3, kPackages1}) fixedLine(f[p].quantity, p, f[p].unit);
    for (FixedItem p : {kConnectors, kJoints, kWallAngles, kBoardsInPieces})
        fixedLine(f[p].quantity, p, f[p].unit);
    fixedLine(f[kBoardsInArea].quantity / 1.5, kBoardsInArea, f[kBoardsInPieces].unit);
    fixedLine(f[kFillerPackages].quantity, kFillerPackages, f[kFillerPackages].unit);
    // Kilograms are likewise divided by 5 and take the unit of the filler packages: 12.5 becomes
    // 2.50.
    fixedLine(f[kFillerKilograms].quantity / 5, kFillerKilograms, f[kFillerPackages].unit);
    fixedLine(f[kScrews].quantity, kScrews, f[kScrews].unit);
    fixedLine(f[kFasteningSets].quantity, kFasteningSets, f[kFasteningSets].unit);
    for (const auto& item : m_catalogueItems) {
        if (!(item->quantity > 0)) continue;
        if (item->product) {
            text += asdPositionLine(item->quantity, item->product->getKDXKzl(), beforeBar(item->product->getArtNr()),
                                    item->product->getKtext(), item->unit.GetString());
        } else {
            // An item without a product leaves code and number empty but keeps both fields, so the
            // line still has six.
            text += asdPositionLine(item->quantity, L"", L"", item->text.str(), item->unit.GetString());
        }
    }
    text += L"[ENDE_POSITIONEN]\n[ENDE_TITEL]\n[ENDE_GEWERK]\n[ENDE_LOS]\n";

    nvkFileWrite::ReplacingFile out(basekit::hostPath(path.str()));
    if (!out.open()) {
        MessageBoxW(nullptr,
                    washplanText(L"Datei konnte nicht zum Schreiben geöffnet werden.\nBitte prüfen Sie Ihre "
                                 L"Benutzerrechte.")
                        .c_str(),
                    nullptr, MB_OK | MB_ICONERROR);
        return false;
    }
    // A Windows text file in the 8-bit code page the receiving programs read.
    std::wstring windowsText;
    // The text is built with bare line feeds, and this one pass gives each its carriage return;
    // adding "\r\n" earlier would double the returns.
    for (wchar_t c : text) {
        if (c == L'\n') windowsText += L'\r';
        windowsText += c;
    }
    // A full disk or a failed close is no export; the previous file stays as it was.
    if (!out.write(basekit::toCp1252(windowsText)) || !out.commit()) {
        showExportFailure(path);
        return false;
    }
    return true;
}

int exportMaterialStueckliste(int kind, const AcDbObjectIdArray& selection, const CString& path)
{
    if (kind < 1 || kind > 3) return 0;
    CStueckliste list;
    // A cancelled selection stops before makeArticles and so ends without its warning. The ASD
    // writer does not read the articles, but the call still decides whether there is anything to
    // export.
    if (!list.collect(selection) || !list.makeArticles()) return 0;
    int result = 0;
    if (kind == 1) result = list.writeTxt(path);
    else if (kind == 2) result = list.writeXls(path);
    else result = list.writeAsd(path) ? 1 : 0;
    // The ASD writer has told the user itself; a failed text or spreadsheet export would
    // otherwise end without a word.
    if (!result && kind != 3) showExportFailure(path);
    return result;
}

void printExportMaterialStueckliste(const CString& formatKey, const CString& path, const AcDbObjectIdArray& selection,
                                    int&)
{
    const std::wstring key = formatKey.str();
    // The comparison is case-sensitive: "txt" gives kind 0, which the export refuses before it
    // collects anything.
    const int kind = key == L"TXT" ? 1 : key == L"ASD" ? 3 : key == L"XLS" ? 2 : 0;
    exportMaterialStueckliste(kind, selection, path);
}
