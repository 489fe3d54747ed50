/*
 * Turns a selection of walls into cut boards and then into text. Collecting gathers the cladding
 * pieces of each wall with a name per piece and cuts them onto boards; the board texts are built
 * from those boards and names, and the export writes only these texts. The three steps therefore
 * have to run in this order on the same object.
 */
#include "CBeplankungsliste.h"

#include <memory>
#include <set>

#include "CArticle.h"
#include "CIwKonstruktion.h"
#include "CIwKonstruktionCladding.h"
#include "CInstwand.h"
#include "CMinPlattenVerschnitt.h"
#include "CProjectInfo.h"
#include "CStList.h"
#include "CTextStListExport.h"
#include "FrameConstruction.h"
#include "HostLog.h"
#include "ListHeadData.h"
#include "NORVAKVARS.h"
#include "WashplanModule.h"
#include "WholeWallSelection.h"
#include "sformat.h"

bool CBeplankungsliste::collect(const AcDbObjectIdArray& ids)
{
    AcDbObjectIdArray selection = ids;
    if (selection.isEmpty()) {
        if (!selectListObjects(selection)) return false;
    }
    std::vector<AcDbObjectId> walls;
    std::set<AcDbObjectId> met;
    for (int i = 0; i < selection.length(); ++i) {
        // Several selected entities can belong to one wall; it is taken once, in the order first
        // met. Entities of A, B and A again give the walls A, B.
        const AcDbObjectId wall = getInstwandIdOfEntity(selection[i]);
        if (!wall.isNull() && met.insert(wall).second) walls.push_back(wall);
    }
    m_pieces.clear();
    for (AcDbObjectId wall : walls) {
        CIwKonstruktion* construction = createKonstruktionForId(wall, nullptr);
        if (!construction) continue;
        // Without a board list the pieces are only appended, not cut. Names grow in step with
        // pieces, so one index serves both.
        addCladdingPieces(*construction, m_pieces, nullptr, m_names);
        // The construction leaves its wall object to the caller.
        CInstwand* owner = construction->wall;
        delete construction;
        delete owner;
    }
    // Cut once over the pieces of all walls: cutting after each wall would pack the earlier
    // walls' pieces again and count their boards twice.
    if (!m_pieces.empty()) {
        CMinPlattenVerschnitt cutter;
        cutter.setBoardSize(kBoardWidth, kBoardHeight);
        cutter.optimize(m_pieces, m_boards);
    }
    return true;
}

void CBeplankungsliste::buildBoardTexts()
{
    m_boardTexts.clear();
    NORVAKVARS* vars = GetNorvakVarsPtr();
    const bool gkfi = !vars || vars->getInt(L"IW_VERKLEIDUNGSPLATTE_TYP", 2147483647, 2) == 0;
    const std::wstring head = std::wstring(gkfi ? L"GKFI" : L"Nereo-TX") +
                              washplanText(L"-Platte Nr. %i (Rest: %.2f m²)\n");
    const std::wstring partLine = washplanText(L"   %i x %i mm - in %s\n");
    int number = 0;
    for (const tGrundPlatte& board : m_boards) {
        double used = 0.0;
        for (const tPlatte& part : board.parts) used += static_cast<double>(part.width) * part.height;
        // Square millimetres to square metres: a board has 1.5 m², so one part of 600 x 1000
        // leaves 0.90.
        const double rest = (static_cast<double>(kBoardWidth) * kBoardHeight - used) / 1000000.0;
        std::wstring text = sformat(head.c_str(), ++number, rest);
        for (const tPlatte& part : board.parts) {
            // A negative index becomes a huge unsigned value, fails the range check and gives an
            // empty name.
            const std::size_t piece = static_cast<std::size_t>(part.pieceIndex);
            const std::wstring name = piece < m_names.size() ? m_names[piece].str() : std::wstring();
            text += sformat(partLine.c_str(), part.width, part.height, name.c_str());
        }
        m_boardTexts.push_back(text.c_str());
    }
}

// The list holds bare pointers, so the articles must live until CreateStList returns; the vector
// owns them. A zero result is printed and also passed on to the caller.
int CBeplankungsliste::writeSawListTxt(const CString& fileName) const
{
    std::vector<std::unique_ptr<CArticle>> articles;
    CStList list(10);
    for (const CString& line : m_boardTexts) {
        articles.push_back(std::make_unique<CArticle>());
        articles.back()->m_text = line;
        list.Add(articles.back().get());
    }
    const CProjectInfo project = washplanProjectInfo();
    CTextStListExport exporter;
    const int result = exporter.CreateStList(
        list, fileName, (washplanSupportFolder() + L"PrintLayouts\\FramboxBeplSaegelisteVorlage.txt").c_str(), &project);
    if (!result) acutPrintError(L"\n%ls\n", exporter.lastError().c_str());
    return result;
}
