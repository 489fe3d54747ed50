// A fixture for tests of the bathroom module: a fresh settings home, a drawing made the working
// drawing, the host log and the message-box answers emptied, the module loaded (and unloaded
// and every seam emptied at the end), and helpers that draw the building's walls.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AcDbDatabase.h"
#include "ArxDrawingSettingsStorage.h"
#include "AcDbLine.h"
#include "AcDbObjectPointer.h"
#include "AcDbPolyFaceMesh.h"
#include "AcEdCommandStack.h"
#include "AcEditor.h"
#include "AcRx.h"
#include "FrameworkHelpers.h"
#include "HmVersionIs.h"
#include "HostInput.h"
#include "HostLog.h"
#include "NORVAKVARS.h"
#include "NvkReactorAppArx.h"
#include "CEcke.h"
#include "CornerDrawing.h"
#include "WallCommands.h"
#include "WallKinds.h"
#include "CInstwand.h"
#include "AcDbBlockReference.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbSymbolTables.h"
#include "OptionalMessages.h"
#include "TestDrawing.h"
#include "WinMessageBox.h"
#include "nvkDrawingUtil.h"
#include "nvkFrameworkManager.h"
#include "nvkGeschossManager.h"
#include "nvkLayerUtil.h"
#include "CIwKonstruktion.h"
#include "FrameConstruction.h"

extern "C" AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message, void* packet);

// The inner faces of a room corner: the south wall along X, the west wall along Y, each with
// its outer face 240 behind, on the layer of trade "A" and component "WÄNDE".
inline const wchar_t* const kRoomWallLayer = L"EG_BAD_A_00_WÄNDE_$OHNE$";

// The frame a pre-wall gets in tests that swap in a construction (setPrewallKonstruktionForTests):
// no parts, the weight the test holds in the variable named, counted in `alive` while it lives
// when a counter is given.
class WeightOnlyKonstruktion : public CIwKonstruktion {
public:
    explicit WeightOnlyKonstruktion(const double& weight, int* alive = nullptr) : m_weight(weight), m_alive(alive)
    {
        if (m_alive) ++*m_alive;
    }
    ~WeightOnlyKonstruktion() override
    {
        if (m_alive) --*m_alive;
    }
    double getWeight() const override { return m_weight; }
    bool isPlainCase() const override { return true; }
    void collect(bool) override {}
    bool check() override { return true; }
    bool construct() override { return true; }
    void handParts(FramePartReceiver&) override {}

private:
    const double& m_weight;
    int* m_alive;
};

