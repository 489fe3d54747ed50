// The assembly plans: viewport data, zoom, layouts from the template and their reuse, item
// numbers, dimension chains and their rules, the height mark, profile labels and the renumbering
// that leaves other modules' labels alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <tuple>

#include "AcDbAlignedDimension.h"
#include "AcGePlane.h"
#include "AcDbExtents.h"
#include "AcDbLayout.h"
#include "AcDbLayoutManager.h"
#include "AcDbLine.h"
#include "AcDbObjectPointer.h"
#include "AcDbViewport.h"
#include "AcRxClass.h"
#include "AcApDocManager.h"
#include "AcEdSelectionSet.h"
#include "AcEdUcs.h"
#include "AssemblyCommands.h"
#include "CSaegeliste.h"
#include "HostInput.h"
#include "HostLog.h"
#include "SawListThemes.h"
#include "CIwKonsProfil.h"
#include "FramePlannerBoxes.h"
#include "DialogAutomation.h"
#include "EraseEntity.h"
#include "FrameConstruction.h"
#include "MontageLayouts.h"
#include "MontageTemplate.h"
#include "NvkAppDbx.h"
#include "NvkPosNr.h"
#include "ProfileLabels.h"
#include "ProfileNumbering.h"
#include "RESBUFCLASS.h"
#include "WallDimensions.h"
#include "acedSSGet.h"
#include "nvkDbLabel.h"
#include "nvkLabelManager.h"
#include "vwkons_test_support.h"
// The window stand-in's macros after the host's headers, which use some of their names.
#include "DialogTemplate.h"

namespace fs = std::filesystem;

namespace {

AcDbObjectIdArray allOfType(const wchar_t* type)
{
    RESBUFCLASS filter;
    filter.AddString(0, type);
    AcDbObjectIdArray ids;
    acedSSGet(L"_X", nullptr, nullptr, filter.chain(), ids);
    return ids;
}

std::vector<std::wstring> dimensionTexts(AcDbObjectId owner = AcDbObjectId::kNull)
{
    std::vector<std::wstring> texts;
    for (const AcDbObjectId& id : allOfType(L"DIMENSION")) {
        AcDbObjectPointer<AcDbAlignedDimension> dimension(id, AcDb::kForRead);
        if (dimension.openStatus() != Acad::eOk) continue;
        if (owner.isNull() || dimension->ownerId() == owner) texts.push_back(dimension->shownText());
    }
    return texts;
}

}  // namespace

class AssemblyTest : public VwKonsTest {
protected:
    void SetUp() override
    {
        VwKonsTest::SetUp();
        m_root = fs::path(m_home) / "data";
        fs::create_directories(m_root);
        // The installation's data beside a support folder of our own with the template.
        const fs::path installation = NORVAK_SOURCE_DATA;
        for (const auto& entry : fs::directory_iterator(installation)) {
            if (entry.path().filename() == "Washplan18") continue;
            fs::create_symlink(entry.path(), m_root / entry.path().filename());
        }
        fs::create_directories(m_root / "Washplan18");
        for (const auto& entry : fs::directory_iterator(installation / "Washplan18"))
            fs::create_symlink(entry.path(), m_root / "Washplan18" / entry.path().filename());
        NvkAppDbx::setDataRoot(m_root.wstring());
        std::wstring error;
        ASSERT_TRUE(writeMontageTemplate(m_root / "Washplan18", error)) << std::string(error.begin(), error.end());
        nvkDialogs::clearActions();
        // The numbering locks the drawing's document, as a command does.
        acDocManager->setCurrentDatabase(db());
        acedSSSetFirst(nullptr, nullptr);  // no selection left from before
    }
    void TearDown() override
    {
        acDocManager->reset();
        nvkDialogs::clearActions();
        NvkAppDbx::setDataRoot(L"");
        VwKonsTest::TearDown();
    }
    // A viewport on a layout of its own, with viewport data.
    AcDbObjectId viewportWithData(const std::wstring& data)
    {
        AcDbObjectId layoutId, sheet;
        const std::wstring name = L"Blatt" + std::to_wstring(++m_sheets);
        EXPECT_EQ(acdbLayoutManager()->createLayout(name.c_str(), layoutId, sheet), Acad::eOk);
        AcDbObjectId id;
        {
            AcDbObjectPointer<AcDbBlockTableRecord> space(sheet, AcDb::kForWrite);
            EXPECT_EQ(space.openStatus(), Acad::eOk);
            auto* made = new AcDbViewport();
            AcDbObjectPointer<AcDbViewport> viewport;
            viewport.acquire(made);
            if (space) space->appendAcDbEntity(id, viewport.object());
        }
        if (!data.empty()) {
            GetNorvakVarsPtr()->make(kViewportIwProps, std::wstring(), 4, id);
            GetNorvakVarsPtr()->set(kViewportIwProps, data, 4, id);
        }
        return id;
    }
    AcDbObjectId profileBlock()
    {
        AcDbObjectPointer<AcDbBlockTable> table(db()->blockTableId(), AcDb::kForWrite);
        AcDbObjectId id;
        if (table->getAt(L"PROFIL", id) != Acad::eOk || id.isNull()) {
            auto* madeBlock = new AcDbBlockTableRecord();
            AcDbObjectPointer<AcDbBlockTableRecord> block;
            block.acquire(madeBlock);
            block->setName(L"PROFIL");
            table->add(id, block.object());
            auto* madeLine = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
            AcDbObjectPointer<AcDbLine> line;
            line.acquire(madeLine);
            block->appendAcDbEntity(line.object());
        }
        return id;
    }
    AcDbObjectId profile(double length, const AcGePoint3d& at = AcGePoint3d::kOrigin, const std::wstring& layer = L"")
    {
        auto* reference = new AcDbBlockReference(at, profileBlock());
        reference->setScaleFactors(AcGeScale3d(length, 1, 1));
        if (!layer.empty()) {
            nvkLayerUtil::getLayerId(layer.c_str());
            reference->setLayer(layer.c_str());
        }
        return ObjektEinfuegen(reference);
    }
    // One run of the assembly plans over all walls, each wall's layout chosen as the first
    // template; the dialog answers left over are cleared.
    static void layoutRun(int walls)
    {
        for (int wall = 0; wall < walls; ++wall) {
            nvkDialogs::queueAction(L"nvkDlgStringSelect select 1001 1");
            nvkDialogs::queueAction(L"nvkDlgStringSelect click IDOK");
        }
        HostInput::instance().push(L"ALL");
        HostInput::instance().push(L"");
        cmdIWLayout();
        nvkDialogs::clearActions();
    }
    // In the edition with labels in the layouts: a drawn wall 1800 long, opened, and the layer of
    // its rails.
    std::unique_ptr<CInstwand> wallForLabels(std::wstring& railLayer)
    {
        setHmVersion(5);
        resetHmVersion5Cache();
        const AcDbObjectId wallId = preWall(AcGePoint3d(0, 0, 0), AcGePoint3d(1800, 0, 0), 200, 1200);
        std::unique_ptr<CInstwand> wall(openInstwand(wallId, 1));
        if (wall) railLayer = wall->composeLayerName(L"S", L"BEFEST", false);
        return wall;
    }
    fs::path m_root;
    int m_sheets = 0;
};

