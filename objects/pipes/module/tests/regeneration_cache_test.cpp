// The host's graphics cache with the pipe parts: what it replays is what a fresh draw gives,
// for every part kind and view in plan and isometric viewports, and a moved pipe is drawn
// again together with the parts connected to it, nothing else.
#include <gtest/gtest.h>

#include <cwchar>
#include <map>
#include <string>
#include <vector>

#include "AcDbDictionary.h"
#include "AcDbObjectPointer.h"
#include "AcGeMatrix3d.h"
#include "AcGiDrawRecorder.h"
#include "AcGiGraphicsCache.h"
#include "DrawRecord.h"
#include "ModelSpaceRenderer.h"
#include "base_test_part.h"
#include "nvkDbBaseObject.h"
#include "nvkDbBogen.h"
#include "nvkDbEndbauteil.h"
#include "nvkDbFlansch.h"
#include "nvkDbFlexRohr.h"
#include "nvkDbRohr.h"
#include "nvkDbTStueck.h"
#include "nvkDbTStueckDataDict.h"
#include "nvkDbUebergang.h"
#include "nvkDbUebergangDataDict.h"
#include "nvkDispCfgManager.h"
#include "nvkIsoDictRec.h"
#include "nvkPartsDataDict.h"
#include "tubecore_test_support.h"

namespace {

constexpr double kHalfPi = 1.5707963267948966;

// One part of every kind in the steel set, insulated where the kind takes insulation; the
// first pipe is joined to the bend.
class PartsOfEveryKind {
public:
    PartsOfEveryKind()
    {
        tubecoreInit();
        m_setId = m_drawing.loadSampleSet(L"RWB_STAHL_PN16");
        AcDbObjectId insulation;
        {
            AcDbObjectPointer<AcDbDictionary> named(db()->namedObjectsDictionaryId(), AcDb::kForWrite);
            auto* record = new nvkIsoDictRec();
            record->setLinetype(L"CONTINUOUS");
            if (named->setAt(L"TEST_INSULATION", record, insulation) == Acad::eOk) record->close();
        }
        const AcGeVector3d x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);

        auto* pipe = new nvkDbRohr();
        pipe->setObjZeinh(1.0);
        pipe->setSystemDruckAt(0, 6.0);
        pipe->setSwitchedRecordUsage(0);
        pipe->setDimensions(row(L"RWB_ROHR", 50));
        pipe->setBezugAt(0, 4);
        pipe->setIsoDictRecId(insulation);
        pipe->setIsostaerke(30.0);
        pipe->setGeometry(AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0), z);
        movedPipe = add(L"pipe", pipe);

        auto* bend = new nvkDbBogen();
        bend->setObjZeinh(1.0);
        bend->setSystemDruckAt(0, 6.0);
        bend->setSwitchedRecordUsage(0);
        bend->setBezugTypeAt(0, 4);
        bend->setIsostaerke(20.0);
        bend->setDataWithStartPoint(row(L"RWB_BOGEN90_3D", 50), AcGePoint3d(1000, 0, 0), x, y, kHalfPi);
        joinedBend = add(L"bend", bend);
        EXPECT_EQ(nvkDbConnectedObject::connectAnschluesse(movedPipe, 1, joinedBend, 0), Acad::eOk);

        auto* other = new nvkDbRohr();
        other->setObjZeinh(1.0);
        other->setSystemDruckAt(0, 6.0);
        other->setSwitchedRecordUsage(0);
        other->setDimensions(row(L"RWB_ROHR", 25));
        other->setBezugAt(0, 4);
        other->setGeometry(AcGePoint3d(0, 3000, 0), AcGePoint3d(2000, 3000, 500), z);
        add(L"other pipe", other);

        auto* tee = new nvkDbTStueck();
        tee->setObjZeinh(1.0);
        tee->setSwitchedRecordUsage(0);
        tee->setSystemDruckAt(0, 6.0);
        tee->setBezugAt(0, 4);
        tee->setIsostaerken(20.0, 20.0, 20.0);
        tee->setIsoDictRecId(insulation);
        {
            AcDbObjectPointer<nvkDbTStueckDataDict> table(m_drawing.table(m_setId, L"RWB_TSTUECK"), AcDb::kForRead);
            EXPECT_EQ(table.openStatus(), Acad::eOk);
            if (table.openStatus() == Acad::eOk)
                tee->setDataWithStartPoint(table->getAt(50, 50, 50), AcGePoint3d(0, 6000, 0), x, y, 0.0);
        }
        add(L"tee", tee);

