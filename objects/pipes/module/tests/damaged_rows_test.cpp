// Every catalogue row kind a part reads on each draw, read from a damaged drawing: each stored
// number of the row is replaced in turn by an absurd value. The row reads as damaged, or the
// part placed from it is drawn, the way the host regenerates it, with finite points only, in
// every display mode and as the explode regeneration; never a crash or an endless loop.
#include <gtest/gtest.h>

#include <cmath>
#include <cwchar>
#include <string>

#include "AcDbObjectPointer.h"
#include "AcGiDrawRecorder.h"
#include "DrawRecord.h"
#include "absurd_catalogue_check.h"
#include "nvkDbBogenDataDict.h"
#include "nvkDbEndbauteilDataDict.h"
#include "nvkDbFlanschDataDict.h"
#include "nvkDbRohrDataDict.h"
#include "nvkDbTStueckDataDict.h"
#include "nvkDbUebergangDataDict.h"
#include "nvkDispCfgManager.h"
#include "nvkVpDispCfg.h"
#include "parts_of_every_kind.h"

namespace {

// The part drawn as the host draws an entity, afresh (its kept graphics dropped), in each
// display mode and as the explode regeneration: every point finite.
void expectPartDrawsFinite(AcDbObjectId partId, const char* replaced)
{
    nvkVpDispCfg* config = nvkDispCfgManager::instance().getVpDispCfgForWrite();
    const struct {
        int mode;
        AcGiRegenType regen;
    } draws[] = {{nvkVpDispCfg::kVereinfacht, kAcGiStandardDisplay},
                 {nvkVpDispCfg::kDetailliert, kAcGiStandardDisplay},
                 {nvkVpDispCfg::kEinStrich, kAcGiStandardDisplay},
                 {nvkVpDispCfg::kDetailliert, kAcGiForExplode}};
    AcDbObjectPointer<nvkDbBaseObject> part(partId, AcDb::kForRead);
    ASSERT_EQ(part.openStatus(), Acad::eOk);
    for (const auto& d : draws) {
        part->resetAllGeoCaches();
        config->setBauteilDisplayMode(d.mode);
        AcGiDrawRecorder recorder(d.regen);
        recorder.setView(AcGePoint3d(1e5, -1e5, 1e5), AcGePoint3d::kOrigin, AcGeVector3d::kZAxis);
        recorder.drawEntity(part.object());
        bool finite = true;
        for (const DrawPrimitive& p : recorder.record().primitives)
            for (const AcGePoint3d& q : worldPoints(p))
                finite = finite && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z);
        EXPECT_TRUE(finite) << replaced << " mode " << d.mode << " regeneration " << static_cast<int>(d.regen);
    }
    config->setBauteilDisplayMode(nvkVpDispCfg::kDetailliert);
}

AcDbObjectId rowOf(AcDbObjectId partId)
{
    AcDbObjectPointer<nvkDbBaseObject> part(partId, AcDb::kForRead);
    return part.openStatus() == Acad::eOk ? part->getPartRecId() : AcDbObjectId();
}

template <class Row>
void damageEveryNumberOf(const PartsOfEveryKind& scene, const wchar_t* name)
{
    SCOPED_TRACE(std::string(name, name + std::wcslen(name)));
    const AcDbObjectId partId = scene.parts.at(name);
    const AcDbObjectId rowId = rowOf(partId);
    ASSERT_FALSE(rowId.isNull());
    withEachStoredNumberDamaged<Row>(rowId, [&](const char* replaced) { expectPartDrawsFinite(partId, replaced); });
}

}  // namespace

TEST(DamagedRows, EveryRowKindReadsAsDamagedOrItsPartDrawsFinitePoints)
{
    PartsOfEveryKind scene;
    damageEveryNumberOf<nvkDbRohrDataDictRecord>(scene, L"pipe");
    damageEveryNumberOf<nvkDbRohrDataDictRecord>(scene, L"hose");
    damageEveryNumberOf<nvkDbBogenDataDictRecord>(scene, L"bend");
    damageEveryNumberOf<nvkDbTStueckDataDictRecord>(scene, L"tee");
    damageEveryNumberOf<nvkDbUebergangDataDictRecord>(scene, L"reducer");
    damageEveryNumberOf<nvkDbFlanschDataDictRecord>(scene, L"flange");
    damageEveryNumberOf<nvkDbEndbauteilDataDictRecord>(scene, L"end part");
}