TEST_F(AssemblyTest, ViewportDataGiveTheViewAndTheFlags)
{
    struct Case {
        const char* name;
        std::wstring data;
        AcGeVector3d direction;
        bool itemNumbers, dimensions;
    } cases[] = {
        {"not a view keyword: front", L"XYZ|1|1|", {0, -1, 0}, true, true},
        {"from above", L"TOP|0|1|", {0, 0, 1}, false, true},
        {"south-west, normalised", L"SW|1|0|", AcGeVector3d(-1, -1, 1).normal(), true, false},
        {"a flag above 1 counts as yes", L"BACK|2|0|", {0, 1, 0}, true, false},
        {"no data: direction kept", L"", {7, 7, 7}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AcDbObjectId viewport = viewportWithData(c.data);
        AcGeVector3d direction(7, 7, 7);
        bool numbers = true, dimensions = true;
        readViewportIwProps(viewport, direction, numbers, dimensions);
        EXPECT_TRUE(direction.isEqualTo(c.direction));
        EXPECT_EQ(numbers, c.itemNumbers);
        EXPECT_EQ(dimensions, c.dimensions);
    }
}

TEST_F(AssemblyTest, ZoomFitsTheExtentsIntoTheViewport)
{
    struct Case {
        const char* name;
        AcGePoint3d high;
        double viewHeight;
    } cases[] = {
        {"wide: the height follows from the width", {1000, 500, 0}, 1000},
        {"tall: the height itself", {500, 1000, 0}, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AcDbViewport viewport;
        viewport.setWidth(100);
        viewport.setHeight(100);
        AcDbExtents extents;
        extents.addPoint(AcGePoint3d::kOrigin);
        extents.addPoint(c.high);
        zoomViewportToExtents(&viewport, extents);
        EXPECT_NEAR(viewport.viewHeight(), c.viewHeight, 1e-9);
        EXPECT_NEAR(viewport.viewCenter().x, c.high.x / 2, 1e-9);
    }
}

TEST_F(AssemblyTest, TheWallFrameTurnsViewsWithTheWall)
{
    const AcGeVector3d w(0, 1, 0);  // the wall's face looks north
    EXPECT_TRUE(wallFrameToWorld(viewKeywordDirection(L"FRONT"), w).isEqualTo(w));
    EXPECT_TRUE(wallFrameToWorld(viewKeywordDirection(L"BACK"), w).isEqualTo(-w));
    EXPECT_TRUE(wallFrameToWorld(viewKeywordDirection(L"TOP"), w).isEqualTo(AcGeVector3d::kZAxis));
    EXPECT_TRUE(wallFrameToWorld(viewKeywordDirection(L"RIGHT"), w).isEqualTo(AcGeVector3d(-1, 0, 0)));
}

TEST_F(AssemblyTest, ALayoutIsImportedOnceAndReusedByName)
{
    nvkDialogs::queueAction(L"nvkDlgStringSelect select 1001 1");
    nvkDialogs::queueAction(L"nvkDlgStringSelect click IDOK");
    const HINSTANCE resources = AfxGetResourceHandle();
    const AcDbObjectId first = getMontageLayout(L"Installationswand X", true);
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(AfxGetResourceHandle(), resources) << "the caller's resources are current again";
    AcDbObjectPointer<AcDbLayout> layout(first, AcDb::kForRead);
    ASSERT_EQ(layout.openStatus(), Acad::eOk);
    const AcDbObjectIdArray viewports = layout->getViewportArray();
    layout.close();
    ASSERT_EQ(viewports.length(), 4);  // the sheet's own, then the three wall viewports
    std::vector<std::wstring> data;
    for (int i = 1; i < viewports.length(); ++i) data.push_back(GetNorvakVarsPtr()->getString(kViewportIwProps, L"", 4, viewports[i]));
    EXPECT_EQ(data, (std::vector<std::wstring>{L"FRONT|1|1|", L"TOP|0|1|", L"SW|0|0|"}));
    const int layouts = acdbLayoutManager()->countLayouts();
    EXPECT_EQ(getMontageLayout(L"Installationswand X", true), first);
    EXPECT_EQ(acdbLayoutManager()->countLayouts(), layouts);
    EXPECT_EQ(nvkDialogs::pendingActions(), 0u);
}

TEST_F(AssemblyTest, ACancelledTemplateChoiceMakesNoLayout)
{
    nvkDialogs::queueAction(L"nvkDlgStringSelect click IDCANCEL");
    EXPECT_TRUE(getMontageLayout(L"Installationswand Y", true).isNull());
    EXPECT_TRUE(getMontageLayout(L"Installationswand Y", false).isNull());
}

TEST_F(AssemblyTest, EqualLengthsShareANumber)
{
    setHmVersion(5);
    resetHmVersion5Cache();
    std::vector<AcDbObjectId> profiles;
    // The last one is mirrored (scaled by minus its length): it has the number of its length.
    for (double length : {1200.0, 800.0, 1200.0, 600.0, 800.0, 600.0000001, -800.0}) profiles.push_back(profile(length));
    ASSERT_EQ(renumberProfiles(), 1);
    std::vector<int> numbers;
    for (const AcDbObjectId& id : profiles) numbers.push_back(itemNumberOf(id));
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 1, 3, 2, 4, 2}));
    EXPECT_TRUE(allOfType(L"NvkPosNr").isEmpty());  // the edition labels in the layouts instead
}

// The host's MOVE, ROTATE and MIRROR set a rail's scale again from the transform, its last digit
// or two changed: the rail keeps the number of its length, as the rails it was drawn beside.
TEST_F(AssemblyTest, ARailTheHostMovedTurnedOrMirroredKeepsTheNumberOfItsLength)
{
    setHmVersion(5);
    resetHmVersion5Cache();
    const double deg = 3.14159265358979323846 / 180.0;
    const struct {
        const char* name;
        AcGeMatrix3d by;
    } cases[] = {
        {"moved far", AcGeMatrix3d::translation(AcGeVector3d(123456.5, -65432.25, 0))},
        {"turned 37 degrees", AcGeMatrix3d::rotation(37 * deg, AcGeVector3d::kZAxis, AcGePoint3d(300, -200, 0))},
        {"turned 200 degrees", AcGeMatrix3d::rotation(200 * deg, AcGeVector3d::kZAxis, AcGePoint3d(0, 0, 0))},
        {"mirrored about a slanted upright plane",
         AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d(3000, 1000, 0), AcGeVector3d(2, 1, 0).normal()))},
    };
    const std::vector<double> lengths = {1447.3, 1120.0, 853.25, 1519.6, 297.1};
    std::vector<AcDbObjectId> drawn, moved;
    for (double length : lengths) drawn.push_back(profile(length));
    bool changed = false;
    for (const auto& c : cases) {
        for (double length : lengths) {
            const AcDbObjectId id = profile(length);
            AcDbObjectPointer<AcDbBlockReference> reference(id, AcDb::kForWrite);
            ASSERT_EQ(reference.openStatus(), Acad::eOk);
            ASSERT_EQ(reference->transformBy(c.by), Acad::eOk);
            changed = changed || std::fabs(reference->scaleFactors().sx) != length;
            moved.push_back(id);
        }
    }
    ASSERT_TRUE(changed) << "some scale carries the transform's last digits";
    ASSERT_EQ(renumberProfiles(), 1);
    for (std::size_t i = 0; i < moved.size(); ++i) {
        SCOPED_TRACE(std::string(cases[i / lengths.size()].name) + ", " + std::to_string(lengths[i % lengths.size()]));
        EXPECT_EQ(itemNumberOf(moved[i]), itemNumberOf(drawn[i % lengths.size()]));
    }
    EXPECT_EQ(itemNumberOf(drawn.back()), static_cast<int>(lengths.size())) << "one number per length";
}

