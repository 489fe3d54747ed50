// Add-on parts of a placed catalogue product: set on the part they belong to by their
// connections or drawn in its coordinates, nested ones on theirs; a missing drawing is left
// out, a connection that is not there ends the walk.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AcDbAnschluss.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbLine.h"
#include "AcGeMatrix3d.h"
#include "CNode.h"
#include "NvkAnschluss.h"
#include "PrdFormat.h"
#include "SolidbaseClasses.h"
#include "nvkAttachNetComponents.h"
#include "nvkCatalogCmds.h"
#include "nvkCatalogManager.h"
#include "nvkDbNetComponent.h"

namespace fs = std::filesystem;

namespace {

// A component with connection 1 at the origin facing -X and connection 2 at x = length
// facing +X.
nvkDbNetComponent* twoPortComponent(double length)
{
    // Built in memory and appended to no database, so the caller owns the result: most tests hold
    // it in a unique_ptr, while the fixture hands it to model space.
    auto* part = new nvkDbNetComponent();
    AcArray<NvkAnschluss*> ports;
    for (int i = 0; i < 2; ++i) {
        auto* port = new NvkAnschluss();
        port->setPosition(AcGePoint3d(i * length, 0, 0));
        // Normal = X × Y: -X for the first, +X for the second.
        port->setCoords(AcGeVector3d(0, 0, 1), i == 0 ? AcGeVector3d(0, 1, 0) : AcGeVector3d(0, -1, 0));
        ports.append(port);
    }
    // The order of the array fixes how the connections are addressed later: the one named "1" is
    // getAnschluss(0) and the one named "2" is getAnschluss(1).
    part->appendNewAnschluesse(ports);
    return part;
}

// The turn and shift a placed component gets: a quarter turn about Z, then to (1000, 500, 0).
AcGeMatrix3d placement()
{
    // The right-hand factor acts first, so the turn happens about the origin before the shift.
    // Connection 2 of a component of length 100 goes from (100, 0, 0) to (0, 100, 0) and then to
    // (1000, 600, 0), and its normal turns from +X to +Y.
    return AcGeMatrix3d::translation(AcGeVector3d(1000, 500, 0)) *
           AcGeMatrix3d::rotation(1.5707963267948966, AcGeVector3d::kZAxis, AcGePoint3d::kOrigin);
}

TEST(AttachNetComponents, ThePartsConnectionIsLaidOntoTheBasesFacingIt)
{
    std::unique_ptr<nvkDbNetComponent> base(twoPortComponent(100));
    base->transformBy(placement());
    std::unique_ptr<nvkDbNetComponent> part(twoPortComponent(40));
    // The names follow the order of the components: connection 2 belongs to the base, connection 1
    // to the part. Only the part is meant to move.
    ASSERT_TRUE(attachNetComponentsToEachOther(base.get(), part.get(), L"2", L"1"));
    const NvkAnschluss* on = base->getAnschluss(1);
    const NvkAnschluss* own = part->getAnschluss(0);
    // With these numbers both connections meet at (1000, 600, 0). isEqualTo compares within a
    // tolerance, which the rounded quarter turn needs.
    EXPECT_TRUE(own->getPosition().isEqualTo(on->getPosition())) << own->getPosition().x << "," << own->getPosition().y;
    // Two joined connections look at each other, so the part's normal is -Y where the base's is
    // +Y. Equal normals would mean the part lies folded back into the base.
    EXPECT_TRUE(own->getNormal().isEqualTo(-on->getNormal()));
    // Its other connection runs on in the base's direction.
    EXPECT_TRUE(part->getAnschluss(1)->getPosition().isEqualTo(on->getPosition() + on->getNormal() * 40.0));
}

TEST(AttachNetComponents, ANamedConnectionThatIsNotThereMovesNothing)
{
    std::unique_ptr<nvkDbNetComponent> base(twoPortComponent(100));
    base->transformBy(placement());
    // One past the last connection, one below the first, a name that is no number, and an empty
    // one. The empty name fails here because the other side is named; only two empty names
    // together select the placement tested below.
    for (const wchar_t* name : {L"3", L"0", L"x", L""}) {
        // A fresh part for each name, so that a move caused by one case cannot hide in or spoil
        // the next.
        std::unique_ptr<nvkDbNetComponent> part(twoPortComponent(40));
        EXPECT_FALSE(attachNetComponentsToEachOther(base.get(), part.get(), name, L"1"));
        EXPECT_FALSE(attachNetComponentsToEachOther(base.get(), part.get(), L"1", name));
        // Checked after both refused calls: connection 2 is still where twoPortComponent put it,
        // so neither call moved the part before giving up.
        EXPECT_TRUE(part->getAnschluss(1)->getPosition().isEqualTo({40, 0, 0}));
    }
}

TEST(AttachNetComponents, WithoutNamesThePartGoesWhereTheBaseWent)
{
    std::unique_ptr<nvkDbNetComponent> base(twoPortComponent(100));
    base->transformBy(placement());
    std::unique_ptr<nvkDbNetComponent> part(twoPortComponent(40));
    // Without any connection to match, the base's whole transform is taken over, turn included,
    // and this counts as success.
    ASSERT_TRUE(attachNetComponentsToEachOther(base.get(), part.get(), L"", L""));
    EXPECT_TRUE(part->getTransform().isEqualTo(base->getTransform()));
}

// A catalogue of its own with drawings: the product's add-on parts A1 (on its connection 2,
// carrying A2 drawn in its coordinates), MISSING (no drawing, carrying A4), A3 (on a
// connection 9 the product lacks) and A5 after it.
class AddOnWalk : public ::testing::Test {
protected:
    void SetUp() override
    {
        solidbaseRegisterClasses();
        // The process id keeps test processes running at the same time out of each other's folder.
        folder = fs::temp_directory_path() / ("solidbaseui_addons_" + std::to_string(::getpid()));
        fs::create_directories(folder / "KAT");
        CNode list(L"Kataloge");
        CNode* entry = list.AddChild(L"KAT");
        entry->AddLeaf(L"ORDNER", L"KAT");
        entry->AddLeaf(L"PRD", L"KAT/KAT.prd");
        ASSERT_TRUE(basekit::writePrdFile((folder / "Kataloge.prd").wstring(), list, nullptr));
        CNode index(L"Armaturen");
        // The product is looked up below as P in catalogue KAT. The last field lists its add-on
        // parts in the order in which the walk takes them.
        index.AddLeaf(L"A", L"Klappe:KAT:Werk:P:Produkt:6:16:50::::::::::A1,MISSING,A3,A5");
        CNode* parts = index.AddChild(L"Anbauteile");
        // Article, short text, manufacturer, drawing, then the carrier's connection, the part's
        // own connection and the nested parts: A1 puts its connection 1 on connection 2 of the
        // product and carries A2.
        parts->AddLeaf(L"Z", L"A1:Antrieb:Werk:a1.dwg:2:1:A2");
        // The drawing is named without its extension and must still be found as a2.dwg, since the
        // walk is expected to place A2.
        parts->AddLeaf(L"Z", L"A2:Schalter:Werk:a2");
        parts->AddLeaf(L"Z", L"MISSING:Fehlt:Werk:fehlt.dwg:::A4");
        parts->AddLeaf(L"Z", L"A4:Hahn:Werk:a2.dwg");
        // Its drawing exists, so the missing connection 9 is the only thing that can stop this
        // part.
        parts->AddLeaf(L"Z", L"A3:Daneben:Werk:a1.dwg:9:1");
        // Nothing about this part prevents placing it, so its absence from the result shows that
        // the walk ended at A3.
        parts->AddLeaf(L"Z", L"A5:Danach:Werk:a2.dwg");
        ASSERT_TRUE(basekit::writePrdFile((folder / "KAT" / "KAT.prd").wstring(), index, nullptr));
        writeDrawing(folder / "KAT" / "a1.dwg", true);
        writeDrawing(folder / "KAT" / "a2.dwg", false);
        nvkCatalogManager::getInstance()->setCatalogListFile((folder / "Kataloge.prd").wstring());

        db = std::make_unique<AcDbDatabase>();
        // Set before the component is built and appended, and taken back in TearDown before the
        // database goes.
        acdbHostApplicationServices()->setWorkingDatabase(db.get());
        nvkDbNetComponent* main = twoPortComponent(100);
        main->transformBy(placement());
        AcDbBlockTableRecord* space = nullptr;
        ASSERT_EQ(acdbOpenObject(space, db->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
        ASSERT_EQ(space->appendAcDbEntity(mainId, main), Acad::eOk);
        // Once appended, the component belongs to the database. It is closed rather than deleted,
        // and later reached through mainId.
        main->close();
        space->close();
    }
    void TearDown() override
    {
        // The host services hold a plain pointer, so it is cleared before the database it points
        // to is destroyed.
        acdbHostApplicationServices()->setWorkingDatabase(nullptr);
        db.reset();
        // The manager is a singleton that outlives the fixture, so it must not keep pointing into
        // the folder removed below.
        nvkCatalogManager::getInstance()->setCatalogListFile(std::wstring());
        std::error_code ec;
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not fail the test.
        fs::remove_all(folder, ec);
    }
    // A line along X of length 40, with its connection markers 1 and 2 at the ends when asked.
    static void writeDrawing(const fs::path& path, bool markers)
    {
        AcDbDatabase drawing;
        AcDbBlockTableRecord* space = nullptr;
        ASSERT_EQ(acdbOpenObject(space, drawing.modelSpaceId(), AcDb::kForWrite), Acad::eOk);
        std::vector<AcDbEntity*> entities{new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(40, 0, 0))};
        for (int n = 1; markers && n <= 2; ++n) {
            auto* marker = new AcDbAnschluss();
            const AcGeVector3d normal = n == 1 ? AcGeVector3d(-1, 0, 0) : AcGeVector3d(1, 0, 0);
            const AcGeVector3d x(0, 0, 1);
            // Y is derived as normal × X so that X × Y gives the normal back. For marker 1, (-1,
            // 0, 0) × (0, 0, 1) is (0, 1, 0), the same axes twoPortComponent uses for its first
            // connection.
            marker->setCoords(AcGePoint3d(n == 1 ? 0 : 40, 0, 0), x, normal.crossProduct(x));
            marker->setSwpNr(n);
            entities.push_back(marker);
        }
        for (AcDbEntity* entity : entities) {
            entity->setDatabaseDefaults(&drawing);
            AcDbObjectId id;
            ASSERT_EQ(space->appendAcDbEntity(id, entity), Acad::eOk);
            entity->close();
        }
        space->close();
        ASSERT_EQ(drawing.saveAs(path.wstring().c_str()), Acad::eOk);
    }
    // An id that cannot be opened gives "?", which matches no article, so the comparison fails
    // with a readable value. The article is copied before the part is closed.
    std::wstring articleOf(AcDbObjectId id) const
    {
        nvkDbNetComponent* part = nullptr;
        if (acdbOpenObject(part, id, AcDb::kForRead) != Acad::eOk) return L"?";
        const std::wstring article = part->getArtikelNummer();
        part->close();
        return article;
    }
    fs::path folder;
    std::unique_ptr<AcDbDatabase> db;
    AcDbObjectId mainId;
};

TEST_F(AddOnWalk, PartsAreSetWhereTheCatalogueSaysUntilOneCannotBe)
{
    nvkCatalogProduct* product = nvkCatalogManager::getInstance()->findProduct(L"KAT", L"P");
    ASSERT_NE(product, nullptr);
    AcDbObjectIdArray ids;
    ids.append(mainId);
    // The return value counts the parts placed, while the array also keeps the product it started
    // with, hence 3 and then 4.
    EXPECT_EQ(nvkCatalogCmds::addAnbauteile(*product, ids), 3);
    ASSERT_EQ(ids.length(), 4);
    // A2 on A1; A4 on the product, as MISSING (no drawing) would have been; A3 has no
    // connection 9 to sit on and ends the walk before A5.
    EXPECT_EQ(articleOf(ids[1]), L"A1");
    EXPECT_EQ(articleOf(ids[2]), L"A2");
    EXPECT_EQ(articleOf(ids[3]), L"A4");

    nvkDbNetComponent* main = nullptr;
    nvkDbNetComponent* a1 = nullptr;
    nvkDbNetComponent* a2 = nullptr;
    nvkDbNetComponent* a4 = nullptr;
    ASSERT_EQ(acdbOpenObject(main, ids[0], AcDb::kForRead), Acad::eOk);
    ASSERT_EQ(acdbOpenObject(a1, ids[1], AcDb::kForRead), Acad::eOk);
    ASSERT_EQ(acdbOpenObject(a2, ids[2], AcDb::kForRead), Acad::eOk);
    ASSERT_EQ(acdbOpenObject(a4, ids[3], AcDb::kForRead), Acad::eOk);
    EXPECT_TRUE(a1->getAnschluss(0)->getPosition().isEqualTo(main->getAnschluss(1)->getPosition()));
    // The link is kept on both sides: each of the two joined connections holds the id of the other
    // component.
    EXPECT_EQ(a1->getAnschluss(0)->getConBauteilId(), ids[0]);
    EXPECT_EQ(main->getAnschluss(1)->getConBauteilId(), ids[1]);
    // A2 names no connections, so it takes the transform of its carrier A1, not that of the
    // product.
    EXPECT_TRUE(a2->getTransform().isEqualTo(a1->getTransform()));
    EXPECT_TRUE(a4->getTransform().isEqualTo(main->getTransform()));
    EXPECT_EQ(a1->getBauteilKlasse(), 2040);
    EXPECT_EQ(a1->getCatalogKuerzel(), L"KAT");
    EXPECT_EQ(a1->getKurztext(), L"Antrieb");
    EXPECT_EQ(a1->getHerstellerName(), L"Werk");
    main->close();
    a1->close();
    a2->close();
    a4->close();

    // Nothing else stays in the drawing: the dropped A3 is erased.
    AcDbBlockTableRecord* space = nullptr;
    ASSERT_EQ(acdbOpenObject(space, db->modelSpaceId(), AcDb::kForRead), Acad::eOk);
    int live = 0;
    // Erased entities can still be listed, so they are filtered out. The four left are the
    // product, A1, A2 and A4.
    for (const AcDbObjectId& id : space->entityIds()) live += id.isErased() ? 0 : 1;
    space->close();
    EXPECT_EQ(live, 4);
}

TEST_F(AddOnWalk, AProductWithoutAddOnPartsOrAnEmptyListAddsNothing)
{
    AcDbObjectIdArray none;
    nvkCatalogProduct* product = nvkCatalogManager::getInstance()->findProduct(L"KAT", L"P");
    ASSERT_NE(product, nullptr);
    EXPECT_EQ(nvkCatalogCmds::addAnbauteile(*product, none), 0);
    EXPECT_TRUE(none.isEmpty());
    // An add-on part can be looked up by its article like a product. A5 carries nothing, so the id
    // list stays at the one component passed in.
    nvkCatalogProduct* plain = nvkCatalogManager::getInstance()->findProduct(L"KAT", L"A5");
    ASSERT_NE(plain, nullptr);
    AcDbObjectIdArray ids;
    ids.append(mainId);
    EXPECT_EQ(nvkCatalogCmds::addAnbauteile(*plain, ids), 0);
    EXPECT_EQ(ids.length(), 1);
}

}  // namespace

namespace {

TEST(AnbauteileIndices, EveryAddOnPartWithItsNestedFirstOnes)
{
    nvkCatalogAnbauteil drain, cap, actuator, plain;
    // The carriers hold plain pointers to these locals: actuator carries drain, which carries cap.
    drain.m_anbauteile = {&cap};
    actuator.m_anbauteile = {&drain};
    // Each top-level part gives its index in the product's list, followed by an index for every
    // level below it, and -1 stands between two parts but not after the last. Actuator, drain and
    // cap give 0, 0, 0; then come -1 and 1 for the plain part.
    struct Case {
        const char* name;
        std::vector<const nvkCatalogAnbauteil*> parts;
        std::vector<int> expected;
    } cases[] = {
        {"none", {}, {}},
        {"two plain ones", {&plain, &plain}, {0, -1, 1}},
        {"one carrying one", {&drain}, {0, 0}},
        {"nested twice, then a plain one", {&actuator, &plain}, {0, 0, 0, -1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nvkCatalogProduct product;
        product.m_anbauteile = c.parts;
        // Starts with a leftover value to show that the result replaces the old content instead of
        // being added to it, even when there are no parts.
        std::vector<int> indices = {7};
        EXPECT_EQ(nvkCatalogCmds::getAnbauteileIndicesFor(product, indices), static_cast<int>(c.expected.size()));
        EXPECT_EQ(indices, c.expected);
    }
}

}  // namespace
