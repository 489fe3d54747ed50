#include <filesystem>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "AcDbBlockTableRecord.h"
#include "AcDbCircle.h"
#include "AcDbExtents.h"
#include "AcDbSymbolTables.h"
#include "core_test_support.h"
#include "nvkDbNetComponent.h"

namespace {

// A block of that name holding one circle of radius 10 about the origin in the XY plane.
AcDbObjectId addCircleBlock(AcDbDatabase& db, const wchar_t* name)
{
    AcDbBlockTable* table = nullptr;
    if (db.getBlockTable(table, AcDb::kForWrite) != Acad::eOk) return AcDbObjectId();
    auto* record = new AcDbBlockTableRecord();
    record->setName(name);
    AcDbObjectId id;
    table->add(id, record);
    table->close();
    auto* circle = new AcDbCircle(AcGePoint3d::kOrigin, AcGeVector3d::kZAxis, 10.0);
    record->appendAcDbEntity(circle);
    circle->close();
    record->close();
    return id;
}

AcDbObjectId appendToModelSpace(AcDbDatabase& db, AcDbEntity* entity)
{
    AcDbBlockTableRecord* space = nullptr;
    AcDbObjectId id;
    if (acdbOpenObject(space, db.modelSpaceId(), AcDb::kForWrite) != Acad::eOk) return id;
    space->appendAcDbEntity(id, entity);
    space->close();
    entity->close();
    return id;
}

nvkBauteildaten insulationData()
{
    nvkBauteildaten data;
    data.setHeadData(3, 2040, 0, L"Dämmwerk");
    data.setMainData(L"DMXEQ", L"KS-P40", 1.0, L"St.", 1.0, L"St.", 0.0);
    data.setTextData(L"Dämmschale", L"Dämmschale Pumpe", L"Dämmschale", L"");
    return data;
}

}  // namespace

TEST(NetComponent, DrawsUnderItsTransformAndKeepsItsDataThroughADrawingFile)
{
    const auto folder = std::filesystem::temp_directory_path() / ("solidbase-netcomp-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto path = folder / "component.dwg";
    {
        AcDbDatabase db;
        const AcDbObjectId body = addCircleBlock(db, L"Body");
        const AcDbObjectId simple = addCircleBlock(db, L"Simple");
        const AcDbObjectId insulation = addCircleBlock(db, L"Iso");
        auto* component = new nvkDbNetComponent();
        component->setMainData(body, simple, AcDbObjectId(), AcDbObjectId(), AcDbObjectId());
        component->setBauteilKlasse(1510);
        component->setBauteilGruppenTyp(3);
        component->setCatalogKuerzel(L"AB");
        component->setArtikelNummer(L"4711");
        component->transformBy(AcGeMatrix3d::translation({1000, 500, 0}));
        EXPECT_EQ(component->setInsulation(AcDbObjectId(), insulationData()), Acad::eInvalidInput);
        ASSERT_EQ(component->setInsulation(insulation, insulationData()), Acad::eOk);
        const AcDbObjectId id = appendToModelSpace(db, component);
        AcDbEntity* entity = nullptr;
        ASSERT_EQ(acdbOpenObject(entity, id, AcDb::kForRead), Acad::eOk);
        AcDbExtents extents;
        ASSERT_EQ(entity->getGeomExtents(extents), Acad::eOk);
        EXPECT_NEAR(extents.minPoint().x, 990.0, 1e-9);
        EXPECT_NEAR(extents.maxPoint().y, 510.0, 1e-9);
        entity->close();
        ASSERT_EQ(db.saveAs(path.wstring().c_str()), Acad::eOk);
    }
    AcDbDatabase db(false, true);
    ASSERT_EQ(db.readDwgFile(path.wstring().c_str()), Acad::eOk);
    AcDbBlockTableRecord* space = nullptr;
    ASSERT_EQ(acdbOpenObject(space, db.modelSpaceId(), AcDb::kForRead), Acad::eOk);
    const std::vector<AcDbObjectId> ids(space->entityIds().begin(), space->entityIds().end());
    space->close();
    ASSERT_EQ(ids.size(), 1u);
    nvkDbNetComponent* component = nullptr;
    ASSERT_EQ(acdbOpenObject(component, ids[0], AcDb::kForWrite), Acad::eOk);
    EXPECT_EQ(component->getBauteilKlasse(), 1510);
    EXPECT_FALSE(component->getBlockId(0).isNull());
    EXPECT_FALSE(component->getBlockId(1).isNull());
    EXPECT_TRUE(component->getBlockId(2).isNull());
    EXPECT_TRUE(component->getBlockId(7).isNull());
    EXPECT_TRUE(component->getTransform().isEqualTo(AcGeMatrix3d::translation({1000, 500, 0})));
    ASSERT_TRUE(component->isInsulated());
    EXPECT_EQ(component->getInsulationData().getArtikelNummer(), L"KS-P40");
    EXPECT_EQ(component->getInsulationData().getHersteller(), L"Dämmwerk");

    std::unique_ptr<nvkBauteildaten> data(component->getBauteilDaten(nvkDbBaseObject::kBtAllData));
    EXPECT_EQ(data->getBauteilKlasse(), 3);
    EXPECT_EQ(data->getBauteilArt(), 1510);
    EXPECT_EQ(data->getArtikelNummer(), L"4711");
    ASSERT_EQ(data->childCount(), 1) << "the insulation is listed with the component";
    EXPECT_EQ(data->childAt(0)->getLangtext(), L"Dämmschale Pumpe");

    ASSERT_EQ(component->removeInsulation(), Acad::eOk);
    EXPECT_FALSE(component->isInsulated());
    data.reset(component->getBauteilDaten(nvkDbBaseObject::kBtAllData));
    EXPECT_EQ(data->childCount(), 0);
    component->close();
    std::filesystem::remove_all(folder);
}
