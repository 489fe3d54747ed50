/*
 * Checks the behaviour shared by parts derived from nvkDbBaseObject: the link to a catalogue row,
 * setters, info texts, listing, explode, grip hooks and DXF lists, plus the start value of an
 * extents box. Most tests run a table of named cases against a small test part, either a local
 * object or one opened from a database made for the test. Views, grip hooks and the host log are
 * shared by the whole process, so the tests that use them clear or unregister what they touch.
 * Test classes must be registered before a local part is built.
 */
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "AcDbLine.h"
#include "AcDbPolyFaceMesh.h"
#include "AcDbXrecord.h"
#include "CNode.h"
#include "DxfItemFiler.h"
#include "HostLog.h"
#include "nvkExtents.h"
#include "NvkDispRepMgr.h"
#include "core_test_support.h"
#include "views_test_support.h"

namespace {

// An object of the database owned by another (the catalogue's row -> table -> parts set).
AcDbObjectId addOwned(AcDbDatabase& db, AcDbObjectId owner)
{
    // The record gets its id when it is added, and its owner is set while it is still open. A null
    // owner makes the top of a chain. After close the object is reached by id, not by this
    // pointer.
    auto* record = new AcDbXrecord();
    AcDbObjectId id;
    db.addAcDbObject(id, record);
    record->setOwnerId(owner);
    record->close();
    return id;
}

// The part is given just the row; table and set are expected to follow from the owner links, row
// to table to set. Passing tableId therefore shifts everything up by one: the table stands as row,
// the set as table, and the set's null owner as set.
TEST(BaseObject, ChangingTheRowLinksItsTableAndPartsSet)
{
    AcDbDatabase db;
    const AcDbObjectId setId = addOwned(db, AcDbObjectId::kNull);
    const AcDbObjectId tableId = addOwned(db, setId);
    const AcDbObjectId rowId = addOwned(db, tableId);
    const AcDbObjectId otherRow = addOwned(db, tableId);
    // otherRow is erased but its id stays valid, so opening it reports eWasErased rather than an
    // unknown id.
    AcDbXrecord* erased = nullptr;
    ASSERT_EQ(acdbOpenObject(erased, otherRow, AcDb::kForWrite), Acad::eOk);
    erased->erase();
    erased->close();

    const struct {
        const char* name;
        AcDbObjectId row;
        Acad::ErrorStatus status;
        AcDbObjectId expectRow, expectTable, expectSet;
    } cases[] = {
        {"row of a table of a set", rowId, Acad::eOk, rowId, tableId, setId},
        {"table given as row: its set becomes the table", tableId, Acad::eOk, tableId, setId, AcDbObjectId::kNull},
        {"erased row leaves the link", otherRow, Acad::eWasErased, rowId, tableId, setId},
        {"null row clears the link", AcDbObjectId::kNull, Acad::eOk, AcDbObjectId::kNull, AcDbObjectId::kNull,
         AcDbObjectId::kNull},
    };
    registerSbTestClasses();
    SbTestPart part;
    part.changePartRecord(rowId);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before this one leaves the part linked to tableId. Linking rowId again gives
        // the erased row a known link to leave untouched; without it the expected row would not
        // match.
        if (c.status == Acad::eWasErased) part.changePartRecord(rowId);
        EXPECT_EQ(part.changePartRecord(c.row), c.status);
        EXPECT_EQ(part.getPartRecId(), c.expectRow);
        EXPECT_EQ(part.getPartDictId(), c.expectTable);
        EXPECT_EQ(part.getPartsSetId(), c.expectSet);
    }
}