TEST_F(AssemblyTest, NumbersGetModelSpaceLabelsWithoutTheEdition)
{
    const AcDbObjectId id = profile(1200.0, AcGePoint3d(100, 0, 0));
    ASSERT_EQ(renumberProfiles(), 1);
    const AcDbObjectIdArray labels = allOfType(L"NvkPosNr");
    ASSERT_EQ(labels.length(), 1);
    AcDbObjectPointer<NvkPosNr> label(labels[0], AcDb::kForRead);
    ASSERT_EQ(label.openStatus(), Acad::eOk);
    EXPECT_EQ(label->text(), L"01");
    EXPECT_TRUE(label->aimPoint().isEqualTo(AcGePoint3d(700, 0, 0)));  // the middle of the rail
    label.close();
    RESBUFCLASS circle;
    ASSERT_TRUE(circle.readFrom(id, kPosKreisApp));
    EXPECT_EQ(circle.FindString(1005), handleTextOf(labels[0]));
    ASSERT_EQ(renumberProfiles(), 1);  // renumbering replaces the label
    EXPECT_EQ(allOfType(L"NvkPosNr").length(), 1);
}

// A profile whose stored scale is longer than any rail (damaged data; the drawing refuses a scale
// that is no number) is numbered by its length like the others, and its label stands at the
// profile's insertion point, where the planner finds it, not far out of the drawing.
TEST_F(AssemblyTest, AProfileLongerThanAnyRailGetsItsLabelAtItsPlace)
{
    const struct {
        double length;
        int number;
        AcGePoint3d aim;
    } cases[] = {{1200, 1, {700, 0, 0}}, {1e300, 2, {100, 0, 0}}, {-1e300, 2, {100, 0, 0}},
                 {2e9, 3, {100, 0, 0}}, {800, 4, {500, 0, 0}}};
    std::vector<AcDbObjectId> profiles;
    for (const auto& c : cases) profiles.push_back(profile(c.length, AcGePoint3d(100, 0, 0)));
    ASSERT_EQ(renumberProfiles(), 1);
    for (std::size_t i = 0; i < profiles.size(); ++i) {
        SCOPED_TRACE(cases[i].length);
        EXPECT_EQ(itemNumberOf(profiles[i]), cases[i].number);
        RESBUFCLASS circle;
        ASSERT_TRUE(circle.readFrom(profiles[i], kPosKreisApp));
        AcDbObjectId labelId;
        ASSERT_EQ(db()->getAcDbObjectId(labelId, false, AcDbHandle(circle.FindString(1005).c_str())), Acad::eOk);
        AcDbObjectPointer<NvkPosNr> label(labelId, AcDb::kForRead);
        ASSERT_EQ(label.openStatus(), Acad::eOk);
        EXPECT_TRUE(label->aimPoint().isEqualTo(cases[i].aim));
        EXPECT_TRUE(label->position().isEqualTo(cases[i].aim));
    }
}

// A frame built again erases its profiles (their records naming the labels go with them) and
// inserts new ones: the next renumbering leaves one label per profile, not the old beside the new.
TEST_F(AssemblyTest, RenumberingAfterTheFrameWasBuiltAgainLeavesOneLabelPerProfile)
{
    AcDbObjectId wall = preWall(AcGePoint3d(0, 0, 0), AcGePoint3d(1800, 0, 0), 200, 1200);
    FramePlannerBoxes boxes;
    updateKonstruktionForId(wall, &boxes);
    auto profiles = [] {
        RESBUFCLASS filter;
        filter.AddString(0, L"INSERT");
        filter.AddString(2, L"PROFIL,_PROFIL");
        AcDbObjectIdArray ids;
        acedSSGet(L"_X", nullptr, nullptr, filter.chain(), ids);
        return ids;
    };
    const int count = profiles().length();
    ASSERT_GT(count, 0);
    ASSERT_EQ(renumberProfiles(), 1);
    EXPECT_EQ(allOfType(L"NvkPosNr").length(), count);
    updateKonstruktionForId(wall, &boxes);
    ASSERT_EQ(profiles().length(), count);
    ASSERT_EQ(renumberProfiles(), 1);
    EXPECT_EQ(allOfType(L"NvkPosNr").length(), count);
    // A label whose profile is gone without the frame being built again goes as well.
    eraseEntity(profiles()[0]);
    ASSERT_EQ(renumberProfiles(), 1);
    EXPECT_EQ(allOfType(L"NvkPosNr").length(), count - 1);
}

TEST_F(AssemblyTest, TheNumberTextFollowsTheSettings)
{
    const std::wstring longPrefix(300, L'P');
    const std::wstring longText = longPrefix + L"07/1";
    struct Case {
        const char* name;
        int digits;
        const wchar_t* prefix;
        const wchar_t* postfix;
        int number;
        const wchar_t* text;
    } cases[] = {
        {"three digits with prefix and postfix", 3, L"A-", L"/1", 12, L"A-012/1"},
        {"as many digits as needed", 0, L"", L"", 7, L"7"},
        {"two digits", 2, L"P", L"", 7, L"P07"},
        {"a prefix longer than any fixed buffer", 2, longPrefix.c_str(), L"/1", 7, longText.c_str()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NORVAKVARS* vars = GetNorvakVarsPtr();
        vars->set(L"DIGITS_POSNR", c.digits, 2);
        vars->set(L"POSNR_PREFIX", std::wstring(c.prefix), 2);
        vars->set(L"POSNR_POSTFIX", std::wstring(c.postfix), 2);
        EXPECT_EQ(formatItemNumber(c.number), c.text);
    }
}

// The item numbers' colour as stored: one beyond a colour index (a damaged drawing) would be cut
// to 16 bits and give another colour or none; it keeps the default colour and is named.
TEST_F(AssemblyTest, AStoredLabelColourOutOfRangeKeepsTheDefaultAndIsNamed)
{
    std::wstring layer;
    std::unique_ptr<CInstwand> wall = wallForLabels(layer);
    ASSERT_TRUE(wall);
    profile(600, AcGePoint3d(600, -100, 0), layer);
    const struct {
        int stored;
        int colour;
        bool named;
    } cases[] = {{5, 5, false}, {0, 0, false}, {256, 256, false}, {70000, 1, true}, {65537, 1, true}, {-3, 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        GetNorvakVarsPtr()->set(L"POS_FARBE_NR", c.stored, 2);
        HostLog::instance().clear();
        for (const AcDbObjectId& id : allOfType(L"NvkPosNr")) eraseEntity(id);
        createPosNrLabel(AcGePoint3d(0, 0, 0), AcGePoint3d(100, 100, 0), L"01", AcDbObjectId::kNull, layer);
        const AcDbObjectIdArray numbers = allOfType(L"NvkPosNr");
        ASSERT_EQ(numbers.length(), 1);
        EXPECT_EQ(AcDbObjectPointer<AcDbEntity>(numbers[0], AcDb::kForRead)->colorIndex(), c.colour) << "model space";
        GetNorvakVarsPtr()->set(L"POS_FARBE_NR", c.stored, 2);
        ASSERT_EQ(renumberProfiles(), 1);
        for (const AcDbObjectId& id : allOfType(L"NvkDbLabel")) eraseEntity(id);
        labelProfilesInViewport(AcDbObjectId::kNull, wall.get());
        const AcDbObjectIdArray labels = allOfType(L"NvkDbLabel");
        ASSERT_EQ(labels.length(), 1);
        EXPECT_EQ(AcDbObjectPointer<AcDbEntity>(labels[0], AcDb::kForRead)->colorIndex(), c.colour) << "layout";
        const bool named = HostLog::instance().text().find(std::to_string(c.stored)) != std::string::npos;
        EXPECT_EQ(named, c.named) << HostLog::instance().text();
        EXPECT_EQ(GetNorvakVarsPtr()->getInt(L"POS_FARBE_NR", 1, 2), c.stored) << "the stored value is kept";
    }
}

// The leader and frame colours of an item-number label are read the same way as its own colour.
TEST_F(AssemblyTest, StoredLeaderAndFrameColoursOutOfRangeKeepTheirDefaultsAndAreNamed)
{
    const struct {
        int leader, frame;
        int leaderShown, frameShown;
    } cases[] = {{5, 30, 5, 30}, {256, 0, 256, 0}, {70000, -3, 7, 253}, {65537, 70000, 7, 253}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.leader) + "/" + std::to_string(c.frame));
        GetNorvakVarsPtr()->set(L"FARBE_POSLINIE", c.leader, 2);
        GetNorvakVarsPtr()->set(L"FARBE_POSRAHMEN", c.frame, 2);
        HostLog::instance().clear();
        for (const AcDbObjectId& id : allOfType(L"NvkPosNr")) eraseEntity(id);
        createPosNrLabel(AcGePoint3d(0, 0, 0), AcGePoint3d(100, 100, 0), L"01", AcDbObjectId::kNull, L"0");
        const AcDbObjectIdArray numbers = allOfType(L"NvkPosNr");
        ASSERT_EQ(numbers.length(), 1);
        AcDbObjectPointer<NvkPosNr> label(numbers[0], AcDb::kForRead);
        ASSERT_EQ(label.openStatus(), Acad::eOk);
        EXPECT_EQ(label->leaderColor(), c.leaderShown);
        EXPECT_EQ(label->frameColor(), c.frameShown);
        const std::string log = HostLog::instance().text();
        if (c.leader != c.leaderShown) EXPECT_NE(log.find("(" + std::to_string(c.leader) + ")"), std::string::npos) << log;
        if (c.frame != c.frameShown) EXPECT_NE(log.find("(" + std::to_string(c.frame) + ")"), std::string::npos) << log;
        if (c.leader == c.leaderShown && c.frame == c.frameShown)
            EXPECT_EQ(log.find("gespeicherte Farbe"), std::string::npos) << log;
        EXPECT_EQ(GetNorvakVarsPtr()->getInt(L"FARBE_POSLINIE", 7, 2), c.leader) << "the stored value is kept";
    }
}

