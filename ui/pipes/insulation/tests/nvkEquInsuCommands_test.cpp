/*
 * Checks the equipment-insulation commands and their dialog against a small catalogue written to a
 * temporary folder. The seam is pointed at that folder, so the real store code reads the CSV file
 * and the real block loading opens the drawing. Selections, dialog clicks and message boxes are
 * scripted: input is queued before a command runs and the recorded boxes are read afterwards. The
 * store and the seam are shared by the whole process, so each test begins and ends with a reset.
 */
#include "nvkEquInsuCommands.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AcDbBlockTableRecord.h"
#include "AcDbCircle.h"
#include "AcDbDatabase.h"
#include "AcDbObjectPointer.h"
#include "AcEdInput.h"
#include "DialogAutomation.h"
#include "HostInput.h"
#include "NORVAKVARS.h"
#include "SolidbaseUiWrapper.h"
#include "WinMessageBox.h"
#include "catalogue_fixture.h"
#include "AcDbLine.h"
#include "nvkDbNetComponent.h"
#include "nvkEquInsuStore.h"
#include "nvkTubeplanModule.h"

namespace fs = std::filesystem;

namespace {

// One insulation catalogue ("M", KDX id "MKDX") with the system "Standard" for AB_4711 and
// AB_4712, whose bodies are drawings in its 3D folder (iso13.dwg is missing).
struct Catalogue {
    Catalogue()
    {
        // The process id keeps test programs running side by side out of each other's folder; a
        // leftover folder of the same name is removed first.
        root = fs::temp_directory_path() / ("equinsu_cmd_" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "KDX");
        fs::create_directories(root / "3D");
        // Columns are equipment key, insulation article, system and drawing. The second line names
        // a drawing that is not written, which gives the case of an item without a loadable body.
        std::ofstream(root / "KDX/EquInsu_test.csv", std::ios::binary)
            << "AB_4711;ISO-12;Standard;iso12.dwg\r\nAB_4712;ISO-13;Standard;iso13.dwg\r\n";
        AcDbDatabase body;
        AcDbBlockTableRecord* space = nullptr;
        acdbOpenObject(space, body.modelSpaceId(), AcDb::kForWrite);
        // One circle is enough of a body. Entity and space are closed before the drawing is saved.
        auto* shell = new AcDbCircle(AcGePoint3d::kOrigin, AcGeVector3d::kZAxis, 80.0);
        space->appendAcDbEntity(shell);
        shell->close();
        space->close();
        body.saveAs((root / "3D/iso12.dwg").wstring().c_str());
    }
    ~Catalogue() { fs::remove_all(root); }
    fs::path root;
};

// The seam's entries are plain function pointers, so the lambdas put there cannot capture the
// fixture and reach its catalogue through this pointer.
Catalogue* g_catalogue = nullptr;

class EquInsuCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_catalogue = &catalogue;
        // Drops whatever was loaded earlier; otherwise the store would not ask the new seam
        // functions at all.
        resetEquInsuCatalog();
        SolidbaseUiWrapper::forgetFailedFiles();
        equInsuCatalogSeam().listCatalogues = [] {
            return std::vector<EquInsuCatalogue>{{L"M", g_catalogue->root.wstring(), L"T"}};
        };
        equInsuCatalogSeam().ensureKdxLoaded = [](const EquInsuCatalogue&) { return std::wstring(L"MKDX"); };
        nvkMessageBoxes::clearRecords();
        HostInput::instance().clear();
    }
    void TearDown() override
    {
        // The seam is emptied before the store, so that a later load cannot call a function that
        // reads the finished test's folder.
        equInsuCatalogSeam() = EquInsuCatalogSeam{};
        resetEquInsuCatalog();
        HostInput::instance().clear();
        nvkDialogs::clearActions();
    }
    AcDbObjectId addComponent(const wchar_t* catalogue, const wchar_t* article)
    {
        auto* component = new nvkDbNetComponent();
        component->setCatalogKuerzel(catalogue);
        component->setArtikelNummer(article);
        AcDbBlockTableRecord* space = nullptr;
        AcDbObjectId id;
        acdbOpenObject(space, drawing.db()->modelSpaceId(), AcDb::kForWrite);
        // Appending gives the component its id, which stays usable after both objects are closed.
        space->appendAcDbEntity(id, component);
        space->close();
        component->close();
        return id;
    }
    bool insulated(AcDbObjectId id)
    {
        AcDbObjectPointer<nvkDbNetComponent> component(id, AcDb::kForRead);
        return component->isInsulated();
    }
    // Declared before the drawing and so destroyed after it: the folder with the body file
    // outlives the drawing that loaded from it.
    Catalogue catalogue;
    ConstructionDrawing drawing;
};

}  // namespace