// The cases share one part, so the checks after the loop also prove that refused values left no
// trace: the unit factor is still 1.0 and the insulation 0.0.
TEST(BaseObject, SettersRefuseValuesThatWouldBreakThePart)
{
    registerSbTestClasses();
    SbTestPart part;
    const struct {
        const char* name;
        std::function<Acad::ErrorStatus(SbTestPart&)> set;
        Acad::ErrorStatus expected;
    } cases[] = {
        {"zero unit factor", [](SbTestPart& p) { return p.setObjZeinh(0.0); }, Acad::eInvalidInput},
        {"negative unit factor", [](SbTestPart& p) { return p.setObjZeinh(-1.0); }, Acad::eInvalidInput},
        {"infinite unit factor", [](SbTestPart& p) { return p.setObjZeinh(1.0 / 0.0); }, Acad::eInvalidInput},
        {"negative port index for a pressure", [](SbTestPart& p) { return p.setSystemDruckAt(-1, 6.0); }, Acad::eInvalidInput},
        {"negative insulation", [](SbTestPart& p) { return p.setIsostaerke(-5.0); }, Acad::eInvalidInput},
        {"pressure of a port not there yet", [](SbTestPart& p) { return p.setSystemDruckAt(4, 6.0); }, Acad::eOk},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.set(part), c.expected);
    }
    EXPECT_DOUBLE_EQ(part.objZeinh(), 1.0);
    EXPECT_DOUBLE_EQ(part.getSystemDruckAt(4), 6.0);
    // Setting port 4 on a part without ports makes the lower indices readable too, and port 3,
    // which was not set, reads as 0.0.
    EXPECT_DOUBLE_EQ(part.getSystemDruckAt(3), 0.0);
    EXPECT_DOUBLE_EQ(part.getIsostaerke(), 0.0);
}

// One pressure is read back by two routes, through the part and through the connection object of
// port 1, so the two cannot drift apart unnoticed.
TEST(BaseObject, SystemPressureOfAPortIsAlsoItsConnectionData)
{
    AcDbDatabase db;
    const AcDbObjectId id = addTestPart(db, {0, 0, 0}, {1000, 0, 0});
    SbTestPart* part = nullptr;
    ASSERT_EQ(acdbOpenObject(part, id, AcDb::kForWrite), Acad::eOk);
    ASSERT_EQ(part->setSystemDruckAt(1, 10.0), Acad::eOk);
    EXPECT_DOUBLE_EQ(part->getAnschluss(1)->getSystemDruck(), 10.0);
    EXPECT_DOUBLE_EQ(part->getSystemDruckAt(1), 10.0);
    part->close();
}

TEST(BaseObject, InformationNodeHoldsTheTextsThatAreSet)
{
    registerSbTestClasses();
    SbTestPart part;
    part.setKurztext(L"Rohr DN 50");
    part.setArtikelNummer(L"0815");
    // The caller owns the returned node, hence the unique_ptr.
    std::unique_ptr<CNode> node(part.getInfoNode());
    ASSERT_TRUE(node);
    EXPECT_EQ(node->GetName(), L"Attributes");
    // Two texts were set, so there are two children; the manufacturer was not set and has no child
    // at all, rather than an empty one.
    EXPECT_EQ(node->NrOfChildren(), 2);
    EXPECT_NE(node->GetChild(L"NVK_KURZTEXT"), nullptr);
    EXPECT_NE(node->GetChild(L"NVK_ARTIKELNUMMER"), nullptr);
    EXPECT_EQ(node->GetChild(L"NVK_HERSTELLER"), nullptr);
    EXPECT_EQ(part.summaryInfo(), L"Rohr DN 50 0815");
    EXPECT_EQ(part.getBauteilDaten(nvkDbBaseObject::kBtAllData), nullptr);
}

TEST(BaseObject, ListPrintsClassUnitFactorAndTexts)
{
    AcDbDatabase db;
    const AcDbObjectId id = addTestPart(db, {0, 0, 0}, {1000, 0, 0});
    SbTestPart* part = nullptr;
    ASSERT_EQ(acdbOpenObject(part, id, AcDb::kForWrite), Acad::eOk);
    part->setKurztext(L"Rohr DN 50");
    part->setObjZeinh(0.001);
    // The log is shared by the process. Clearing it makes sure the texts found below come from
    // this list() call.
    HostLog::instance().clear();
    part->list();
    part->close();
    const std::string text = HostLog::instance().text();
    EXPECT_NE(text.find("SbTestPart"), std::string::npos) << text;
    EXPECT_NE(text.find("Einheitenfaktor: 0.001"), std::string::npos) << text;
    EXPECT_NE(text.find("Kurztext: Rohr DN 50"), std::string::npos) << text;
}