        auto* reducer = new nvkDbUebergang();
        reducer->setObjZeinh(1.0);
        reducer->setSwitchedRecordUsage(0);
        reducer->setSystemDruckAt(0, 6.0);
        reducer->setBezugAt(0, 4);
        reducer->setIsostaerken(20.0, 10.0);
        {
            AcDbObjectPointer<nvkDbUebergangDataDict> table(m_drawing.table(m_setId, L"RWB_RED_KONZ"), AcDb::kForRead);
            EXPECT_EQ(table.openStatus(), Acad::eOk);
            if (table.openStatus() == Acad::eOk) {
                const AcDbObjectId rowId = table->getLeveldataCount() == 1 ? table->getAt(50) : table->getAt(50, 32);
                reducer->setDataWithStartPoint(rowId, AcGePoint3d(3000, 6000, 0), x, z, 0.0);
            }
        }
        add(L"reducer", reducer);

        auto* flange = new nvkDbFlansch();
        flange->setObjZeinh(1.0);
        flange->setSystemDruckAt(0, 6.0);
        flange->setDataWithStartPoint(row(L"RWB_FLANSCH_PN16", 50), AcGePoint3d(6000, 6000, 0), x, z);
        flange->setBezugTypeAt(0, 4);
        add(L"flange", flange);

        auto* end = new nvkDbEndbauteil();
        end->setObjZeinh(1.0);
        end->setSystemDruckAt(0, 6.0);
        end->setBezugAt(0, 4);
        end->setIsostaerke(20.0);
        end->setDataWithStartPoint(row(L"RWB_BODEN_28011", 50), AcGePoint3d(9000, 6000, 0), x, z);
        add(L"end part", end);

        AcGePoint3dArray points;
        for (const AcGePoint3d& p : {AcGePoint3d(0, 9000, 0), AcGePoint3d(800, 9000, 0), AcGePoint3d(1300, 9900, 200),
                                     AcGePoint3d(2100, 9900, 200)})
            points.append(p);
        auto* hose = new nvkDbFlexRohr();
        hose->setObjZeinh(1.0);
        hose->setGeometry(points, (points[0] - points[1]).normal(), (points[3] - points[2]).normal());
        hose->setDimensions(row(L"RWB_SCHLAUCH", 25));
        hose->setIsoDictRecId(insulation);
        hose->setFlexIsostaerke(20.0);
        add(L"hose", hose);
    }

    AcDbDatabase* db() const { return m_drawing.db(); }

    AcDbObjectId row(const wchar_t* tableName, double dn) const
    {
        AcDbObjectPointer<nvkPartsDataDict> table(m_drawing.table(m_setId, tableName), AcDb::kForRead);
        EXPECT_EQ(table.openStatus(), Acad::eOk) << "table " << std::string(tableName, tableName + wcslen(tableName));
        return table.openStatus() == Acad::eOk ? table->getAt(dn) : AcDbObjectId();
    }

    AcDbObjectId add(const wchar_t* name, AcDbEntity* part)
    {
        const AcDbObjectId id = addToModelSpace(db(), part);
        EXPECT_FALSE(id.isNull()) << std::string(name, name + wcslen(name));
        parts[name] = id;
        return id;
    }

    std::map<std::wstring, AcDbObjectId> parts;
    AcDbObjectId movedPipe;
    AcDbObjectId joinedBend;

private:
    WorkingDrawing m_drawing;
    AcDbObjectId m_setId;
};

void setView(AcGiDrawRecorder& recorder, const AcGeVector3d& direction)
{
    const AcGeVector3d unit = direction.normal();
    recorder.setView(AcGePoint3d::kOrigin + unit * 1e5, AcGePoint3d::kOrigin,
                     unit.isParallelTo(AcGeVector3d::kZAxis) ? AcGeVector3d::kYAxis : AcGeVector3d::kZAxis);
}

// A record of the whole model space drawn afresh, without the cache and with the parts' own
// geometry caches emptied, as the first regeneration drew it (a part that replays its own
// cache asks for no deviation).
DrawRecord freshRecord(const PartsOfEveryKind& scene, const AcGeVector3d& direction, bool emptyPartCaches = true)
{
    AcDbDatabase* db = scene.db();
    for (const auto& [name, id] : scene.parts) {
        if (!emptyPartCaches) break;
        AcDbObjectPointer<nvkDbBaseObject> part(id, AcDb::kForRead);
        if (part.openStatus() == Acad::eOk) part->resetAllGeoCaches();
    }
    AcGiDrawRecorder fresh;
    setView(fresh, direction);
    EXPECT_EQ(recordModelSpace(db, fresh), Acad::eOk);
    return fresh.takeRecord();
}

const wchar_t* const kViews[] = {L"A_Koerper", L"B_Daemmung", L"M_Rohrachsen", L"P_Bezugskanten", L"I_Anschlusspfeile"};

