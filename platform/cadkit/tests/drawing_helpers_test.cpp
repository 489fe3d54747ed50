// The CAD library's drawing helpers the wall model stands on: extended-data chains, layers by
// name, polyface meshes from and to a net geometry, the saved UCS with the construction height,
// and the focus switch of a modeless dialog.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "AcDbDatabase.h"
#include "AcDbLayerTableRecord.h"
#include "AcDbLine.h"
#include "AcDbPolyFaceMesh.h"
#include "AcEdUcs.h"
#include "NORVAKVARS.h"
#include "NvkUcs.h"
#include "RESBUFCLASS.h"
#include "SwitchToACAD.h"
#include "nvkDrawingUtil.h"
#include "nvkLayerUtil.h"
#include "tNetGeometry.h"

namespace {

class DrawingHelpersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = std::make_unique<AcDbDatabase>();
        acdbHostApplicationServices()->setWorkingDatabase(db.get());
        db->registerApplication(L"NORVAK_IwEinricht");
    }
    void TearDown() override
    {
        acdbHostApplicationServices()->setWorkingDatabase(nullptr);
        db.reset();
    }
    std::unique_ptr<AcDbDatabase> db;
};

// A triangular prism: three base corners, three top corners, three sides and a top.
tNetGeometry prism()
{
    tNetGeometry g;
    g.prepare(6);
    const AcGePoint3d base[3] = {{0, 0, 0}, {1000, 0, 0}, {0, 1000, 0}};
    for (int k = 0; k < 3; ++k) {
        g.vertices[k + 1] = base[k];
        g.vertices[k + 4] = base[k] + AcGeVector3d(0, 0, 1200);
    }
    g.addFace(1, 3, 6, 4);
    g.addFace(2, 1, 4, 5);
    g.addFace(3, 2, 5, 6);
    g.addFace(4, 6, 5, 4);
    return g;
}

}  // namespace

