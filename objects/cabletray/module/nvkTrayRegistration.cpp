/*
 * Keeps what the module registers as tables and walks them. Class records and table kinds live in
 * one store from nvkMakeTrayClassRecords until nvkDropTrayClassRecords; the views go to the
 * display manager, which is given their classes by name lookup, so the classes must be registered
 * first. Settings travel in two steps: nvkDeclareTraySettings hands the settings store a function
 * that makes the variables, and nvkReadTraySettings copies their values into the static switches
 * of the ports.
 */
#include "nvkTrayRegistration.h"

#include <memory>
#include <vector>

#include "AcRxClass.h"
#include "NORVAKVARS.h"
#include "NvkAnschlussDispRep.h"
#include "NvkDispRepMgr.h"
#include "NvkRxClassDecorator.h"
#include "nvkDbCableTray.h"
#include "nvkDbCableTrayAnschluss.h"
#include "nvkDbCableTrayDispReps.h"
#include "nvkDbCabletrayDataDict.h"
#include "nvkPartsDataDictDecorator.h"
#include "nvkTrayModule.h"

namespace {

struct ClassRecord {
    const wchar_t* name;
    const wchar_t* parent;
    void (*initialiser)();
    AcRxClass* (*desc)();
};

#define NVK_CLASS(cls) &cls::rxInit, &cls::desc
// Registration order of the classes; the two table kinds follow the line view.
const ClassRecord kClasses[] = {
    {L"nvkDbCableTray", L"nvkDbMediumObject", NVK_CLASS(nvkDbCableTray)},
    {L"nvkDbCableTrayBezugDispRep", L"NvkDbDispRep", NVK_CLASS(nvkDbCableTrayBezugDispRep)},
    {L"nvkDbCableTrayBodyDispRep", L"NvkDbDispRep", NVK_CLASS(nvkDbCableTrayBodyDispRep)},
    {L"nvkDbCableTrayLineDispRep", L"NvkDbDispRep", NVK_CLASS(nvkDbCableTrayLineDispRep)},
    {L"nvkDbCabletrayDataDict", L"nvkPartsDataDict", NVK_CLASS(nvkDbCabletrayDataDict)},
    {L"nvkDbCabletrayDataDictRecord", L"nvkPartsDataDictRecord", NVK_CLASS(nvkDbCabletrayDataDictRecord)},
};
#undef NVK_CLASS

nvkPartsDataDict* makeCableTrayTable() { return new nvkDbCabletrayDataDict(); }

struct Records {
    std::vector<std::unique_ptr<NvkRxClassDecorator>> classes;
    std::vector<std::unique_ptr<nvkPartsDataDictDecorator>> kinds;
};

// Made on the first call, so its use does not depend on the order in which static objects of other
// source files are initialised.
Records& records()
{
    static Records all;
    return all;
}

struct ViewRecord {
    const wchar_t* viewName;
    const wchar_t* viewClass;
    const wchar_t* displayKey;  // null: the connection-arrow view's own name
};

// The row order matters: the views are registered in this order, and the module test expects the
// manager to list them so.
const ViewRecord kViews[] = {
    {L"A_Koerper", L"nvkDbCableTrayBodyDispRep", L"@Disp-Rep@Bauteil"},
    {L"P_Bezugskanten", L"nvkDbCableTrayBezugDispRep", L"@Disp-Rep@Bezugskanten"},
    {L"I_Anschlusspfeile", L"NvkAnschlussDispRep", nullptr},
};

}  // namespace

void nvkMakeTrayClassRecords(HINSTANCE* moduleInstance)
{
    Records& all = records();
    // A second call while records exist adds nothing, so no class is recorded twice; after
    // nvkDropTrayClassRecords the list is empty and a new call fills it again.
    if (!all.classes.empty()) return;
    for (const ClassRecord& record : kClasses) {
        all.classes.push_back(std::make_unique<NvkRxClassDecorator>(record.name, record.parent, record.initialiser,
                                                                    record.desc, moduleInstance, -1, -1));
        // The wstring makes this a comparison of text; two wchar_t pointers would be compared by
        // address.
        if (std::wstring(record.name) == L"nvkDbCableTrayLineDispRep") {
            all.kinds.push_back(std::make_unique<nvkPartsDataDictDecorator>(&makeCableTrayTable, L"KabelKanalVariabel"));
            all.kinds.push_back(std::make_unique<nvkPartsDataDictDecorator>(&makeCableTrayTable, L"KabelKanalFix"));
        }
    }
}

void nvkDropTrayClassRecords()
{
    // Popping from the back destroys the records in reverse order of their making, which clearing
    // a vector does not promise. The kinds go first because their factory makes objects of a class
    // recorded in the other list.
    Records& all = records();
    while (!all.kinds.empty()) all.kinds.pop_back();
    while (!all.classes.empty()) all.classes.pop_back();
}

int nvkRegisterTrayViews()
{
    NvkDispRepMgr* manager = NvkDispRepMgr::instance();
    for (const ViewRecord& view : kViews) {
        const std::wstring displayName =
            view.displayKey ? nvkTrayTranslate(view.displayKey) : NvkAnschlussDispRep::GetDisplayName();
        manager->registerView(acrxFindClass(view.viewClass), nvkDbCableTray::desc(), view.viewName, displayName);
    }
    return 0;
}

int nvkUnregisterTrayViews() { return NvkDispRepMgr::instance()->unregisterAllViews(nvkDbCableTray::desc()); }

void nvkDeclareTraySettings()
{
    NORVAKVARS* vars = nvkTrayVars();
    if (!vars) return;
    vars->AddDwgInitFunc([](NORVAKVARS* store) {
        // The tooltip's starting value 7 is 1 + 2 + 4: type and dimensions lines on, both height
        // lines (8 and 16) off. The upper limit 31 is 1 + 2 + 4 + 8 + 16, so each combination of
        // these bits fits the range.
        store->make(L"ELEKTRO_ANSCHLUSSTOOLTIP", 7, VST_DRAWING, NvkVarObject());
        store->make(L"ELEKTRO_SHOWSHADOWS", 1, VST_DRAWING, NvkVarObject());
        // The tooltip's bits: 1 type, 2 dimensions, 8 top edge, 16 bottom edge.
        NORVAKVARS::setRange(L"ELEKTRO_ANSCHLUSSTOOLTIP", 0, 31);
        NORVAKVARS::setRange(L"ELEKTRO_SHOWSHADOWS", 0, 1);
    });
    vars->AddMemInitFunc([](NORVAKVARS*) {});
    vars->initMem();
}

void nvkReadTraySettings()
{
    NORVAKVARS* vars = nvkTrayVars();
    if (!vars) return;
    // The locals start with the ports' present values and a setter runs only when get succeeds, so
    // a variable that cannot be read leaves its switch unchanged.
    int tooltip = nvkDbCableTrayAnschluss::modeTooltip();
    int shadows = nvkDbCableTrayAnschluss::shadows();
    if (vars->get(L"ELEKTRO_ANSCHLUSSTOOLTIP", tooltip, VST_DECLARED, NvkVarObject())) {
        nvkDbCableTrayAnschluss::setModeTooltip(tooltip);
    }
    if (vars->get(L"ELEKTRO_SHOWSHADOWS", shadows, VST_DECLARED, NvkVarObject())) {
        nvkDbCableTrayAnschluss::setShadows(shadows);
    }
}
