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

namespace {

// Hands back the largest finite double (the rows' "unset" mark) in place of the n-th double read.
class UnsetMarkFiler : public DwgMemoryFiler {
public:
    explicit UnsetMarkFiler(int target) : DwgMemoryFiler(AcDb::kFileFiler, nullptr), m_target(target) {}
    Acad::ErrorStatus readDouble(double* v) override
    {
        const Acad::ErrorStatus es = DwgMemoryFiler::readDouble(v);
        if (m_count++ == m_target) *v = nvkPartsDataDictRecord::kUnset;
        return es;
    }
    int doublesRead() const { return m_count; }

private:
    int m_target;
    int m_count = 0;
};

template <class Row>
void markEveryNumberOfUnset(const PartsOfEveryKind& scene, const wchar_t* name)
{
    SCOPED_TRACE(std::string(name, name + std::wcslen(name)));
    const AcDbObjectId partId = scene.parts.at(name);
    const AcDbObjectId rowId = rowOf(partId);
    ASSERT_FALSE(rowId.isNull());
    DwgMemoryFiler good(AcDb::kFileFiler, nullptr);
    {
        AcDbObjectPointer<Row> row(rowId, AcDb::kForRead);
        ASSERT_EQ(row.openStatus(), Acad::eOk);
        ASSERT_EQ(row->dwgOutFields(&good), Acad::eOk);
    }
    UnsetMarkFiler counter(-1);
    counter.setBytes(good.bytes());
    {
        Row plain;
        ASSERT_EQ(plain.dwgInFields(&counter), Acad::eOk);
    }
    auto readInto = [&](DwgMemoryFiler& filer) {
        AcDbObjectPointer<Row> row(rowId, AcDb::kForWrite);
        return row.openStatus() == Acad::eOk && row->dwgInFields(&filer) == Acad::eOk;
    };
    for (int target = 0; target < counter.doublesRead(); ++target) {
        SCOPED_TRACE(testing::Message() << "double " << target);
        UnsetMarkFiler damaged(target);
        damaged.setBytes(good.bytes());
        if (readInto(damaged)) expectPartDrawsFinite(partId, "unset mark");
        DwgMemoryFiler again(AcDb::kFileFiler, nullptr);
        again.setBytes(good.bytes());
        ASSERT_TRUE(readInto(again));
    }
}

}  // namespace

TEST(DamagedRows, TheUnsetMarkReadsAsDamagedOrItsPartDrawsFinitePoints)
{
    PartsOfEveryKind scene;
    markEveryNumberOfUnset<nvkDbRohrDataDictRecord>(scene, L"pipe");
    markEveryNumberOfUnset<nvkDbRohrDataDictRecord>(scene, L"hose");
    markEveryNumberOfUnset<nvkDbBogenDataDictRecord>(scene, L"bend");
    markEveryNumberOfUnset<nvkDbTStueckDataDictRecord>(scene, L"tee");
    markEveryNumberOfUnset<nvkDbUebergangDataDictRecord>(scene, L"reducer");
    markEveryNumberOfUnset<nvkDbFlanschDataDictRecord>(scene, L"flange");
    markEveryNumberOfUnset<nvkDbEndbauteilDataDictRecord>(scene, L"end part");
}