void showOnly(const wchar_t* shown)
{
    nvkVpDispCfg* config = nvkDispCfgManager::instance().getVpDispCfgForWrite();
    for (const wchar_t* name : kViews) config->setDispRepTypeActive(name, shown == nullptr || std::wstring(name) == shown);
}

TEST(RegenerationCache, ReplaysWhatAFreshDrawGivesForEveryPartKindAndView)
{
    PartsOfEveryKind scene;
    struct Case {
        const char* name;
        const wchar_t* view;  // null: all views
        AcGeVector3d direction;
    };
    const Case cases[] = {
        {"all views, plan", nullptr, AcGeVector3d(0, 0, 1)},    {"all views, iso", nullptr, AcGeVector3d(1, -1, 1)},
        {"body, iso", L"A_Koerper", AcGeVector3d(1, -1, 1)},    {"insulation, iso", L"B_Daemmung", AcGeVector3d(1, -1, 1)},
        {"axes, plan", L"M_Rohrachsen", AcGeVector3d(0, 0, 1)}, {"reference edges, iso", L"P_Bezugskanten", AcGeVector3d(1, -1, 1)},
        {"port arrows, plan", L"I_Anschlusspfeile", AcGeVector3d(0, 0, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        showOnly(c.view);
        AcGiGraphicsCache cache;
        AcGiDrawRecorder recorder;
        setView(recorder, c.direction);
        for (const auto& [name, id] : scene.parts) {
            AcDbObjectPointer<nvkDbBaseObject> part(id, AcDb::kForRead);
            if (part.openStatus() == Acad::eOk) part->resetAllGeoCaches();
        }
        ASSERT_EQ(recordModelSpace(scene.db(), recorder, &cache), Acad::eOk);
        recorder.clear();
        ASSERT_EQ(recordModelSpace(scene.db(), recorder, &cache), Acad::eOk);
        EXPECT_EQ(cache.statistics().replays, scene.parts.size()) << "the second pass replays every part";
        EXPECT_EQ(cache.statistics().draws, scene.parts.size());
        const DrawRecord fresh = freshRecord(scene, c.direction);
        EXPECT_EQ(firstDifference(recorder.record(), fresh), "");
        if (c.view) continue;
        // Every kind drew something of its own.
        for (const auto& [name, id] : scene.parts) {
            auto graphics = cache.regenerate(recorder, id);
            ASSERT_NE(graphics, nullptr);
            EXPECT_GT(graphics->record.primitives.size(), 1u) << std::string(name.begin(), name.end());
        }
    }
    showOnly(nullptr);
}

TEST(RegenerationCache, AMovedPipeIsDrawnAgainWithItsConnectedPartsOnly)
{
    PartsOfEveryKind scene;
    const AcGeVector3d iso(1, -1, 1);
    AcGiGraphicsCache cache;
    AcGiDrawRecorder recorder;
    setView(recorder, iso);
    ASSERT_EQ(recordModelSpace(scene.db(), recorder, &cache), Acad::eOk);
    {
        AcDbObjectPointer<nvkDbRohr> pipe(scene.movedPipe, AcDb::kForWrite);
        ASSERT_EQ(pipe.openStatus(), Acad::eOk);
        ASSERT_EQ(pipe->transformBy(AcGeMatrix3d::translation(AcGeVector3d(0, 0, 250))), Acad::eOk);
    }
    for (const auto& [name, id] : scene.parts) {
        SCOPED_TRACE(std::string(name.begin(), name.end()));
        const bool connected = id == scene.movedPipe || id == scene.joinedBend;
        if (!connected) {
            EXPECT_TRUE(cache.isValid(id, recorder)) << "an unconnected part is replayed";
        }
    }
    EXPECT_FALSE(cache.isValid(scene.movedPipe, recorder)) << "the moved pipe is drawn again";
    cache.resetStatistics();
    recorder.clear();
    ASSERT_EQ(recordModelSpace(scene.db(), recorder, &cache), Acad::eOk);
    EXPECT_GE(cache.statistics().draws, 1u);
    EXPECT_LE(cache.statistics().draws, 2u);
    // The moved pipe takes its own geometry cache along (moved, not emptied), so the fresh
    // draw keeps the parts' caches too; parts that replay their own cache ask no deviation,
    // so what is drawn is compared.
    DrawRecord replayed = recorder.takeRecord();
    DrawRecord fresh = freshRecord(scene, iso, false);
    replayed.deviationQueries.clear();
    fresh.deviationQueries.clear();
    EXPECT_EQ(firstDifference(replayed, fresh), "");
}

}  // namespace
