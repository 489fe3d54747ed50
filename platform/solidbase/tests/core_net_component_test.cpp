/*
 * Builds blocks from simple geometry, gives them to an nvkDbNetComponent and checks what the
 * component makes of them. The first test takes a component with a transform, part data and
 * insulation through a drawing file and then removes the insulation. The second puts connection
 * markers into the body block and expects them as ports in drawing coordinates, sorted by marker
 * number. The helpers close what they add to a database, so later access goes through the id.
 */
#include <filesystem>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "AcDbAnschluss.h"
#include "AcDbBlockReference.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbCircle.h"
#include "AcDbExtents.h"
#include "AcDbSymbolTables.h"
#include "core_test_support.h"
#include "NvkAnschluss.h"
#include "nvkDbNetComponent.h"

namespace {

// A block of that name holding one circle of radius 10 about the origin in the XY plane.
AcDbObjectId addCircleBlock(AcDbDatabase& db, const wchar_t* name)
{
    AcDbBlockTable* table = nullptr;
    if (db.getBlockTable(table, AcDb::kForWrite) != Acad::eOk) return AcDbObjectId();
    // The record stays open after the table has taken it over, because the circle still has to be
    // appended. The table is needed only for the add and is closed at once.
    auto* record = new AcDbBlockTableRecord();
    record->setName(name);
    AcDbObjectId id;
    table->add(id, record);
    table->close();
    auto* circle = new AcDbCircle(AcGePoint3d::kOrigin, AcGeVector3d::kZAxis, 10.0);
    record->appendAcDbEntity(circle);
    // Once appended, the circle belongs to the database, so it is closed and not deleted.
    circle->close();
    record->close();
    return id;
}

// Hands a new entity over to the database and closes it, so the caller must go on with the
// returned id and not with the pointer. If model space cannot be opened the id is null and the
// entity still belongs to the caller.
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

// The test looks for three of these values after the reload: KS-P40 as article number, Dämmwerk as
// manufacturer and Dämmschale Pumpe as long text. Change them here and there together.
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
        // The two blocks fill slots 0 and 1. The null ids leave the other slots empty, which the
        // check of slot 2 relies on after the reload.
        component->setMainData(body, simple, AcDbObjectId(), AcDbObjectId(), AcDbObjectId());
        component->setBauteilKlasse(1510);
        component->setBauteilGruppenTyp(3);
        component->setCatalogKuerzel(L"AB");
        component->setArtikelNummer(L"4711");
        component->transformBy(AcGeMatrix3d::translation({1000, 500, 0}));
        // Insulation needs a block: a null id is refused, and the refusal must not stand in the
        // way of the valid call that follows.
        EXPECT_EQ(component->setInsulation(AcDbObjectId(), insulationData()), Acad::eInvalidInput);
        ASSERT_EQ(component->setInsulation(insulation, insulationData()), Acad::eOk);
        const AcDbObjectId id = appendToModelSpace(db, component);
        AcDbEntity* entity = nullptr;
        ASSERT_EQ(acdbOpenObject(entity, id, AcDb::kForRead), Acad::eOk);
        AcDbExtents extents;
        ASSERT_EQ(entity->getGeomExtents(extents), Acad::eOk);
        // The circle of radius 10 about the origin, moved by (1000, 500, 0), spans x from 990 to
        // 1010 and y from 490 to 510.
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
    // Opened for write although the first checks only read, because removeInsulation below changes
    // the component.
    ASSERT_EQ(acdbOpenObject(component, ids[0], AcDb::kForWrite), Acad::eOk);
    EXPECT_EQ(component->getBauteilKlasse(), 1510);
    EXPECT_FALSE(component->getBlockId(0).isNull());
    EXPECT_FALSE(component->getBlockId(1).isNull());
    EXPECT_TRUE(component->getBlockId(2).isNull());
    // setMainData takes five ids, so it never fills a slot 7. Asking for it gives a null id.
    EXPECT_TRUE(component->getBlockId(7).isNull());
    EXPECT_TRUE(component->getTransform().isEqualTo(AcGeMatrix3d::translation({1000, 500, 0})));
    ASSERT_TRUE(component->isInsulated());
    EXPECT_EQ(component->getInsulationData().getArtikelNummer(), L"KS-P40");
    EXPECT_EQ(component->getInsulationData().getHersteller(), L"Dämmwerk");

    // The caller owns the data object it gets, hence the unique_ptr.
    std::unique_ptr<nvkBauteildaten> data(component->getBauteilDaten(nvkDbBaseObject::kBtAllData));
    // The terms shift between the two classes: the component's group 3 is the data's
    // Bauteilklasse, and the component's class 1510 is the data's Bauteilart.
    EXPECT_EQ(data->getBauteilKlasse(), 3);
    EXPECT_EQ(data->getBauteilArt(), 1510);
    EXPECT_EQ(data->getArtikelNummer(), L"4711");
    ASSERT_EQ(data->childCount(), 1) << "the insulation is listed with the component";
    EXPECT_EQ(data->childAt(0)->getLangtext(), L"Dämmschale Pumpe");