TEST(BaseObject, ExplodeGivesWhatTheViewsDraw)
{
    registerSbTestClasses();
    registerSbViewClasses();
    NvkDispRepMgr* manager = NvkDispRepMgr::instance();
    // The manager is a single shared instance. Views left registered for this class would add
    // pieces and upset the count of 2.
    manager->unregisterAllViews(SbTestPart::desc());
    manager->registerView(SbTaggedView::desc(), SbTestPart::desc(), L"M_Rohrachsen", L"Achse");
    manager->registerView(SbCachedView::desc(), SbTestPart::desc(), L"A_Koerper", L"Bauteil");
    SbTestPart part;
    part.setColorIndex(5);
    AcDbVoidPtrArray pieces;
    EXPECT_EQ(part.explode(pieces), Acad::eOk);
    // Done before the first ASSERT, since a failing ASSERT leaves the test at once and would leave
    // the views registered for later tests.
    manager->unregisterAllViews(SbTestPart::desc());
    ASSERT_EQ(pieces.length(), 2);
    // The pieces come in the order the views were registered: the line of SbTaggedView, then the
    // mesh of SbCachedView.
    auto* line = AcDbLine::cast(static_cast<AcRxObject*>(pieces[0]));
    auto* mesh = AcDbPolyFaceMesh::cast(static_cast<AcRxObject*>(pieces[1]));
    ASSERT_NE(line, nullptr);
    ASSERT_NE(mesh, nullptr);
    EXPECT_TRUE(line->startPoint().isEqualTo({1, 0, 0}));
    // A piece keeps the colour its view drew it in; a view that sets none leaves the part's.
    EXPECT_EQ(line->colorIndex(), 1);
    EXPECT_EQ(mesh->colorIndex(), 5);
    EXPECT_EQ(mesh->numFaces(), 4);
    // The objects from explode belong to the caller, and the array of plain pointers does not free
    // them.
    for (int i = 0; i < pieces.length(); ++i) delete static_cast<AcRxObject*>(pieces[i]);
}

