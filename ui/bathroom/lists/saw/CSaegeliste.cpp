#include "CSaegeliste.h"

#include <cmath>
#include <memory>
#include <string>

#include "AcDbBlockReference.h"
#include "AcDbObjectPointer.h"
#include "CArticle.h"
#include "AssemblyCommands.h"
#include "CInstwand.h"
#include "WallKinds.h"
#include "CNode.h"
#include "CProjectInfo.h"
#include "CStList.h"
#include "CTextStListExport.h"
#include "HostLog.h"
#include "ListHeadData.h"
#include "ProfileNumbering.h"
#include "NORVAKVARS.h"
#include "RESBUFCLASS.h"
#include "WashplanModule.h"
#include "WholeWallSelection.h"
#include "acedSSGet.h"

#include "AcEdInput.h"

namespace {

constexpr int kNoteRest = 1200;  // mm: a bar with this much left may be cut better by hand
constexpr double kBeyondAnyBar = 1e9;  // mm: a rail length no bar reaches, still a whole number
constexpr double kCutTolerance = 1e-6;  // mm: a scale this much short of a whole millimetre is cut to it

// The rail blocks (full and simplified drawing).
int selectRails(AcDbObjectIdArray& ids)
{
    RESBUFCLASS filter;
    filter.AddString(0, L"INSERT");
    filter.AddString(-4, L"<OR");
    filter.AddString(2, L"PROFIL");
    filter.AddString(2, L"_PROFIL");
    filter.AddString(-4, L"OR>");
    return acedSSGet(nullptr, nullptr, nullptr, filter.chain(), ids);
}

std::wstring wallNameOf(AcDbObjectId rail)
{
    std::unique_ptr<CInstwand> wall(openInstwand(rail, 0));
    return wall ? wall->getDisplayName() : washplanText(L"ohne Installationswand");
}

}  // namespace

bool CSaegeliste::collectProfiles(const AcDbObjectIdArray& selection)
{
    AcDbObjectIdArray ids;
    if (!selection.isEmpty())
        ids = selection;
    else if (selectRails(ids) != RTNORM)
        return false;
    NORVAKVARS* vars = GetNorvakVarsPtr();
    if (vars && vars->getInt(L"STL_GANZEWAND", 1, VST_DECLARED) != 0) extendToWholeWalls(ids);

    m_pieces.clear();
    m_pieceRails.clear();
    for (int i = 0; i < ids.length(); ++i) {
        AcDbObjectPointer<AcDbBlockReference> rail(ids[i], AcDb::kForRead);
        if (rail.openStatus() != Acad::eOk) continue;
        RESBUFCLASS numbers;
        if (!numbers.readFrom(rail.object(), L"NORVAK_POSNR") || numbers.count() < 3) continue;
        const resbuf* number = numbers.Find(1071, 1);
        if (!number) continue;
        tStabStueck piece;
        // A mirrored rail is scaled by minus its length.
        // A scale beyond any bar (damaged data, or one that is no number) is named as too long
        // below instead of turning into some other whole number.
        const double length = std::fabs(rail->scaleFactors().sx);
        // Cut to whole millimetres: a rail the host moved, turned or mirrored carries its scale a
        // last digit short of the length it was drawn with, which is still that length.
        piece.length = length < kBeyondAnyBar ? static_cast<int>(length + kCutTolerance)
                                              : static_cast<int>(kBeyondAnyBar);
        // The number reads as its label in the assembly plans reads it.
        piece.itemNumber = CString(formatItemNumber(static_cast<int>(number->resval.rlong)).c_str());
        m_pieces.push_back(piece);
        m_pieceRails.push_back(ids[i]);
    }
    return cutIntoBars();
}

bool CSaegeliste::cutIntoBars()
{
    m_bars.clear();
    const int tooLong = CStabVerschnitt::findTooLongPiece(m_pieces);
    if (tooLong >= 0) {
        // Without this the lists would just stay empty: say which rail keeps them from being cut.
        const tStabStueck& piece = m_pieces[static_cast<std::size_t>(tooLong)];
        const std::wstring wall = static_cast<std::size_t>(tooLong) < m_pieceRails.size()
                                      ? wallNameOf(m_pieceRails[static_cast<std::size_t>(tooLong)])
                                      : washplanText(L"ohne Installationswand");
        acutPrintError(washplanText(L"\nDie Schiene Pos.Nr. %ls (%i mm, %ls) ist länger als eine 5m-Schiene und kann nicht "
                                L"zugeschnitten werden; es werden keine Sägeliste und keine Etiketten erstellt.\n")
                       .c_str(),
                   piece.itemNumber.GetString(), piece.length, wall.c_str());
        return false;
    }
    CStabVerschnitt cutter;
    cutter.cutPieces(m_pieces, m_bars);
    return !m_bars.empty();
}

