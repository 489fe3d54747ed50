/*
 * Checks that welds are placed at and removed from the joints of connected parts, and that a
 * material can be read from a catalogue drawing. The weld tests lay parts along the X axis, join
 * them with connectAnschluesse and then call placeWeldsOn or removeWeldsOn. Results are read from
 * the joint parts in model space, the WELD_DATA list at a port and the names in the block table.
 * The order of the ids passed in matters, since it decides which part owns a weld.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "AcDbBlockReference.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbDictionary.h"
#include "AcDbMaterial.h"
#include "AcDbObjectPointer.h"
#include "AcDbSymbolTables.h"
#include "NvkAnschluss.h"
#include "catalogue_fixture.h"
#include "joint_fixture.h"
#include "nvkDbConnectedObject.h"
#include "nvkDbNetComponent.h"
#include "nvkPipeWelds.h"

namespace {

using jointtest::addPart;

// A straight welded part along X from x0 to x1.
AcDbObjectId addPipe(AcDbDatabase* db, double x0, double x1, int typeAtEnd = 1, double dnAtEnd = 50.0,
                     double diameterAtEnd = 60.3)
{
    // Port 0 sits at x0 facing -X and port 1 at x1 facing +X, so pipes 0 to 1000 and 1000 to 2000
    // meet with opposed normals. The optional type and sizes go to port 1 only; port 0 keeps the
    // PortSpec defaults.
    return addPart(db, {{x0, 0, 0}, {-1, 0, 0}}, {{x1, 0, 0}, {1, 0, 0}, typeAtEnd, dnAtEnd, diameterAtEnd});
}

std::vector<AcDbObjectId> weldsIn(AcDbDatabase* db)
{
    return jointtest::jointPartsIn(db);
}

std::vector<AcDbObjectId> weldList(AcDbObjectId partId, int portIndex)
{
    return jointtest::jointList(partId, portIndex, L"WELD_DATA");
}

std::vector<std::wstring> weldBlockNames(AcDbDatabase* db)
{
    // Sized blocks carry _D in their name, as in Weld_D60_DN50. The block named just Weld does
    // not, so it is not counted here.
    return jointtest::blockNamesWith(db, L"_D");
}

// gtest constructs a new fixture object for each test, so no test sees the parts or welds of
// another.
class PipeWeldsTest : public testing::Test {
protected:
    ConstructionDrawing drawing;
    AcDbDatabase* db() { return drawing.db(); }
};

}  // namespace

TEST_F(PipeWeldsTest, TwoJoinedWeldedPartsGetOneWeldOwnedByTheFirstAndARerunReplacesIt)
{
    const AcDbObjectId a = addPipe(db(), 0, 1000);
    const AcDbObjectId b = addPipe(db(), 1000, 2000);
    // Port 1 of a and port 0 of b both lie at x = 1000, which is where the weld is expected.
    ASSERT_EQ(nvkDbConnectedObject::connectAnschluesse(a, 1, b, 0), Acad::eOk);

    placeWeldsOn({a, b});
    const std::vector<AcDbObjectId> first = weldsIn(db());
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(weldList(a, 1), first);
    EXPECT_TRUE(weldList(b, 0).empty());
    {
        // The inner scope closes the weld before the rerun below, because an object still open for
        // read cannot be opened for write and erased.
        AcDbObjectPointer<nvkDbNetComponent> weld(first[0], AcDb::kForRead);
        AcGePoint3d origin;
        AcGeVector3d x, y, z;
        weld->getTransform().getCoordSystem(origin, x, y, z);
        EXPECT_TRUE(origin.isEqualTo(AcGePoint3d(1000, 0, 0)));
        EXPECT_TRUE(z.isEqualTo(AcGeVector3d(-1, 0, 0))) << "the weld's axis runs into the owning part";
        EXPECT_EQ(weld->getBauteilGruppenTyp(), 3);
        EXPECT_FALSE(weld->getBlockId(0).isNull());
        EXPECT_FALSE(weld->getBlockId(1).isNull());
    }
    // The diameter 60.3 appears as D60 and the size 50 as DN50. One joint size gives two blocks,
    // and comparing whole vectors also fixes their order.
    EXPECT_EQ(weldBlockNames(db()), (std::vector<std::wstring>{L"WeldSimple_D60_DN50", L"Weld_D60_DN50"}));

    // Only the order of the ids changes. The owner follows it, so the new weld must be listed at
    // b's port 0 and a's list must end up empty.
    placeWeldsOn({b, a});
    const std::vector<AcDbObjectId> second = weldsIn(db());
    ASSERT_EQ(second.size(), 1u) << "the old weld is erased before the new one is placed";
    EXPECT_NE(second[0], first[0]);
    EXPECT_TRUE(first[0].isErased());
    EXPECT_EQ(weldList(b, 0), second) << "the rerun processed b first";
    EXPECT_TRUE(weldList(a, 1).empty());
}

TEST_F(PipeWeldsTest, BlocksAreMadeOncePerSizeAndLoadedWeldsTakeTheZincMaterial)
{
    const AcDbObjectId a = addPipe(db(), 0, 1000);
    const AcDbObjectId b = addPipe(db(), 1000, 2000);
    const AcDbObjectId c = addPipe(db(), 2000, 3000);
    ASSERT_EQ(nvkDbConnectedObject::connectAnschluesse(a, 1, b, 0), Acad::eOk);
    ASSERT_EQ(nvkDbConnectedObject::connectAnschluesse(b, 1, c, 0), Acad::eOk);
    placeWeldsOn({a, b, c});
    // Three pipes in a row have two joints, hence two welds. Both joints are 60.3 and DN 50, so
    // the simple and the sized block are shared and the count stays at two, not four.
    EXPECT_EQ(weldsIn(db()).size(), 2u);
    EXPECT_EQ(weldBlockNames(db()).size(), 2u) << "both joints have one size";

    AcDbDictionary* materials = nullptr;
    ASSERT_EQ(db()->getMaterialDictionary(materials, AcDb::kForRead), Acad::eOk);
    AcDbObjectId zinc;
    EXPECT_EQ(materials->getAt(L"Zink", zinc), Acad::eOk);
    materials->close();
    AcDbBlockTable* table = nullptr;
    ASSERT_EQ(db()->getBlockTable(table, AcDb::kForRead), Acad::eOk);
    AcDbObjectId loaded;
    // The exact name is asked for, because weldBlockNames leaves this block out. Its first entity
    // is then checked for the material id found above.
    ASSERT_EQ(table->getAt(L"Weld", loaded), Acad::eOk);
    table->close();
    AcDbObjectPointer<AcDbBlockTableRecord> block(loaded, AcDb::kForRead);
    ASSERT_FALSE(block->entityIds().empty());
    AcDbObjectPointer<AcDbEntity> bead(block->entityIds().front(), AcDb::kForRead);
    EXPECT_EQ(bead->materialId(), zinc);
    EXPECT_EQ(bead->color().red(), 176);
}

TEST_F(PipeWeldsTest, OnlyWeldedPortsCountForTheSizeAndOnlyWeldedJointsGetWelds)
{
    // a's end is welded, b's start is a press port of a larger size.
    const AcDbObjectId a = addPipe(db(), 0, 1000);
    const AcDbObjectId b = addPart(db(), {{1000, 0, 0}, {-1, 0, 0}, 5, 80.0, 88.9}, {{2000, 0, 0}, {1, 0, 0}, 5, 80.0, 88.9});
    ASSERT_EQ(nvkDbConnectedObject::connectAnschluesse(a, 1, b, 0), Acad::eOk);
    // b comes first on purpose: if its press port counted, b would own the weld, as in the rerun
    // of the first test.
    placeWeldsOn({b, a});
    ASSERT_EQ(weldsIn(db()).size(), 1u);
    EXPECT_EQ(weldList(a, 1).size(), 1u) << "b has no welded port and drops out";
    // The names must show a's 60.3 and 50; b's 88.9 and 80 may neither replace them nor add a
    // second pair of blocks.
    EXPECT_EQ(weldBlockNames(db()), (std::vector<std::wstring>{L"WeldSimple_D60_DN50", L"Weld_D60_DN50"}));
}

TEST_F(PipeWeldsTest, RemoveErasesTheListedWeldsAndLeavesPartsWithoutWeldsAsTheyAre)
{
    const AcDbObjectId a = addPipe(db(), 0, 1000);
    const AcDbObjectId b = addPipe(db(), 1000, 2000);
    // This pipe starts at x = 0 just as a does but is connected to nothing, so a shared position
    // alone must not lead to a weld.
    const AcDbObjectId free = addPipe(db(), 0, 500);
    ASSERT_EQ(nvkDbConnectedObject::connectAnschluesse(a, 1, b, 0), Acad::eOk);
    placeWeldsOn({a, b, free});
    const std::vector<AcDbObjectId> welds = weldsIn(db());
    ASSERT_EQ(welds.size(), 1u) << "a free port gets no weld";

    // The weld was placed with a first and is therefore listed at a. Neither part named here has a
    // list entry, so nothing may be erased.
    removeWeldsOn({free, b});
    EXPECT_EQ(weldsIn(db()), welds) << "a's weld stays while a is not selected";
    removeWeldsOn({a});
    EXPECT_TRUE(weldsIn(db()).empty());
    EXPECT_TRUE(welds[0].isErased());
    EXPECT_TRUE(weldList(a, 1).empty());
}

TEST_F(PipeWeldsTest, AMaterialMissingFromTheFileGivesNoMaterial)
{
    AcDbObjectId id;
    AcCmColor color;
    const std::wstring file = nvkTubeplanBlockFolder() + L"Screws/Materials_2k4.dwg";
    // The failing lookups come first, while id is still null, so the null check shows that a
    // failed lookup leaves no id behind. The successful one at the end proves that the file itself
    // is readable.
    EXPECT_FALSE(getMaterialColorFromDwg(L"Messing", file, id, color));
    EXPECT_TRUE(id.isNull());
    EXPECT_FALSE(getMaterialColorFromDwg(L"Zink", file + L".fehlt", id, color));
    ASSERT_TRUE(getMaterialColorFromDwg(L"Zink", file, id, color));
    EXPECT_FALSE(id.isNull());
    EXPECT_EQ(color.green(), 184);
}

// A damaged port's diameter or size (no number, endless, negative, beyond any pipe) gets no
// weld; the sound joint beside it gets its weld.
TEST_F(PipeWeldsTest, PortsWithSizesNoPipeHasGetNoWeld)
{
    struct Case {
        const char* name;
        double dn;
        double diameter;
    };
    // Each case damages either the size or the diameter and keeps the other value sound, so both
    // values have to be checked on their own.
    const Case cases[] = {
        {"endless diameter", 50, HUGE_VAL}, {"diameter no number", 50, std::nan("")}, {"diameter 1e300", 50, 1e300},
        {"negative diameter", 50, -60.3},   {"size 1e300", 1e300, 60.3},           {"size no number", std::nan(""), 60.3},
    };
    double x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one drawing. A chain is 3000 long and the step is 10000, so chains do
        // not touch: the first runs from 10000 to 13000, the second from 20000 to 23000.
        x += 10000;
        const AcDbObjectId a = addPipe(db(), x, x + 1000, 1, c.dn, c.diameter);
        // b's start has the same damaged values as a's end, while its far end keeps the defaults.
        // One part thus has a damaged and a sound joint.
        const AcDbObjectId b = addPart(db(), {{x + 1000, 0, 0}, {-1, 0, 0}, 1, c.dn, c.diameter},
                                       {{x + 2000, 0, 0}, {1, 0, 0}});
        const AcDbObjectId sound = addPipe(db(), x + 2000, x + 3000);
        ASSERT_EQ(nvkDbConnectedObject::connectAnschluesse(a, 1, b, 0), Acad::eOk);
        ASSERT_EQ(nvkDbConnectedObject::connectAnschluesse(b, 1, sound, 0), Acad::eOk);
        // Welds of earlier cases remain in the drawing, so the check is on growth by one rather
        // than on a total.
        const std::size_t before = weldsIn(db()).size();
        // The third pipe is not passed in. The weld at its joint must still appear, because b on
        // the other side is, and b must own it.
        placeWeldsOn({a, b});
        EXPECT_TRUE(weldList(a, 1).empty());
        EXPECT_EQ(weldList(b, 1).size(), 1u);
        EXPECT_EQ(weldsIn(db()).size(), before + 1);
    }
}

// A list that names what is no joint part (damaged or foreign data: a pipe, a line, an id twice)
// loses only the joint parts it names; the rest of the drawing stays.
TEST_F(PipeWeldsTest, AListNamingOtherThingsErasesOnlyItsJointParts)
{
    const AcDbObjectId a = addPipe(db(), 0, 1000);
    const AcDbObjectId b = addPipe(db(), 1000, 2000);
    const AcDbObjectId other = addPipe(db(), 0, 500);
    ASSERT_EQ(nvkDbConnectedObject::connectAnschluesse(a, 1, b, 0), Acad::eOk);
    placeWeldsOn({a, b});
    const std::vector<AcDbObjectId> welds = weldsIn(db());
    ASSERT_EQ(welds.size(), 1u);
    {
        // The inner scope closes a again, so that removeWeldsOn can open it for its own work.
        AcDbObjectPointer<nvkDbConnectedObject> part(a, AcDb::kForWrite);
        AcDbObjectIdArray list;
        part->getExtIdArrayData(1, L"WELD_DATA", list);
        ASSERT_EQ(list.length(), 1);
        // The list now reads weld, unrelated pipe, joined pipe, weld again. The repeated id names
        // a weld that is already erased when its turn comes.
        list.append(other);
        list.append(b);
        list.append(welds[0]);
        part->setExtIdArrayData(1, L"WELD_DATA", list);
    }
    removeWeldsOn({a});
    EXPECT_TRUE(welds[0].isErased()) << "the weld goes";
    EXPECT_FALSE(other.isErased()) << "a pipe the list names stays";
    EXPECT_FALSE(b.isErased()) << "the joined neighbour stays";
    EXPECT_TRUE(weldList(a, 1).empty());
}