// The block definition of that name in the drawing, an empty one made when there is none.
inline AcDbObjectId blockDefinitionNamed(AcDbDatabase* db, const wchar_t* name)
{
    AcDbObjectPointer<AcDbBlockTable> blocks(db->blockTableId(), AcDb::kForWrite);
    AcDbObjectId block;
    if (blocks.openStatus() != Acad::eOk || blocks->getAt(name, block) == Acad::eOk) return block;
    auto* made = new AcDbBlockTableRecord();
    AcDbObjectPointer<AcDbBlockTableRecord> record;
    record.acquire(made);
    record->setName(name);
    blocks->add(block, record.object());
    return block;
}
class WashplanTest : public testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "washplanXXXXXX").string();
        m_home = ::mkdtemp(pattern.data());
        ::setenv("XDG_CONFIG_HOME", m_home.c_str(), 1);
        NORVAKVARS::setDrawingStorage(&m_storage);
        NORVAKVARS::resetSession();
        HostLog::instance().clear();
        HostInput::instance().clear();
        nvkMessageBoxes::clearRecords();
        nvkMessageBoxes::clearAnswers();
        m_drawing = std::make_unique<TestDrawing>();
        nvkFrameworkManager::instance()->setCurrent(L"EG", L"BAD", L"S", L"00");
        nvkGeschossManager* storeys = nvkGeschossManager::instance();
        storeys->clear();
        nvkGeschossRecord storey;
        storey.name = L"EG";
        storey.levels[1] = 70;
        storey.levels[2] = 2600;
        storey.levels[3] = 2750;
        storeys->addGeschoss(storey);
        storeys->setCurGeschoss(0);
        setHmVersion(0);
        resetHmVersion5Cache();
        OptionalMessages::ResetAll();
        load();
        GetNorvakVarsPtr()->getInt(L"AUTO_KOMPLETT");  // the drawing's settings are declared
    }
    void TearDown() override
    {
        unload();
        setPrewallKonstruktionForTests(nullptr);
        HostInput::instance().clear();
        nvkMessageBoxes::clearAnswers();
        nvkGeschossManager::instance()->clear();
        m_drawing.reset();
        NORVAKVARS::setDrawingStorage(nullptr);
        NORVAKVARS::resetSession();
        std::filesystem::remove_all(m_home);
    }
    void load() { ASSERT_EQ(acrxEntryPoint(AcRx::kInitAppMsg, nullptr), AcRx::kRetOK); }
    void unload() { acrxEntryPoint(AcRx::kUnloadAppMsg, nullptr); }

    AcDbDatabase* db() const { return m_drawing->db(); }

    AcDbObjectId line(const AcGePoint3d& a, const AcGePoint3d& b, const wchar_t* layer = kRoomWallLayer)
    {
        nvkLayerUtil::getLayerId(layer);
        auto* l = new AcDbLine(a, b);
        l->setLayer(layer);
        return ObjektEinfuegen(l);
    }
    // A one-face mesh that carries no wall data: a body that looks like a wall's and is none.
    AcDbObjectId meshWithoutWallData()
    {
        auto* mesh = new AcDbPolyFaceMesh();
        mesh->appendVertex({0, 0, 0});
        mesh->appendVertex({1, 0, 0});
        mesh->appendVertex({0, 1, 0});
        mesh->appendFace(1, 2, 3);
        return ObjektEinfuegen(mesh);
    }
    void roomCorner()
    {
        line({0, 0, 0}, {4000, 0, 0});
        line({-240, -240, 0}, {4000, -240, 0});
        line({0, 0, 0}, {0, 3000, 0});
        line({-240, -240, 0}, {-240, 3000, 0});
    }
    // A corner unit of form 1 drawn without prompts: corner at the point, right side along X.
    AcDbObjectId corner(const AcGePoint3d& at, double a = 1000, double b = 1000, double c = -4, double height = 1150)
    {
        CEcke unit;
        unit.formCode = 5;
        unit.origin = at;
        unit.dirB = AcGeVector3d::kXAxis;
        unit.sideA = a;
        unit.sideB = b;
        unit.sideC = c;
        unit.height = height;
        if (c < 0) unit.sideC = std::sqrt(a * a + b * b);  // a right angle
        unit.assignNextNumber();
        unit.computeGeometry(true);
        EXPECT_EQ(drawCornerUnit(unit), 1);
        return unit.entityId;
    }
    // A fitting of the wall: a block reference on the wall's layer of a component, linked to it.
    AcDbObjectId fitting(AcDbObjectId wall, const AcGePoint3d& at, const wchar_t* trade = L"S",
                         const wchar_t* component = L"BTZUB", const wchar_t* blockName = L"WC")
    {
        const AcDbObjectId block = blockDefinitionNamed(db(), blockName);
        CInstwand* opened = openInstwand(wall, 0);
        std::wstring layer = opened ? opened->composeLayerName(trade, component, true) : std::wstring(L"0");
        delete opened;
        nvkLayerUtil::getLayerId(layer.c_str());
        auto* reference = new AcDbBlockReference(at, block);
        reference->setLayer(layer.c_str());
        const AcDbObjectId id = ObjektEinfuegen(reference);
        RESBUFCLASS link;
        link.AddString(1001, L"NORVAK_IwEinricht");
        link.AddString(1005, handleTextOf(wall).c_str());
        link.attachTo(id);
        return id;
    }
    // Queues answers for the prompts of the next command or dialog action.
    static void answer(std::initializer_list<const wchar_t*> tokens)
    {
        std::vector<std::wstring> queued(tokens.begin(), tokens.end());
        auto remaining = std::make_shared<std::vector<std::wstring>>(queued);
        HostInput::instance().setSource([remaining](InputToken& token) {
            if (remaining->empty()) return false;
            token.text = remaining->front();
            remaining->erase(remaining->begin());
            return true;
        });
    }
    static bool logged(const std::wstring& text)
    {
        return HostLog::instance().text().find(std::string(text.begin(), text.end())) != std::string::npos;
    }

    std::filesystem::path m_home;
    ArxDrawingSettingsStorage m_storage;
    std::unique_ptr<TestDrawing> m_drawing;
};
