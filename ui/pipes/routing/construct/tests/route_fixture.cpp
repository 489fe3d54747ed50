/*
 * Gives each test a temporary configuration folder, a drawing with the sample steel set and a
 * fresh variable store, then takes them down again. SetUp resets the session and the host input
 * first, looks up the catalogue rows, and then creates the variables that the module reaches
 * through the global nvkTubeplanVars pointer. TearDown unhooks that pointer before the store is
 * destroyed. The two helpers clear the drawing between cases and place a straight pipe in it.
 */
#include "route_fixture.h"

#include <stdlib.h>

#include <filesystem>
#include <numbers>

#include "HostInput.h"
#include "NORVAKVARS.h"
#include "nvk3dBaseConstructData.h"
#include "nvkDbBogen.h"
#include "nvkDbConnectedObject.h"
#include "nvkDbRohr.h"
#include "nvkGewerkeManager.h"
#include "nvkJigSettings.h"
#include "nvkPipeBaseJigger.h"
#include "nvkPipeStepServices.h"
#include "nvkTrasseLines.h"
#include "nvkTubeplanModule.h"
#include "nvkTubeplanSettings.h"

void RouteFixture::SetUp()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "tproutesXXXXXX").string();
    // mkdtemp writes the final name over the six X characters in place, so pattern has to be a
    // writable string and not a temporary.
    home = ::mkdtemp(pattern.data());
    ::setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    NORVAKVARS::resetSession();
    HostInput::instance().clear();
    // No trades or media unless a test sets them (the route keys then carry no trade code).
    nvkGewerkeManager::instance()->setRecords({});
    nvkGewerkeManager::instance()->setActDictkuerzel(L"");
    nvkMedienManager::instance()->setRecords({});
    const AcDbObjectId set = drawing.loadSampleSet(L"RWB_STAHL_PN16");
    pipe50 = TestDrawing::row(drawing.table(set, L"RWB_ROHR"), 50);
    pipe100 = TestDrawing::row(drawing.table(set, L"RWB_ROHR"), 100);
    bend50 = TestDrawing::row(drawing.table(set, L"RWB_BOGEN90_3D"), 50);
    bend100 = TestDrawing::row(drawing.table(set, L"RWB_BOGEN90_3D"), 100);
    // A missing row ends SetUp here with vars and joining still null; TearDown runs all the same,
    // and resetting null pointers does nothing.
    ASSERT_FALSE(pipe50.isNull() || pipe100.isNull() || bend50.isNull() || bend100.isNull());
    vars = std::make_unique<NORVAKVARS>();
    nvkTubeplanVars() = vars.get();
    nvkTubeplanInitConfigVars(vars.get());
    nvkTubeplanInitDrawingVars(vars.get());
    nvkTubeplanInitDialogVars(vars.get());
    // The real preparation of the pipes: the steel set at 16 bar, DN 50.
    joining = std::make_unique<RealJoiningScope>(set, 16.0, 50.0);
    nvkJigSetSetting(L"3DT_USE_DEFAULT_ANGLE", 1);
    nvkJigSetSetting(L"3DT_GEFAELLE_AKTIV", 0);
    for (const wchar_t* key : {L"TRASSE_CURRENT_PARTS_SYSDRUCK", L"TRASSE_CURRENT_PARTS_ISOST",
                               L"TRASSE_CURRENT_PARTS_ISOMAT"}) {
        nvkJigSetSetting(std::wstring(key), std::wstring());
        nvkJigSetSetting(std::wstring(key) + L"_TEMP", std::wstring());
    }
}

void RouteFixture::TearDown()
{
    nvkJigSetSetting(L"TRASSE_DEF", std::wstring());
    joining.reset();
    // Cleared before vars is destroyed, so that the global pointer does not dangle.
    nvkTubeplanVars() = nullptr;
    vars.reset();
    NORVAKVARS::resetSession();
    std::filesystem::remove_all(home);
    HostInput::instance().clear();
}

void RouteFixture::eraseAllParts()
{
    for (AcDbObjectId id : drawing.db()->allObjectIds()) {
        AcDbEntity* e = nullptr;
        if (!id.isErased() && acdbOpenObject(e, id, AcDb::kForWrite) == Acad::eOk) {
            // Other entities are opened as well but only closed again; the cast limits the erase
            // to parts with connections.
            if (nvkDbConnectedObject::cast(e)) e->erase();
            e->close();
        }
    }
}

AcDbObjectId RouteFixture::pipeAlongX(AcDbObjectId row, double y, double z, double from, double to)
{
    auto* pipe = new nvkDbRohr();
    pipe->setObjZeinh(1.0);
    // Drawn at the set's 16 bar, as the construction draws them.
    pipe->setSystemDruckAt(0, 16.0);
    pipe->setSystemDruckAt(1, 16.0);
    pipe->setDimensions(row);
    pipe->setGeometry(AcGePoint3d(from, y, z), AcGePoint3d(to, y, z), AcGeVector3d::kZAxis);
    return nvkAppendToModelSpace(pipe);
}