// Only the labels that show a number go: a height mark shows none and stays where its plan put it.
TEST_F(AssemblyTest, RenumberingErasesOnlyTheLabelsThatShowNumbers)
{
    const AcDbObjectId rail = profile(1000.0);
    nvkEntPropsContainer properties;
    const AcDbObjectId pipeLabel = nvkLabelManager::createLabel(L"PIPE_LABEL", 11, AcDbObjectId::kNull, rail, {},
                                                                {}, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, {},
                                                                AcDbObjectId::kNull, properties, -1);
    const AcDbObjectId profileLabel =
        nvkLabelManager::createLabel(kProfileLabelKind, 11, AcDbObjectId::kNull, rail, {}, {}, AcGeVector3d::kXAxis,
                                     AcGeVector3d::kYAxis, {}, AcDbObjectId::kNull, properties, -1);
    const AcDbObjectId heightMark =
        nvkLabelManager::createLabel(kHeightMarkKind, 11, AcDbObjectId::kNull, rail, {}, {}, AcGeVector3d::kXAxis,
                                     AcGeVector3d::kYAxis, {}, AcDbObjectId::kNull, properties, -1);
    ASSERT_EQ(renumberProfiles(), 1);
    EXPECT_FALSE(pipeLabel.isErased());
    EXPECT_TRUE(profileLabel.isErased());
    EXPECT_FALSE(heightMark.isErased());
}

TEST_F(AssemblyTest, TheFrontChainRunsFromOutsideToOutsideWithItsOverallDimension)
{
    CVorwand wall;
    plain(wall, 1200, 200, 1200);
    CVwKonstruktion k;
    k.wall = &wall;
    k.vorwand = &wall;
    auto vertical = [](double x) {
        auto* p = new CIwKonsProfil();
        p->init(AcGePoint3d(x, 0, 0), AcGePoint3d(x, 0, 1000), AcGeVector3d::kXAxis, 0);
        return p;
    };
    k.frontStartVertical = vertical(0);
    k.frontVerticals.push_back(vertical(580));
    k.frontEndVertical = vertical(1160);
    DimChainList chains;
    k.collectHorizontalDimChains(AcGeVector3d(0, -1, 0), chains);
    ASSERT_EQ(chains.size(), 2u);
    std::vector<double> xs;
    for (const AcGePoint3d& p : chains[0]) xs.push_back(p.x);
    EXPECT_EQ(xs, (std::vector<double>{0, 20, 600, 1180, 1200}));
    EXPECT_EQ(chains[1].front().distanceTo(chains[1].back()), 1200);
    for (const DimChain& chain : chains)
        for (const AcGePoint3d& p : chain) EXPECT_EQ(p.z, 0.0);
    DimChainList none;
    k.collectHorizontalDimChains(AcGeVector3d(1, 0, 0), none);  // from beyond the wall's end
    EXPECT_TRUE(none.empty());
}

TEST_F(AssemblyTest, ChainStationsKeepTheirDeadBands)
{
    struct Case {
        const char* name;
        DimChain points;
        int axis;
        double tolerance;
        std::vector<double> expected;
    } cases[] = {
        {"0.8 mm in the wrong order stay", {{0, 0, 0}, {100, 0, 0}, {99.2, 0, 0}, {300, 0, 0}}, 0, 0, {0, 100, 99.2, 300}},
        {"more than 1 mm apart are ordered", {{0, 0, 0}, {100, 0, 0}, {98, 0, 0}}, 0, 0, {0, 98, 100}},
        {"equal stations collapse", {{0, 0, 0}, {50, 0, 0}, {50, 0, 0}}, 0, 0, {0, 50}},
        {"heights 10 mm apart are one", {{0, 0, 0}, {0, 0, 1200}, {0, 0, 1208}, {0, 0, 2000}}, 2, 10.0, {0, 1208, 2000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DimChainRule rule;
        rule.planeNormal = c.axis == 0 ? AcGeVector3d::kYAxis : AcGeVector3d::kXAxis;
        rule.sortAxis = c.axis;
        rule.stationTolerance = c.tolerance;
        DimChainList chains;
        finishDimChain(c.points, rule, AcGeMatrix3d(), chains);
        ASSERT_EQ(chains.size(), 1u);
        std::vector<double> got;
        for (const AcGePoint3d& p : chains[0]) got.push_back(c.axis == 0 ? p.x : p.z);
        EXPECT_EQ(got, c.expected);
    }
}

TEST_F(AssemblyTest, TheHeightMarkStandsAMetreAboveTheFinishedFloor)
{
    nvkGeschossManager* storeys = nvkGeschossManager::instance();
    storeys->clear();
    nvkGeschossRecord storey;
    storey.name = L"EG";
    storey.levels[0] = 0;
    storey.levels[1] = 50;
    storey.levels[2] = 2600;
    storey.levels[3] = 2750;
    storeys->addGeschoss(storey);
    storeys->setCurGeschoss(0);
    const AcDbObjectId wall = preWall(AcGePoint3d(0, 0, 0), AcGePoint3d(1800, 0, 0), 200, 1200);
    ArxViewState view = arxCurrentView();
    const ArxViewState before = view;
    view.direction = AcGeVector3d(0, -1, 0);  // looking at the wall's room side
    arxSetCurrentView(view);
    dimensionWall(AcDbObjectId::kNull, wall);
    arxSetCurrentView(before);
    const std::vector<std::wstring> texts = dimensionTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), L"1050"), texts.end());
    bool marked = false;
    for (const AcDbObjectId& id : allOfType(L"NvkDbLabel")) {
        AcDbObjectPointer<nvkDbLabel> label(id, AcDb::kForRead);
        if (label.openStatus() != Acad::eOk) continue;
        marked = marked || (label->labelClass() == kHeightMarkKind && label->getVar(L"MI_OKFB") == L"+ 1.00 m FFB");
    }
    EXPECT_TRUE(marked);
}

