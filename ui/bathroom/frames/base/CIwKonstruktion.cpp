#include "CIwKonstruktion.h"

#include <array>

#include "AcDbEntity.h"
#include "AcGePoint3d.h"
#include "CInstwand.h"
#include "FrameDrawings.h"
#include "NORVAKVARS.h"
#include "RESBUFCLASS.h"
#include "WashplanModule.h"
#include "resbuf.h"
#include "nvkGeschossManager.h"

namespace {

// The blocks of frame parts, generated or drawn by hand, in the simple and the full drawings.
const wchar_t* const kFrameBlockNames[] = {L"_Verbinder*", L"_Kwixverbinder_*", L"_Profil", L"_Winkel",
                                           L"Verbinder*",  L"Doppelverbinder",  L"Parallelverbinder*",
                                           L"Klammer",     L"Kwixverbinder_*",  L"Profil",
                                           L"Winkel",      L"Winkel2"};

struct FrameBlockFilter {
    FrameBlockFilter()
    {
        add(0, L"INSERT");
        add(-4, L"<OR");
        for (const wchar_t* name : kFrameBlockNames) add(2, name);
        add(-4, L"OR>");
    }
    ~FrameBlockFilter()
    {
        if (head) acutRelRb(head);
    }
    FrameBlockFilter(const FrameBlockFilter&) = delete;
    FrameBlockFilter& operator=(const FrameBlockFilter&) = delete;
    void add(int code, const wchar_t* text)
    {
        resbuf* item = acutNewRb(code);
        acutRbSetString(item, text);
        if (!head)
            head = item;
        else
            tail->rbnext = item;
        tail = item;
    }
    resbuf* head = nullptr;
    resbuf* tail = nullptr;
};

double floorBuildUpOf(const CInstwand& wall)
{
    nvkGeschossManager* storeys = nvkGeschossManager::instance();
    if (!wall.storeyId.empty()) {
        AcGePoint3d lower(0.0, 0.0, 0.0), upper(0.0, 0.0, 0.0), ceilingUnderside, ceiling;
        storeys->getGeschossPunkte(wall.storeyId, lower, upper, ceilingUnderside, ceiling);
        return upper.z - lower.z;
    }
    std::array<double, 6> levels{};
    storeys->getCurGeschossHoehenMM(levels);
    return levels[1] - levels[0];
}

}  // namespace

bool CIwKonstruktion::isEcke() const
{
    return wall && wall->asEcke() != nullptr;
}

bool CIwKonstruktion::isVorwand() const
{
    return wall && wall->asVorwand() != nullptr;
}

void CIwKonstruktion::collect(bool interactive)
{
    NORVAKVARS* vars = GetNorvakVarsPtr();
    const int simple = vars ? vars->getInt(L"IW_USE_SIMPLE_DRAWINGS", 0, VST_CONFIG) : 0;
    setFrameDrawingPaths(getAppDataFolder(), simple != 0);
    if (!wall) return;
    frameDrawings().layer = wall->composeLayerName(L"S", L"BEFEST", true);
    floorBuildUp = floorBuildUpOf(*wall);
    vormontage = wall->preAssembly != 0;
    if (!interactive) return;
    const std::wstring handle = wall->xdata.FindString(1005);
    if (!handle.empty()) eraseFrameBlocksOf(handle);
}

int eraseFrameBlocksOf(const std::wstring& wallHandle)
{
    FrameBlockFilter filter;
    int erased = 0;
    for (const AcDbObjectId& id : selectAllEntities(filter.head)) {
        AcDbEntity* entity = nullptr;
        if (acdbOpenObject(entity, id, AcDb::kForWrite) != Acad::eOk) continue;
        RESBUFCLASS link;
        link.readFrom(entity, L"NORVAK_IwEinricht");
        const resbuf* handle = link.Find(1005);
        if (handle && link.FindString(1005) == wallHandle) {
            entity->erase();
            ++erased;
        }
        entity->close();
    }
    return erased;
}