void CSaegeliste::buildSortedList()
{
    m_sortedTexts.clear();
    struct Entry {
        int length;
        int count;
        CString itemNumber;
    };
    std::vector<Entry> entries;  // longest first
    for (const tStabStueck& piece : m_pieces) {
        auto it = entries.begin();
        while (it != entries.end() && it->length > piece.length) ++it;
        if (it != entries.end() && it->length == piece.length)
            ++it->count;
        else
            entries.insert(it, Entry{piece.length, 1, piece.itemNumber});
    }
    const std::wstring format = washplanText(L"%ix%sPos.Nr. %s: %i mm\n");
    for (const Entry& e : entries) {
        const wchar_t* blanks = e.count <= 9 ? L"   " : (e.count <= 99 ? L"  " : L" ");
        CString text;
        text.Format(format.c_str(), e.count, blanks, e.itemNumber.GetString(), e.length);
        m_sortedTexts.push_back(text);
    }
}

void CSaegeliste::buildOptimisedList()
{
    m_optimisedTexts.clear();
    const std::wstring head = washplanText(L"5m-Schiene Nr. %i (Rest: %i mm)\n");
    const std::wstring run = washplanText(L"   %ix Pos.Nr. %s: %i mm\n");
    bool bigRest = false;
    for (std::size_t b = 0; b < m_bars.size(); ++b) {
        const auto& pieces = m_bars[b].pieces;
        int used = 0;
        for (const tStabStueck& p : pieces) used += p.length;
        const int rest = static_cast<int>(CStabVerschnitt::kBarLength) - used;
        bigRest = bigRest || rest >= kNoteRest;
        CString text;
        text.Format(head.c_str(), static_cast<int>(b + 1), rest);
        for (std::size_t i = 0; i < pieces.size();) {
            std::size_t end = i + 1;
            while (end < pieces.size() && pieces[end].itemNumber == pieces[i].itemNumber) ++end;
            text.AppendFormat(run.c_str(), static_cast<int>(end - i), pieces[i].itemNumber.GetString(), pieces[i].length);
            i = end;
        }
        m_optimisedTexts.push_back(text);
    }
    if (m_bars.empty()) return;
    m_optimisedTexts.push_back(CString(washplanText(
        L"\n\nDie ermittelte Anzahl an 5m-Schienen kann im Vergleich zur Stückliste abweichen,\nda diese Sägeliste "
        L"immer den Stab-Verschnitt berücksichtigt.\n")));
    if (bigRest)
        m_optimisedTexts.push_back(CString(washplanText(
            L"\nEine weitere manuelle Optimierung ist evtl. noch möglich: Schienen, die an Wand, Decke oder Boden\n"
            L"geschraubt werden können in 1200mm-Stücke aufgeteilt werden. Dadurch kann sich eine bessere\nAusnutzung "
            L"der 5m-Schienen ergeben.")));
}

int CSaegeliste::writeTxt(const CString& path, bool optimised)
{
    std::vector<std::unique_ptr<CArticle>> articles;
    CStList list(10);
    for (const CString& text : optimised ? m_optimisedTexts : m_sortedTexts) {
        articles.push_back(std::make_unique<CArticle>());
        articles.back()->m_text = text;
        list.Add(articles.back().get());
    }
    const CProjectInfo project = washplanProjectInfo();
    const CString templateFile(washplanSupportFolder() + L"PrintLayouts\\FramboxSaegelisteVorlage.txt");
    CTextStListExport exporter;
    return exporter.CreateStList(list, path, templateFile, &project);
}

namespace {

// A text as the label library reads it back whole: a ':' there ends a piece (the rest would be
// taken for the piece's style) and a backslash escapes the next character.
std::wstring labelPieceText(const std::wstring& text)
{
    std::wstring out;
    for (wchar_t c : text) {
        if (c == L':' || c == L'\\') out += L'\\';
        out += c;
    }
    return out;
}

}  // namespace

CNode* buildSawLabelTree(const std::vector<t5mStab>& bars)
{
    auto* data = new CNode(L"Data");
    data->AddLeaf(L"Information", L"");
    const std::wstring numberFormat = washplanText(L"Pos.Nr. %s");
    const std::wstring lengthFormat = washplanText(L"Länge® %i mm");
    const std::wstring barFormat = washplanText(L"von 5m-Stab Nr. %i");
    for (std::size_t b = 0; b < bars.size(); ++b) {
        for (const tStabStueck& piece : bars[b].pieces) {
            CNode* label = data->AddChild(L"Label");
            label->AddLeaf(L"Properties", L"1");
            CNode* content = label->AddChild(L"Content");
            CString line;
            line.Format(numberFormat.c_str(), labelPieceText(piece.itemNumber.GetString()).c_str());
            content->AddLeaf(L"Text", line.str());
            line.Format(lengthFormat.c_str(), piece.length);
            content->AddLeaf(L"Text", line.str());
            line.Format(barFormat.c_str(), static_cast<int>(b + 1));
            content->AddLeaf(L"Text", line.str());
        }
    }
    return data;
}

bool selectSawListRails(const AcDbObjectIdArray& given, AcDbObjectIdArray& rails)
{
    rails = given;
    return !given.isEmpty() || selectRails(rails) == RTNORM;
}

void renumberRails()
{
    renumberProfilesKeepingPlans();
}