    ASSERT_EQ(component->removeInsulation(), Acad::eOk);
    EXPECT_FALSE(component->isInsulated());
    // The data has to be fetched again, as the object from before the removal describes the
    // insulated component. The reset also frees that older object.
    data.reset(component->getBauteilDaten(nvkDbBaseObject::kBtAllData));
    EXPECT_EQ(data->childCount(), 0);
    component->close();
    std::filesystem::remove_all(folder);
}

TEST(NetComponent, ConnectionPointsOfItsBodyBlockAreItsPortsInTheOrderOfTheirNumbers)
{
    AcDbDatabase db;
    const AcDbObjectId body = addCircleBlock(db, L"Body");
    const AcDbObjectId inner = addCircleBlock(db, L"Inner");
    // Builds a marker from its X direction, with the drawing's Z axis as its second direction. The
    // port's normal is the cross product of the two: X = (1, 0, 0) gives (0, -1, 0), and X = (-1,
    // 0, 0) gives (0, 1, 0).
    auto point = [](int number, const AcGePoint3d& at, const AcGeVector3d& x, double dn, int type) {
        auto* marker = new AcDbAnschluss();
        marker->setCoords(at, x, AcGeVector3d::kZAxis);
        marker->setSwpNr(number);
        NvkAnschlussBauteilData& data = marker->bauteilData();
        data.setDn(dn);
        data.setDurchmesser(dn);
        data.setPn(16);
        data.setVerbindungsTyp(type);
        return marker;
    };
    {
        // A marker inside an inserted block is that block's, not the component's.
        AcDbBlockTableRecord* record = nullptr;
        ASSERT_EQ(acdbOpenObject(record, inner, AcDb::kForWrite), Acad::eOk);
        // The nested marker has the same number 1 as one of the body's own but a dn of 15. If it
        // were counted, the number of ports would be 3 instead of 2.
        AcDbEntity* nested = point(1, AcGePoint3d(0, 0, 50), AcGeVector3d::kXAxis, 15, 3);
        record->appendAcDbEntity(nested);
        nested->close();
        record->close();
        ASSERT_EQ(acdbOpenObject(record, body, AcDb::kForWrite), Acad::eOk);
        // Number 2 is appended before number 1, so the order within the block cannot give the
        // expected result by chance. The casts give the list one element type.
        for (AcDbEntity* entity : {static_cast<AcDbEntity*>(point(2, AcGePoint3d(0, 10, 0), -AcGeVector3d::kXAxis, 32, 3)),
                                   static_cast<AcDbEntity*>(point(1, AcGePoint3d(0, -10, 0), AcGeVector3d::kXAxis, 25, 3)),
                                   static_cast<AcDbEntity*>(new AcDbBlockReference(AcGePoint3d(0, 0, 0), inner))}) {
            record->appendAcDbEntity(entity);
            entity->close();
        }
        record->close();
    }
    auto* component = new nvkDbNetComponent();
    // The transform is set before the blocks, the other way round from the test above; the ports
    // must lie in drawing coordinates all the same.
    component->transformBy(AcGeMatrix3d::translation({1000, 500, 0}));
    component->setMainData(body, AcDbObjectId(), AcDbObjectId(), AcDbObjectId(), AcDbObjectId());
    ASSERT_EQ(component->anschlussAnzahl(true), 2);
    const struct {
        AcGePoint3d at;
        AcGeVector3d normal;
        double dn;
    } expected[] = {{AcGePoint3d(1000, 490, 0), -AcGeVector3d::kYAxis, 25}, {AcGePoint3d(1000, 510, 0), AcGeVector3d::kYAxis, 32}};
    // Port 0 stems from marker 1: (0, -10, 0) moved by (1000, 500, 0) is (1000, 490, 0). Port 1
    // lands at (1000, 510, 0) in the same way. A translation leaves the normals as they were.
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const NvkAnschluss* port = component->getAnschluss(i);
        EXPECT_TRUE(port->getPosition().isEqualTo(expected[i].at));
        EXPECT_TRUE(port->getNormal().isEqualTo(expected[i].normal));
        EXPECT_EQ(port->getDn(), expected[i].dn);
        EXPECT_EQ(port->getPn(), 16);
        EXPECT_EQ(port->getVerbindungsTyp(), 3);
        EXPECT_TRUE(port->isFree());
    }
    // The component was never appended to a database, so the test still owns it.
    delete component;
}