TEST_F(AssemblyTest, LabelsOfProfilesAtOnePlaceArePushedApartAndANumberlessOneGetsNone)
{
    std::wstring layer;
    std::unique_ptr<CInstwand> wall = wallForLabels(layer);
    ASSERT_TRUE(wall);
    // Two rails at one place.
    profile(600, AcGePoint3d(600, -100, 0), layer);
    profile(600, AcGePoint3d(600, -100, 0), layer);
    ASSERT_EQ(renumberProfiles(), 1);
    const AcDbObjectId unnumbered = profile(400, AcGePoint3d(100, -100, 0), layer);
    labelProfilesInViewport(AcDbObjectId::kNull, wall.get());
    std::vector<AcGePoint3d> positions;
    for (const AcDbObjectId& id : allOfType(L"NvkDbLabel")) {
        AcDbObjectPointer<nvkDbLabel> label(id, AcDb::kForRead);
        ASSERT_EQ(label.openStatus(), Acad::eOk);
        EXPECT_NE(label->labelledObjectId(), unnumbered);
        EXPECT_EQ(label->getVar(L"POSNR"), L"01");
        positions.push_back(label->position());
    }
    ASSERT_EQ(positions.size(), 2u);
    AcGeVector3d apart = positions[1] - positions[0];
    apart.z = 0;  // measured across the view from above
    EXPECT_GE(apart.length(), kLabelSpacing);
}

// Numbers are stored as 32-bit values, one per distinct rail length of the whole drawing: a
// large project can pass 32,767 lengths. A layout label shows the number the profile carries,
// as the saw lists read it, also past 16 bits.
TEST_F(AssemblyTest, ALayoutLabelShowsTheStoredNumberPastSixteenBits)
{
    std::wstring layer;
    std::unique_ptr<CInstwand> wall = wallForLabels(layer);
    ASSERT_TRUE(wall);
    const std::vector<int> numbers = {1, 32767, 32768, 65535, 65536, 100000, 2147483647};
    std::map<AcDbObjectId, int> numberOf;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const AcDbObjectId rail = profile(100, AcGePoint3d(1000.0 * static_cast<double>(i), -100, 0), layer);
        RESBUFCLASS data;
        data.AddString(1001, L"NORVAK_POSNR");
        data.AddInt(1071, 1);
        data.AddInt(1071, numbers[i]);
        AcDbObjectPointer<AcDbEntity> entity(rail, AcDb::kForWrite);
        ASSERT_EQ(entity.openStatus(), Acad::eOk);
        data.attachTo(entity.object());
        numberOf[rail] = numbers[i];
    }
    for (const auto& [rail, number] : numberOf) {
        SCOPED_TRACE(number);
        EXPECT_EQ(itemNumberOf(rail), number);
    }
    labelProfilesInViewport(AcDbObjectId::kNull, wall.get());
    std::size_t labelled = 0;
    for (const AcDbObjectId& id : allOfType(L"NvkDbLabel")) {
        AcDbObjectPointer<nvkDbLabel> label(id, AcDb::kForRead);
        ASSERT_EQ(label.openStatus(), Acad::eOk);
        const auto rail = numberOf.find(label->labelledObjectId());
        ASSERT_NE(rail, numberOf.end());
        SCOPED_TRACE(rail->second);
        EXPECT_EQ(label->getVar(L"POSNR"), formatItemNumber(rail->second));
        ++labelled;
    }
    EXPECT_EQ(labelled, numbers.size()) << "every numbered profile gets its label";
}

// Profiles whose centres lie on the line through the wall's reference point along the view:
// moving a label away from the reference point would only move it along the view, so it moves
// across the view instead, and the placing ends.
TEST_F(AssemblyTest, LabelsOnTheLineOfSightThroughTheReferencePointAreStillPushedApart)
{
    std::wstring layer;
    std::unique_ptr<CInstwand> wall = wallForLabels(layer);
    ASSERT_TRUE(wall);
    AcDbObjectPointer<AcDbEntity> body(wall->entityId, AcDb::kForRead);
    ASSERT_EQ(body.openStatus(), Acad::eOk);
    AcDbExtents box;
    ASSERT_EQ(body->getGeomExtents(box), Acad::eOk);
    body.close();
    // The reference point: the plan box's floor corners in order, halving towards each.
    const AcGePoint3d low = box.minPoint(), high = box.maxPoint();
    AcGePoint3d q = low;
    for (const AcGePoint3d& corner : {AcGePoint3d(high.x, low.y, low.z), AcGePoint3d(high.x, high.y, low.z),
                                      AcGePoint3d(low.x, high.y, low.z)})
        q = q + (corner - q) / 2.0;
    // Rails 100 long, centred on q and 50 behind it along the view from the front.
    profile(100, AcGePoint3d(q.x - 50, q.y, q.z), layer);
    profile(100, AcGePoint3d(q.x - 50, q.y + 50, q.z), layer);
    ASSERT_EQ(renumberProfiles(), 1);
    ArxViewState view = arxCurrentView();
    const ArxViewState before = view;
    view.direction = AcGeVector3d(0, -1, 0);
    arxSetCurrentView(view);
    labelProfilesInViewport(AcDbObjectId::kNull, wall.get());
    arxSetCurrentView(before);
    std::vector<AcGePoint3d> positions;
    for (const AcDbObjectId& id : allOfType(L"NvkDbLabel")) {
        AcDbObjectPointer<nvkDbLabel> label(id, AcDb::kForRead);
        ASSERT_EQ(label.openStatus(), Acad::eOk);
        positions.push_back(label->position());
    }
    ASSERT_EQ(positions.size(), 2u);
    AcGeVector3d apart = positions[1] - positions[0];
    apart.y = 0;  // measured across the view from the front
    EXPECT_GE(apart.length(), kLabelSpacing);
}

TEST_F(AssemblyTest, ASecondLayoutRunReusesTheLayoutAndReplacesItsDimensions)
{
    preWall(AcGePoint3d(0, 0, 0), AcGePoint3d(1800, 0, 0), 200, 1200);
    layoutRun(1);
    const int layouts = acdbLayoutManager()->countLayouts();
    ASSERT_GE(layouts, 1);
    const std::size_t dimensions = allOfType(L"DIMENSION").length();
    EXPECT_GT(dimensions, 4u);
    layoutRun(1);
    EXPECT_EQ(acdbLayoutManager()->countLayouts(), layouts);
    EXPECT_EQ(static_cast<std::size_t>(allOfType(L"DIMENSION").length()), dimensions);
}