TEST(BaseObject, GripHooksOfAClassServeItsSubclasses)
{
    registerSbTestClasses();
    // The hook is registered for SbTestPart alone and adds one point. SbTestSubPart must find it
    // through its base class, while SbOtherPart has no hook and still returns eOk with no points.
    nvkDbBaseObject::AddFuncGetBaseGripPoints(
        SbTestPart::desc(), [](const nvkDbBaseObject*, AcGePoint3dArray& points, AcDbIntArray&, AcDbIntArray&) {
            points.append(AcGePoint3d(7, 7, 7));
            return Acad::eOk;
        });
    const struct {
        const char* name;
        AcDbEntity* entity;
        int grips;
    } cases[] = {{"class with the hook", new SbTestPart(), 1},
                 {"subclass", new SbTestSubPart(), 1},
                 {"other class", new SbOtherPart(), 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AcGePoint3dArray points;
        AcDbIntArray modes, ids;
        EXPECT_EQ(c.entity->getGripPoints(points, modes, ids), Acad::eOk);
        EXPECT_EQ(points.length(), c.grips);
        delete c.entity;
    }
    // Hooks outlive the test, so this one is taken out again to keep it from serving parts in
    // later tests.
    nvkDbBaseObject::RemoveGripFuncs(SbTestPart::desc());
}

TEST(BaseDxf, EntityListsCarryTheFieldsAndDxfFilesAreRefused)
{
    AcDbDatabase db;
    const AcDbObjectId id = addTestPart(db, {0, 0, 0}, {1000, 0, 0});
    SbTestPart* part = nullptr;
    ASSERT_EQ(acdbOpenObject(part, id, AcDb::kForWrite), Acad::eOk);
    part->setObjZeinh(2.0);
    part->setIsostaerke(40.0);
    part->setKurztext(L"Text");

    // A file filer is refused both ways: writing returns eNotImplementedYet and leaves the list
    // empty, reading returns eInvalidDxfCode and sets a message on the filer.
    DxfItemFiler file(AcDb::kFileFiler, &db);
    EXPECT_EQ(part->dxfOutFields(&file), Acad::eNotImplementedYet);
    EXPECT_TRUE(file.items().empty());
    SbTestPart target;
    EXPECT_EQ(target.dxfInFields(&file), Acad::eInvalidDxfCode);
    EXPECT_STREQ(file.errorMessage(), L"dxfNotSupported");

    const struct {
        const char* name;
        AcDb::FilerType kind;
        std::size_t versionItems;
    } cases[] = {{"bag filer: no versions", AcDb::kBagFiler, 0}, {"copy filer: a version per base", AcDb::kCopyFiler, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DxfItemFiler list(c.kind, &db);
        ASSERT_EQ(part->dxfOutFields(&list), Acad::eOk);
        std::size_t versions = 0, markers = 0;
        for (const resbuf* item : list.items()) {
            if (item->restype == AcDb::kDxfInt32) ++versions;
            // The null check must stay ahead of the wstring, which can't be built from a null
            // pointer. The prefix test leaves out markers of classes whose names don't begin with
            // nvkDb.
            if (item->restype == AcDb::kDxfSubclass && item->resval.rstring &&
                std::wstring(item->resval.rstring).rfind(L"nvkDb", 0) == 0) {
                ++markers;
            }
        }
        EXPECT_EQ(versions, c.versionItems);
        EXPECT_EQ(markers, 3u);
        // The list was just written and stands at its end; reading has to start from the first
        // item.
        list.rewind();
        SbTestPart read;
        AcArray<NvkAnschluss*> ports;
        // The target has two ports before it reads. Neither is made with the value 1000, so the
        // end point checked below can only have come from the list.
        ports.append(makePort({0, 0, 0}, {1, 0, 0}, 10)).append(makePort({0, 0, 0}, {1, 0, 0}, 10));
        read.appendNewAnschluesse(ports);
        ASSERT_EQ(read.dxfInFields(&list), Acad::eOk);
        EXPECT_DOUBLE_EQ(read.objZeinh(), 2.0);
        EXPECT_DOUBLE_EQ(read.getIsostaerke(), 40.0);
        EXPECT_EQ(read.getKurztext(), L"Text");
        EXPECT_TRUE(read.endPoint().isEqualTo({1000, 0, 0}));
    }
    part->close();
}

}  // namespace

// A box with both corners at the origin counts as not yet filled and is emptied, because otherwise
// the origin would stay inside the result. One corner at the origin is not enough: (0,0,0) to
// (5,5,5) is kept as a real box.
TEST(BeginExtents, OnlyABoxAtTheOriginStartsEmpty)
{
    const struct {
        const char* name;
        AcDbExtents box;
        bool emptied;
    } kCases[] = {
        {"both corners at the origin", AcDbExtents(AcGePoint3d::kOrigin, AcGePoint3d::kOrigin), true},
        {"a box that holds the origin", AcDbExtents(AcGePoint3d(-1, -1, -1), AcGePoint3d(1, 1, 1)), false},
        {"a box with one corner at the origin", AcDbExtents(AcGePoint3d::kOrigin, AcGePoint3d(5, 5, 5)), false},
        {"the empty box", AcDbExtents(), true},
    };
    for (const auto& c : kCases) {
        AcDbExtents box = c.box;
        nvkBeginExtents(box);
        // The point lies beyond every box in the table. An emptied box shrinks to it, so its
        // minimum becomes (100,200,300); a kept box only grows and holds its old minimum, such as
        // (-1,-1,-1).
        box.addPoint(AcGePoint3d(100, 200, 300));
        if (c.emptied) {
            EXPECT_TRUE(box.minPoint().isEqualTo(AcGePoint3d(100, 200, 300))) << c.name;
        } else {
            EXPECT_TRUE(box.minPoint().isEqualTo(c.box.minPoint())) << c.name;
        }
    }
}