TEST_F(DrawingHelpersTest, AnExtendedDataChainIsBuiltSearchedAndWrittenToAnEntity)
{
    RESBUFCLASS link;
    link.AddString(1001, L"NORVAK_IwEinricht");
    link.AddString(1005, L"2A");
    link.AddInt(1071, 6);
    EXPECT_EQ(link.count(), 3);
    EXPECT_EQ(link.FindString(1005), L"2A");
    EXPECT_EQ(link.Find(1071)->resval.rlong, 6);
    EXPECT_EQ(link.Find(1000), nullptr);
    EXPECT_EQ(link.FindString(1001, 1), L"") << "there is only one application item";

    RESBUFCLASS copy = link;
    link.Clear();
    EXPECT_TRUE(link.isEmpty());
    EXPECT_EQ(copy.FindString(1005), L"2A") << "a copy owns its own chain";

    const AcDbObjectId line = ObjektEinfuegen(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
    EXPECT_EQ(copy.attachTo(line), Acad::eOk);
    RESBUFCLASS read;
    ASSERT_TRUE(read.readFrom(line, L"NORVAK_IwEinricht"));
    EXPECT_EQ(read.FindString(1005), L"2A");
    EXPECT_FALSE(read.readFrom(line, L"NORVAK_Iwand")) << "no data of another application";
    EXPECT_TRUE(read.isEmpty());

    RESBUFCLASS unregistered;
    unregistered.AddString(1001, L"NOT_REGISTERED");
    EXPECT_NE(unregistered.attachTo(line), Acad::eOk);
    EXPECT_EQ(RESBUFCLASS().attachTo(line), Acad::eInvalidInput) << "an empty chain writes nothing";
}

TEST_F(DrawingHelpersTest, ALayerIsFoundOrMadeWithItsColour)
{
    const struct {
        const char* name;
        const wchar_t* layer;
        int colour;
        bool made;
        int expectedColour;
    } cases[] = {
        {"new layer keeps its colour", L"EG_A1_A_01_VWÄNDE_$OHNE$", 120, true, 120},
        {"existing layer in another case", L"eg_a1_a_01_VWÄNDE_$ohne$", 7, true, 120},
        {"colour out of range gives 7", L"INSTWAND", 300, true, 7},
        {"empty name", L"", 7, false, 0},
        {"invalid name", L"A|B", 7, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const AcDbObjectId id = nvkLayerUtil::getLayerId(c.layer, c.colour);
        EXPECT_EQ(!id.isNull(), c.made);
        if (id.isNull()) continue;
        AcDbLayerTableRecord* record = nullptr;
        ASSERT_EQ(acdbOpenObject(record, id, AcDb::kForRead), Acad::eOk);
        EXPECT_EQ(record->color().colorIndex(), c.expectedColour);
        record->close();
    }
    acdbHostApplicationServices()->setWorkingDatabase(nullptr);
    EXPECT_TRUE(nvkLayerUtil::getLayerId(L"X").isNull()) << "no drawing, no layer";
}

TEST_F(DrawingHelpersTest, LayersOfAMaskAreSwitchedOnAndOff)
{
    nvkLayerUtil::getLayerId(L"EG_BAD_S_01_BEFEST_$OHNE$");
    nvkLayerUtil::getLayerId(L"EG_BAD_S_02_BEFEST_$OHNE$");
    nvkLayerUtil::getLayerId(L"EG_BAD_A_01_VWÄNDE_$OHNE$");
    const wchar_t* mask = L"*_*_s_*_BEFEST_*";
    const struct {
        const char* name;
        bool on;
        int changed;
        bool visible;
    } steps[] = {
        {"all on already", true, 0, true},
        {"switched off", false, 2, false},
        {"off again changes nothing", false, 0, false},
        {"switched on", true, 2, true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        EXPECT_EQ(nvkLayerUtil::ensureLayerVisibility(mask, step.on), step.changed);
        EXPECT_EQ(nvkLayerUtil::isLayerVisible(mask), step.visible);
        EXPECT_TRUE(nvkLayerUtil::isLayerVisible(L"*VWÄNDE*")) << "other layers stay";
    }
    EXPECT_TRUE(nvkLayerUtil::isLayerVisible(L"NOTHING_*")) << "no layer of the mask counts as visible";
}

TEST_F(DrawingHelpersTest, AMeshIsWrittenAndReadBackWithItsNumbering)
{
    const tNetGeometry written = prism();
    const AcDbObjectId id = makePNet(written, L"INSTWAND", 256);
    ASSERT_FALSE(id.isNull());
    tNetGeometry read;
    ASSERT_TRUE(getPNet(id, read));
    EXPECT_EQ(read.vertexCount, 6);
    EXPECT_EQ(read.faceCount, 4);
    for (int k = 1; k <= 6; ++k) EXPECT_TRUE(read.vertices[k].isEqualTo(written.vertices[k])) << k;
    EXPECT_EQ(read.faces, written.faces) << "the top triangle keeps its repeated corner";
    AcDbEntity* mesh = nullptr;
    ASSERT_EQ(acdbOpenObject(mesh, id, AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(std::wstring(mesh->layer()), L"INSTWAND");
    mesh->close();

    const struct {
        const char* name;
        void (*spoil)(tNetGeometry&);
    } faults[] = {
        {"face naming vertex 7", [](tNetGeometry& g) { g.faces[0][2] = 7; }},
        {"face with corner 0", [](tNetGeometry& g) { g.faces[1][0] = 0; }},
        {"vertex not finite", [](tNetGeometry& g) { g.vertices[2].x = std::numeric_limits<double>::quiet_NaN(); }},
        {"counts disagree", [](tNetGeometry& g) { g.faceCount = 5; }},
        {"no faces", [](tNetGeometry& g) { g.faces.clear(); g.faceCount = 0; }},
    };
    for (const auto& f : faults) {
        SCOPED_TRACE(f.name);
        tNetGeometry g = prism();
        f.spoil(g);
        EXPECT_NE(g.fault(), nullptr);
        EXPECT_TRUE(makePNet(g, L"INSTWAND").isNull());
    }
    const AcDbObjectId line = ObjektEinfuegen(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
    EXPECT_FALSE(getPNet(line, read)) << "a line is no mesh";
    EXPECT_EQ(read.vertexCount, 0);
}

TEST_F(DrawingHelpersTest, TheSavedUcsComesBackAndTheConstructionHeightLiftsItsOrigin)
{
    AcGeMatrix3d turned;
    turned.setCoordSystem(AcGePoint3d(100, 200, 300), AcGeVector3d(0, 1, 0), AcGeVector3d(-1, 0, 0),
                          AcGeVector3d(0, 0, 1));
    ASSERT_EQ(acedSetCurrentUCS(turned), Acad::eOk);
    {
        NvkUcs saved;
        ASSERT_TRUE(saved.save());
        GetNorvakVarsPtr()->set(L"KONSTRUKTIONSHOEHE", 0.0, 0);
        ASSERT_TRUE(setUCSKonstruktionsHoehe());
        AcGeMatrix3d now;
        acedGetCurrentUCS(now);
        AcGePoint3d origin;
        AcGeVector3d x, y, z;
        now.getCoordSystem(origin, x, y, z);
        EXPECT_TRUE(origin.isEqualTo(AcGePoint3d(100, 200, 0)));
        EXPECT_TRUE(x.isEqualTo(AcGeVector3d(0, 1, 0))) << "the axes stay";
    }
    AcGeMatrix3d after;
    acedGetCurrentUCS(after);
    EXPECT_TRUE(after.isEqualTo(turned)) << "the scope put the saved UCS back";
    NvkUcs unsaved;
    EXPECT_FALSE(unsaved.restore());
}

TEST_F(DrawingHelpersTest, SwitchesToTheDrawingAndBackBalance)
{
    const int before = nvkAcadSwitchBalance();
    EXPECT_FALSE(SwitchToACAD(nullptr, true));
    EXPECT_FALSE(SwitchFromACAD(nullptr, false));
    EXPECT_EQ(nvkAcadSwitchBalance(), before);
}