TEST_F(AssemblyTest, ASecondLayoutRunLeavesNoUnusedLabelBlock)
{
    // Two walls, each with a height mark in its front viewport. The height marks (and profile
    // labels) are made anew by every run, each with a block definition loaded for it: a second
    // run leaves the drawing with as many anonymous blocks as one run, every one shown by a label.
    preWall(AcGePoint3d(0, 0, 0), AcGePoint3d(1800, 0, 0), 200, 1200);
    preWall(AcGePoint3d(0, 1000, 0), AcGePoint3d(0, 2200, 0), 200, 1200);
    // The live anonymous blocks, and those of them that a live label shows.
    auto anonymousBlocks = [&](int& shown) {
        std::vector<AcDbObjectId> labelBlocks;
        for (const AcDbObjectId& id : allOfType(L"NvkDbLabel")) {
            AcDbObjectPointer<nvkDbLabel> label(id, AcDb::kForRead);
            if (label.openStatus() != Acad::eOk) continue;
            labelBlocks.push_back(label->blockId());
        }
        int count = 0;
        shown = 0;
        AcDbObjectPointer<AcDbBlockTable> table(db()->blockTableId(), AcDb::kForRead);
        EXPECT_EQ(table.openStatus(), Acad::eOk);
        for (const AcDbObjectId& id : table->recordIds()) {
            AcDbObjectPointer<AcDbBlockTableRecord> block(id, AcDb::kForRead);
            if (block.openStatus() != Acad::eOk) continue;
            if (block->isAnonymous() && !block->isLayout()) {
                ++count;
                if (std::find(labelBlocks.begin(), labelBlocks.end(), id) != labelBlocks.end()) ++shown;
            }
        }
        return count;
    };
    layoutRun(2);
    int shown = 0;
    const int once = anonymousBlocks(shown);
    ASSERT_EQ(once, 2) << "one height mark per wall";
    EXPECT_EQ(shown, once);
    layoutRun(2);
    EXPECT_EQ(anonymousBlocks(shown), once);
    EXPECT_EQ(shown, once);
}

TEST_F(AssemblyTest, ALayoutRunAgainLeavesTheDrawingAsOneRunDoes)
{
    // The plans are made anew by every run: what a run replaces goes with everything it owns, so
    // the drawing holds as many objects after the third run as after the first, and no entity
    // names an owner that is gone (a file saved so would open with entities nobody owns).
    preWall(AcGePoint3d(0, 0, 0), AcGePoint3d(1800, 0, 0), 200, 1200);
    preWall(AcGePoint3d(0, 1000, 0), AcGePoint3d(0, 2200, 0), 200, 1200);
    // The live objects, and the live entities whose owner does not open.
    auto liveObjects = [&](std::vector<const wchar_t*>& ownerless) {
        int live = 0;
        ownerless.clear();
        for (const AcDbObjectId& id : db()->allObjectIds()) {
            AcDbObjectPointer<AcDbObject> object(id, AcDb::kForRead);
            if (object.openStatus() != Acad::eOk) continue;
            ++live;
            if (object->isKindOf(AcDbEntity::desc())) {
                if (AcDbObjectPointer<AcDbObject>(object->ownerId(), AcDb::kForRead).openStatus() != Acad::eOk)
                    ownerless.push_back(object->isA()->name());
            }
        }
        return live;
    };
    layoutRun(2);
    std::vector<const wchar_t*> ownerless;
    const int once = liveObjects(ownerless);
    EXPECT_TRUE(ownerless.empty()) << ownerless.size() << " entities without a live owner after one run";
    layoutRun(2);
    layoutRun(2);
    EXPECT_EQ(liveObjects(ownerless), once);
    EXPECT_TRUE(ownerless.empty()) << ownerless.size() << " entities without a live owner after three runs";
}

TEST_F(AssemblyTest, ViewportsWithoutItemNumbersFreezeTheTextsLayerTheLabelsLieOn)
{
    // The item-number labels lie on the wall's texts layer of the current storey and plant; the
    // viewports of the plan that show no item numbers (TOP and SW of the template) freeze that
    // layer, the front view (with item numbers) does not.
    const AcDbObjectId body = preWall(AcGePoint3d(0, 0, 0), AcGePoint3d(1800, 0, 0), 200, 1200);
    std::unique_ptr<CInstwand> wall(openInstwand(body, 1));
    ASSERT_TRUE(wall);
    // The layer of labels made before (by BP_PositionComponent, say).
    const AcDbObjectId labelsLayer = nvkLayerUtil::getLayerId(wall->composeLayerName(L"S", L"TEXTE", true).c_str());
    ASSERT_FALSE(labelsLayer.isNull());
    layoutRun(1);
    const AcDbObjectId layoutId = getMontageLayout(wall->getDisplayName(), false);
    ASSERT_FALSE(layoutId.isNull());
    AcDbObjectPointer<AcDbLayout> layout(layoutId, AcDb::kForRead);
    ASSERT_EQ(layout.openStatus(), Acad::eOk);
    const AcDbObjectIdArray viewports = layout->getViewportArray();
    layout.close();
    ASSERT_EQ(viewports.length(), 4);
    const bool frozen[] = {false, true, true};  // FRONT|1|1|, TOP|0|1|, SW|0|0|
    for (int i = 1; i < viewports.length(); ++i) {
        AcDbObjectPointer<AcDbViewport> viewport(viewports[i], AcDb::kForRead);
        ASSERT_EQ(viewport.openStatus(), Acad::eOk);
        EXPECT_EQ(viewport->isLayerFrozenInViewport(labelsLayer), frozen[i - 1]) << "viewport " << i;
    }
}

// A saw list renumbers the rails so that rails not yet numbered are listed; the assembly plans
// keep showing the numbers it prints. A cancelled BP_SawLabels changes nothing.
TEST_F(AssemblyTest, SawListsLeaveTheAssemblyPlansWithTheirItemNumbers)
{
    std::wstring layer;
    std::unique_ptr<CInstwand> wall = wallForLabels(layer);
    ASSERT_TRUE(wall);
    const AcDbObjectId first = profile(600, AcGePoint3d(600, -100, 0), layer);
    profile(400, AcGePoint3d(1200, -100, 0), layer);
    layoutRun(1);
    auto planLabels = [] {
        std::vector<std::pair<AcDbObjectId, std::wstring>> labels;
        for (const AcDbObjectId& id : allOfType(L"NvkDbLabel")) {
            AcDbObjectPointer<nvkDbLabel> label(id, AcDb::kForRead);
            if (label.openStatus() != Acad::eOk) continue;
            if (label->labelClass() == kProfileLabelKind)
                labels.emplace_back(label->labelledObjectId(), label->getVar(L"POSNR"));
        }
        std::sort(labels.begin(), labels.end());
        return labels;
    };
    const auto before = planLabels();
    ASSERT_EQ(before.size(), 2u) << "one label per rail in the front view";

    HostInput::instance().clear();
    cmdSawLabels();  // the selection is cancelled
    EXPECT_EQ(planLabels(), before);

    // A rail drawn since is numbered by the printed list, and the plan shows every number.
    const AcDbObjectId added = profile(300, AcGePoint3d(300, -100, 0), layer);
    AcDbObjectIdArray rails;
    rails.append(first);
    rails.append(added);
    ASSERT_TRUE(fillSaegelistePrintData(rails, false));
    printCleanupSaegelisten(nullptr, nullptr);
    EXPECT_GT(itemNumberOf(added), 0);
    const auto after = planLabels();
    ASSERT_EQ(after.size(), 3u);
    for (const auto& [rail, text] : after) EXPECT_EQ(text, formatItemNumber(itemNumberOf(rail)));
}