TEST_F(EquInsuCommandsTest, ComponentsWithAnItemAndALoadableBodyGetInsulated)
{
    // One component for each outcome: item and body present, item present but drawing missing, no
    // item for the key. Only the first may count.
    const AcDbObjectId withBody = addComponent(L"AB", L"4711");
    const AcDbObjectId bodyMissing = addComponent(L"AB", L"4712");
    const AcDbObjectId noItem = addComponent(L"CD", L"1");
    EXPECT_EQ(makeEquipmentInsulationsOn({withBody, bodyMissing, noItem}, L"M", L"Standard"), 1);
    ASSERT_TRUE(insulated(withBody));
    EXPECT_FALSE(insulated(bodyMissing));
    EXPECT_FALSE(insulated(noItem));
    {
        AcDbObjectPointer<nvkDbNetComponent> component(withBody, AcDb::kForRead);
        AcDbObjectPointer<AcDbBlockTableRecord> block(component->getInsulationBlockId(), AcDb::kForRead);
        EXPECT_EQ(std::wstring(block->name()), L"MKDXISO-12") << "the block is the KDX id followed by the article";
        // These values come from the article data the command builds, not from the component's own
        // catalogue data.
        const nvkBauteildaten& data = component->getInsulationData();
        EXPECT_EQ(data.getBauteilKlasse(), 3);
        EXPECT_EQ(data.getBauteilArt(), 2040);
        EXPECT_EQ(data.getHersteller(), L"M");
        EXPECT_EQ(data.getKDXKuerzel(), L"MKDX");
        EXPECT_EQ(data.getArtikelNummer(), L"ISO-12");
        EXPECT_DOUBLE_EQ(data.getStlMenge(), 1.0);
    }
    // The lookup fails before anything is changed, so the component keeps its first insulation
    // until it is removed below.
    EXPECT_EQ(makeEquipmentInsulationsOn({withBody}, L"M", L"Andere"), 0) << "another system has no item";
    // The second component never had insulation, so removal is also tried where there is nothing
    // to remove.
    removeEquipmentInsulationsOn({withBody, noItem});
    EXPECT_FALSE(insulated(withBody));
}

TEST_F(EquInsuCommandsTest, CommandReportsInsulatedOfSelectedAndTakesTheStoredChoice)
{
    NORVAKVARS* vars = nvkTubeplanVars();
    ASSERT_NE(vars, nullptr);
    // Stands in for the dialog, which stores the choice under the same two keys.
    vars->make_set(L"EQUINSU_MANU", std::wstring(L"M"), VST_DIALOG);
    vars->make_set(L"EQUINSU_GRP", std::wstring(L"Standard"), VST_DIALOG);
    const AcDbObjectId a = addComponent(L"AB", L"4711");
    const AcDbObjectId b = addComponent(L"AB", L"4711");
    addComponent(L"CD", L"1");
    AcDbBlockTableRecord* space = nullptr;
    ASSERT_EQ(acdbOpenObject(space, drawing.db()->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
    auto* line = new AcDbLine({0, 0, 0}, {10, 0, 0});
    space->appendAcDbEntity(line);  // not a component: the selection filter drops it
    line->close();
    space->close();
    // "ALL" answers the selection prompt and Enter ends it. Both have to be queued before the
    // command asks.
    HostInput::instance().push(L"ALL");
    HostInput::instance().pushEnter();
    cmdMakeEquipmentInsulations();
    auto boxes = nvkMessageBoxes::records();
    ASSERT_EQ(boxes.size(), 1u);
    // The two AB components are insulated and the CD one is only counted as selected. With the
    // line included the total would be 4.
    EXPECT_EQ(boxes[0].text, L"Es sind 2 von 3 Bauteilen gedämmt worden");
    EXPECT_TRUE(insulated(a));
    EXPECT_TRUE(insulated(b));

    HostInput::instance().push(L"ALL");
    HostInput::instance().pushEnter();
    cmdRemoveEquipmentInsulations();
    EXPECT_FALSE(insulated(a));
    EXPECT_EQ(nvkMessageBoxes::records().size(), 1u) << "removing says nothing";
}

TEST_F(EquInsuCommandsTest, DialogWithoutCatalogueSaysSoAndAusfuehrenStoresTheChoice)
{
    // The store was reset in SetUp and not used since, so the first showing loads through this
    // empty list.
    equInsuCatalogSeam().listCatalogues = [] { return std::vector<EquInsuCatalogue>{}; };
    cmdShowEquipmentInsulationDlg();
    auto boxes = nvkMessageBoxes::records();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, L"Es sind keine passenden Produktdaten installiert.");

    // With the catalogue: the first manufacturer and system are preselected, "Ausführen"
    // stores them in the settings.
    equInsuCatalogSeam().listCatalogues = [] {
        return std::vector<EquInsuCatalogue>{{L"M", g_catalogue->root.wstring(), L"T"}};
    };
    // Needed because the first showing marked the store as loaded with no manufacturers; without
    // it the catalogue would not be read.
    resetEquInsuCatalog();
    // With the remembered names cleared, the values checked below can only come from the first
    // entries of the lists.
    equInsuCurrentManufacturer().clear();
    equInsuCurrentSystem().clear();
    // Queued in advance because the modal dialog does not return until it is closed. The numbers
    // are the dialog's template id and the id of its "Ausführen" button.
    ASSERT_TRUE(nvkDialogs::queueAction(L"30043 click 1195"));
    cmdShowEquipmentInsulationDlg();
    EXPECT_EQ(equInsuCurrentManufacturer(), L"M");
    EXPECT_EQ(equInsuCurrentSystem(), L"Standard");
    NORVAKVARS* vars = nvkTubeplanVars();
    ASSERT_NE(vars, nullptr);
    // Reads the settings as cmdMakeEquipmentInsulations does, so dialog and command are shown to
    // agree on keys and save type.
    EXPECT_EQ(vars->getString(L"EQUINSU_MANU", L"", VST_DECLARED), L"M");
    EXPECT_EQ(vars->getString(L"EQUINSU_GRP", L"", VST_DECLARED), L"Standard");
}