// Renumbering changes the assembly plans only where they show numbers: the height marks the plans
// got from BP_IWLayout stay as they are through a cancelled BP_SawLabels, a printed saw list,
// BP_UpdatePosnr and BP_PositionComponent, and BP_IWLayout run again replaces them one for one.
TEST_F(AssemblyTest, RenumberingLeavesThePlansHeightMarks)
{
    std::wstring layer;
    std::unique_ptr<CInstwand> wall = wallForLabels(layer);
    ASSERT_TRUE(wall);
    preWall(AcGePoint3d(0, 1000, 0), AcGePoint3d(0, 2200, 0), 200, 1200);
    AcDbObjectIdArray rails;
    rails.append(profile(600, AcGePoint3d(600, -100, 0), layer));
    rails.append(profile(400, AcGePoint3d(1200, -100, 0), layer));
    // Every height mark: the viewport it shows in, where it stands and what it says.
    using Mark = std::tuple<AcDbObjectId, double, double, double, std::wstring>;
    auto heightMarks = [] {
        std::vector<Mark> marks;
        for (const AcDbObjectId& id : allOfType(L"NvkDbLabel")) {
            AcDbObjectPointer<nvkDbLabel> label(id, AcDb::kForRead);
            if (label.openStatus() != Acad::eOk) continue;
            if (label->labelClass() == kHeightMarkKind) {
                const AcGePoint3d at = label->position();
                marks.emplace_back(label->viewportId(), at.x, at.y, at.z, label->getVar(L"MI_OKFB"));
            }
        }
        std::sort(marks.begin(), marks.end());
        return marks;
    };
    layoutRun(2);
    const std::vector<Mark> before = heightMarks();
    ASSERT_EQ(before.size(), 2u) << "one height mark in each plan's front view";

    struct Step {
        const char* name;
        std::function<void()> run;
    } steps[] = {
        {"BP_SawLabels cancelled", [] {
             HostInput::instance().clear();
             cmdSawLabels();
         }},
        {"a saw list printed", [&] {
             ASSERT_TRUE(fillSaegelistePrintData(rails, false));
             printCleanupSaegelisten(nullptr, nullptr);
         }},
        {"BP_UpdatePosnr", [] {
             HostInput::instance().push(L"ALL");
             HostInput::instance().push(L"");
             cmdUpdatePosnr();
         }},
        {"BP_PositionComponent", [] { cmdPositionComponent(); }},
        {"BP_IWLayout again", [] { layoutRun(2); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.run();
        EXPECT_EQ(heightMarks(), before);
    }
}

// Renumbering erases every plan's profile labels (their numbers may change); the plans of walls a
// command was not given show their numbers again, so a plan printed afterwards is never left
// without item numbers.
TEST_F(AssemblyTest, RenumberingLeavesTheOtherPlansWithTheirItemNumbers)
{
    std::wstring layer;
    std::unique_ptr<CInstwand> wall = wallForLabels(layer);
    ASSERT_TRUE(wall);
    const AcDbObjectId other = preWall(AcGePoint3d(0, 1000, 0), AcGePoint3d(0, 2200, 0), 200, 1200);
    profile(600, AcGePoint3d(600, -100, 0), layer);
    profile(400, AcGePoint3d(1200, -100, 0), layer);
    layoutRun(2);
    auto planLabels = [] {
        std::vector<std::pair<AcDbObjectId, std::wstring>> labels;
        for (const AcDbObjectId& id : allOfType(L"NvkDbLabel")) {
            AcDbObjectPointer<nvkDbLabel> label(id, AcDb::kForRead);
            if (label.openStatus() == Acad::eOk && label->labelClass() == kProfileLabelKind)
                labels.emplace_back(label->labelledObjectId(), label->getVar(L"POSNR"));
        }
        std::sort(labels.begin(), labels.end());
        return labels;
    };
    const auto before = planLabels();
    ASSERT_EQ(before.size(), 2u) << "the first wall's plan shows its two rails";
    const std::wstring otherHandle = handleTextOf(other);
    struct Step {
        const char* name;
        std::function<void()> run;
    } steps[] = {
        {"BP_PositionComponent", [] { cmdPositionComponent(); }},
        {"BP_UpdatePosnr on the other wall", [&] {
             HostInput::instance().push(otherHandle);
             HostInput::instance().push(L"");
             cmdUpdatePosnr();
         }},
        {"BP_IWLayout on the other wall", [&] {
             HostInput::instance().push(otherHandle);
             HostInput::instance().push(L"");
             cmdIWLayout();
             nvkDialogs::clearActions();
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.run();
        EXPECT_EQ(planLabels(), before);
    }
}

// Every renumbering erases the plans' profile labels, and the labels drawn anew come with a block
// definition of their own: the blocks only the erased labels showed go, so however often the
// plans' numbers are renewed the drawing holds no block that nothing shows, and as many objects
// after a second run as after the first.
TEST_F(AssemblyTest, RenumberingLeavesNoLabelBlockThatNothingShows)
{
    std::wstring layer;
    std::unique_ptr<CInstwand> wall = wallForLabels(layer);
    ASSERT_TRUE(wall);
    AcDbObjectIdArray rails;
    rails.append(profile(600, AcGePoint3d(600, -100, 0), layer));
    rails.append(profile(400, AcGePoint3d(1200, -100, 0), layer));
    layoutRun(1);
    // The anonymous blocks (not layouts) that no live label or block reference shows.
    auto unshownBlocks = [&] {
        std::vector<AcDbObjectId> shown;
        for (const AcDbObjectId& id : db()->allObjectIds()) {
            AcDbObjectPointer<AcDbObject> object(id, AcDb::kForRead);
            if (object.openStatus() != Acad::eOk) continue;
            if (const nvkDbLabel* label = nvkDbLabel::cast(object.object())) shown.push_back(label->blockId());
            if (const AcDbBlockReference* reference = AcDbBlockReference::cast(object.object()))
                shown.push_back(reference->blockTableRecord());
        }
        int unshown = 0;
        AcDbObjectPointer<AcDbBlockTable> table(db()->blockTableId(), AcDb::kForRead);
        EXPECT_EQ(table.openStatus(), Acad::eOk);
        for (const AcDbObjectId& id : table->recordIds()) {
            AcDbObjectPointer<AcDbBlockTableRecord> block(id, AcDb::kForRead);
            if (block.openStatus() != Acad::eOk) continue;
            if (block->isAnonymous() && !block->isLayout() &&
                std::find(shown.begin(), shown.end(), id) == shown.end())
                ++unshown;
        }
        return unshown;
    };
    auto liveObjects = [&] {
        int live = 0;
        for (const AcDbObjectId& id : db()->allObjectIds()) {
            AcDbObjectPointer<AcDbObject> object(id, AcDb::kForRead);
            if (object.openStatus() != Acad::eOk) continue;
            ++live;
        }
        return live;
    };
    ASSERT_EQ(unshownBlocks(), 0);
    struct Step {
        const char* name;
        std::function<void()> run;
    } steps[] = {
        {"BP_UpdatePosnr", [] {
             HostInput::instance().push(L"ALL");
             HostInput::instance().push(L"");
             cmdUpdatePosnr();
         }},
        {"a saw list printed", [&] {
             ASSERT_TRUE(fillSaegelistePrintData(rails, true));
             printCleanupSaegelisten(nullptr, nullptr);
         }},
        {"BP_PositionComponent", [] { cmdPositionComponent(); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.run();
        EXPECT_EQ(unshownBlocks(), 0);
        const int once = liveObjects();
        step.run();
        EXPECT_EQ(unshownBlocks(), 0);
        EXPECT_EQ(liveObjects(), once);
    }
}

// Making a plan in a drawing with "Layout1" works on a copy of it under a name nothing holds: a
// layout of the planner's own named like the working copy stays, with its sheet, and no copy
// is left behind.
TEST_F(AssemblyTest, APlannersOwnLayoutNamedLikeTheWorkingCopyStays)
{
    AcDbLayoutManager* manager = acdbLayoutManager();
    AcDbObjectId id, sheet;
    if (!manager->layoutExists(L"Layout1")) ASSERT_EQ(manager->createLayout(L"Layout1", id, sheet), Acad::eOk);
    struct Case {
        const char* what;
        std::vector<std::wstring> own;
    };
    const Case cases[] = {
        {"one named like the copy", {L"LayoutTmp"}},
        {"and one named like the next", {L"LayoutTmp", L"LayoutTmp1"}},
    };
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::pair<AcDbObjectId, AcDbObjectId>> own;  // the layout and the line on its sheet
        for (const std::wstring& name : c.own) {
            AcDbObjectId layout = manager->findLayoutNamed(name.c_str()), block;
            if (layout.isNull()) ASSERT_EQ(manager->createLayout(name.c_str(), layout, block), Acad::eOk);
            {
                AcDbObjectPointer<AcDbLayout> opened(layout, AcDb::kForRead);
                ASSERT_EQ(opened.openStatus(), Acad::eOk);
                block = opened->getBlockTableRecordId();
            }
            AcDbObjectPointer<AcDbBlockTableRecord> space(block, AcDb::kForWrite);
            ASSERT_EQ(space.openStatus(), Acad::eOk);
            AcDbObjectId line;
            auto* made = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(100, 0, 0));
            AcDbObjectPointer<AcDbLine> held;
            held.acquire(made);
            ASSERT_EQ(space->appendAcDbEntity(line, held.object()), Acad::eOk);
            own.emplace_back(layout, line);
        }
        const int layouts = manager->countLayouts();
        nvkDialogs::queueAction(L"nvkDlgStringSelect select 1001 1");
        nvkDialogs::queueAction(L"nvkDlgStringSelect click IDOK");
        ASSERT_FALSE(getMontageLayout(L"Installationswand " + std::to_wstring(++run), true).isNull());
        EXPECT_EQ(manager->countLayouts(), layouts + 1) << "the plan's layout, no working copy left";
        for (std::size_t k = 0; k < own.size(); ++k) {
            EXPECT_EQ(manager->findLayoutNamed(c.own[k].c_str()), own[k].first);
            EXPECT_FALSE(own[k].second.isErased()) << "the planner's sheet keeps its line";
        }
    }
}

// BP_DimWall run twice on a wall in one view replaces what the first run drew there; another
// wall's dimensions stay.
TEST_F(AssemblyTest, DimWallRunAgainReplacesItsDimensions)
{
    const AcDbObjectId first = preWall(AcGePoint3d(0, 0, 0), AcGePoint3d(1800, 0, 0), 200, 1200);
    const AcDbObjectId second = preWall(AcGePoint3d(0, 3000, 0), AcGePoint3d(1800, 3000, 0), 200, 1200);
    auto dimWall = [](AcDbObjectId wall) {
        HostInput::instance().push(handleTextOf(wall));
        cmdDimWall();
    };
    auto drawn = [] { return allOfType(L"DIMENSION").length() + allOfType(L"NvkDbLabel").length(); };
    dimWall(first);
    const auto once = drawn();
    ASSERT_GT(once, 0);
    dimWall(first);
    EXPECT_EQ(drawn(), once) << "the second run replaces the first";
    dimWall(second);
    const auto both = drawn();
    EXPECT_GT(both, once);
    dimWall(first);
    EXPECT_EQ(drawn(), both) << "the other wall's dimensions stay";
}

// The assembly plan of a corner unit looks at its front from the room, however the unit was
// turned, moved or mirrored: the front view of a mirrored unit is the mirror image of the placed
// unit's front view, not a view from behind its building walls.
TEST_F(AssemblyTest, ACornerUnitsPlanLooksAtItsFrontFromTheRoomTurnedOrMirrored)
{
    const double deg = 3.14159265358979323846 / 180.0;
    const struct {
        const char* name;
        AcGeMatrix3d by;
    } cases[] = {
        {"as drawn", AcGeMatrix3d()},
        {"turned 200 degrees", AcGeMatrix3d::rotation(200 * deg, AcGeVector3d::kZAxis, AcGePoint3d(300, 0, 0))},
        {"mirrored about an upright plane", AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d(-500, 0, 0), AcGeVector3d::kXAxis))},
        {"mirrored, then turned 75 degrees",
         AcGeMatrix3d::rotation(75 * deg, AcGeVector3d::kZAxis, AcGePoint3d(0, 0, 0)) *
             AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d(4000, 0, 0), AcGeVector3d(2, 1, 0).normal()))},
    };
    int made = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const AcDbObjectId body = corner(AcGePoint3d(10000.0 * made++, 0, 0), 1000, 1200, -4, 1500);
        {
            AcDbObjectPointer<AcDbEntity> entity(body, AcDb::kForWrite);
            ASSERT_EQ(entity.openStatus(), Acad::eOk);
            ASSERT_EQ(entity->transformBy(c.by), Acad::eOk);
        }
        std::unique_ptr<CInstwand> wall(openInstwand(body, 0));
        auto* unit = dynamic_cast<CEcke*>(wall.get());
        ASSERT_NE(unit, nullptr);
        // The room side of the front: from the unit's corner (the walls' corner) across the front.
        const AcGePoint3d corner = unit->netGeometry.vertices[1];
        const AcGePoint3d frontMiddle = unit->netGeometry.vertices[2] + (unit->netGeometry.vertices[3] - unit->netGeometry.vertices[2]) / 2.0;
        const AcGeVector3d towardsRoom = (frontMiddle - corner).normal();
        nvkDialogs::queueAction(L"nvkDlgStringSelect select 1001 1");
        nvkDialogs::queueAction(L"nvkDlgStringSelect click IDOK");
        const AcDbObjectId layoutId = unit->createMontagePlan();
        nvkDialogs::clearActions();
        ASSERT_FALSE(layoutId.isNull());
        AcDbObjectIdArray viewports;
        {
            AcDbObjectPointer<AcDbLayout> layout(layoutId, AcDb::kForRead);
            ASSERT_EQ(layout.openStatus(), Acad::eOk);
            viewports = layout->getViewportArray();
        }
        bool front = false;
        for (int i = 0; i < viewports.length(); ++i) {
            AcGeVector3d direction(0, 0, 0);
            bool numbers = false, dimensions = false;
            readViewportIwProps(viewports[i], direction, numbers, dimensions);
            if (!direction.isEqualTo(viewKeywordDirection(L"FRONT"))) continue;
            AcDbObjectPointer<AcDbViewport> viewport(viewports[i], AcDb::kForRead);
            ASSERT_EQ(viewport.openStatus(), Acad::eOk);
            front = true;
            // The view direction points from the target to the eye: into the room.
            EXPECT_GT(viewport->viewDirection().normal().dotProduct(towardsRoom), 0.5);
        }
        EXPECT_TRUE(front) << "the template holds a front view";
    }
}
