// Traycore as a module: class registration, views, drawing settings and the IFC
// classification of cable-tray parts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "AcDbLine.h"
#include "AcRxClass.h"
#include "NORVAKVARS.h"
#include "NvkDispRepMgr.h"
#include "nvkBauteilKlassifizierung.h"
#include "nvkDbCableTray.h"
#include "nvkDbCableTrayAnschluss.h"
#include "nvkPartsDataDictDecorator.h"

#include <cwchar>
#include "nvkTrayClassification.h"
#include "nvkTrayModule.h"
#include "nvkTrayRegistration.h"
#include "traycore_test_support.h"

// The DXF names are spelled out because they do not follow from the class names: the three view
// classes carry DUCT where the class name has CableTray, so upper-casing the name would give a
// wrong expectation.
TEST(TraycoreModule, ClassesAreRegisteredWithTheirParentsAndDxfNames)
{
    traycoreInit();
    struct Case {
        const wchar_t* name;
        const wchar_t* parent;
        const wchar_t* dxfName;
    } cases[] = {{L"nvkDbCableTray", L"nvkDbMediumObject", L"NVKDBCABLETRAY"},
                 {L"nvkDbCableTrayBezugDispRep", L"NvkDbDispRep", L"NVKDBDUCTBEZUGDISPREP"},
                 {L"nvkDbCableTrayBodyDispRep", L"NvkDbDispRep", L"NVKDBDUCTBODYDISPREP"},
                 {L"nvkDbCableTrayLineDispRep", L"NvkDbDispRep", L"NVKDBDUCTLINEDISPREP"},
                 {L"nvkDbCabletrayDataDict", L"nvkPartsDataDict", L"NVKDBCABLETRAYDATADICT"},
                 {L"nvkDbCabletrayDataDictRecord", L"nvkPartsDataDictRecord", L"NVKDBCABLETRAYDATADICTRECORD"}};
    for (const Case& c : cases) {
        // Copying wide characters one by one into a narrow string works here because the class
        // names are plain ASCII; the trace names the failing row.
        SCOPED_TRACE(std::string(c.name, c.name + wcslen(c.name)));
        const AcRxClass* cls = acrxFindClass(c.name);
        // ASSERT rather than EXPECT, since the lines below dereference the pointer.
        ASSERT_NE(cls, nullptr);
        EXPECT_EQ(std::wstring(cls->dxfName()), c.dxfName);
        ASSERT_NE(cls->myParent(), nullptr);
        EXPECT_EQ(std::wstring(cls->myParent()->name()), c.parent);
        EXPECT_EQ(cls->proxyFlags(), 1);
    }
    // The two table kinds are found by kind name, apart from the classes, as both share one table
    // class.
    EXPECT_NE(nvkPartsDataDictDecorator::findFactory(L"KabelKanalVariabel"), nullptr);
    EXPECT_NE(nvkPartsDataDictDecorator::findFactory(L"KabelKanalFix"), nullptr);
}

TEST(TraycoreModule, ThreeViewsAndAllOfThemRemovedAgain)
{
    traycoreInit();
    NvkDispRepMgr* manager = NvkDispRepMgr::instance();
    const std::vector<NvkDispRepMgr::View> views = manager->getViews(nvkDbCableTray::desc());
    // The size must hold before the elements are indexed; the order checked below is that of the
    // registration table.
    ASSERT_EQ(views.size(), 3u);
    EXPECT_EQ(views[0].viewName, L"A_Koerper");
    EXPECT_EQ(views[1].viewName, L"P_Bezugskanten");
    EXPECT_EQ(views[2].viewName, L"I_Anschlusspfeile");
    EXPECT_FALSE(manager->hasView(nvkDbCableTray::desc(), L"M_Rohrachsen"));
    // The manager is one object for the whole process, so the views removed here are registered
    // again at the end, which also shows that removal leaves nothing that hinders a new
    // registration.
    nvkUnregisterTrayViews();
    EXPECT_TRUE(manager->getViews(nvkDbCableTray::desc()).empty());
    nvkRegisterTrayViews();
    EXPECT_EQ(manager->getViews(nvkDbCableTray::desc()).size(), 3u);
}

// Follows a setting along its whole path: from the settings store through nvkReadTraySettings into
// the static switches, and from there into the tooltip text of a port.
TEST(TraycoreModule, DrawingSettingsReachThePorts)
{
    traycoreInit();
    NORVAKVARS* vars = GetNorvakVarsPtr();
    ASSERT_NE(vars, nullptr);
    // The order counts: the variables are declared, then given values, and the ports see those
    // values only once nvkReadTraySettings has run.
    nvkDeclareTraySettings();
    vars->make_set(L"ELEKTRO_ANSCHLUSSTOOLTIP", 2, VST_DRAWING);
    vars->make_set(L"ELEKTRO_SHOWSHADOWS", 0, VST_DRAWING);
    nvkReadTraySettings();
    EXPECT_EQ(nvkDbCableTrayAnschluss::modeTooltip(), 2);
    EXPECT_EQ(nvkDbCableTrayAnschluss::shadows(), 0);
    nvkDbCableTrayAnschluss port;
    port.setBreite(200.0);
    port.setHoehe(60.0);
    // Mode 2 is the dimensions bit alone, so the text has no type line: width 200.0 and height
    // 60.0 give 200x60.
    EXPECT_EQ(port.getVerbindungsBezeichnung(), L"200x60");
    // The mode is static, so the change reaches a port that already exists; with no bit set the
    // text is empty.
    nvkDbCableTrayAnschluss::setModeTooltip(0);
    EXPECT_TRUE(port.getVerbindungsBezeichnung().empty());
    // The switches outlast the test, so they are put back to 7 and 1, the values the module
    // declares for them.
    nvkDbCableTrayAnschluss::setModeTooltip(7);
    nvkDbCableTrayAnschluss::setShadows(1);
}

TEST(TraycoreModule, WithoutASettingsStoreThePortsShowNoTooltip)
{
    // Run apart in a fresh process: the mode before any drawing was read, and a read without
    // a settings store, which leaves it as it is.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The statement runs in a child process, so clearing the settings pointer does not reach the
    // other tests. The verdict travels as the exit code, 0 when all three conditions hold and 1
    // otherwise, and _Exit ends the child without running static destructors or exit handlers.
    EXPECT_EXIT(
        {
            traycoreInit();
            nvkTrayVars() = nullptr;
            nvkReadTraySettings();
            nvkDbCableTrayAnschluss port;
            port.setBreite(200.0);
            port.setHoehe(60.0);
            std::_Exit(nvkDbCableTrayAnschluss::modeTooltip() == 0 && nvkDbCableTrayAnschluss::shadows() == 1 &&
                               port.getVerbindungsBezeichnung().empty()
                           ? 0
                           : 1);
        },
        testing::ExitedWithCode(0), "");
}

// Covers both sides of the fitting decision: kEtKanal and kEtStutzen are segments, the other codes
// are fittings. The unknown code -1 shows that such a part is still accepted and classed as a
// fitting without a defined type.
TEST(TraycoreModule, ClassificationOfEveryKind)
{
    traycoreInit();
    struct Case {
        int kind;
        const wchar_t* ifcClass;
        const wchar_t* ifcType;
        const wchar_t* predefined;
    } cases[] = {
        {kEtKanal, L"ifcFlowSegment", L"ifcCableCarrierSegmentType", L".CABLETRAYSEGMENT."},
        {kEtStutzen, L"ifcFlowSegment", L"ifcCableCarrierSegmentType", L".CABLETRAYSEGMENT."},
        {kEtBogen, L"ifcFlowFitting", L"ifcCableCarrierFittingType", L".BEND."},
        {kEtTStueck, L"ifcFlowFitting", L"ifcCableCarrierFittingType", L".TEE."},
        {kEtKreuzung, L"ifcFlowFitting", L"ifcCableCarrierFittingType", L".CROSS."},
        {kEtUebergangAsym, L"ifcFlowFitting", L"ifcCableCarrierFittingType", L".REDUCER."},
        {kEtEtage, L"ifcFlowFitting", L"ifcCableCarrierFittingType", L".NOTDEFINED."},
        {-1, L"ifcFlowFitting", L"ifcCableCarrierFittingType", L".NOTDEFINED."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        nvkDbCableTray part;
        part.setBauteilTyp(c.kind);
        std::wstring system, category, type, fourth = L"kept", ifcClass, ifcType, predefined;
        // Asks through the classification service instead of calling classify directly, so the
        // test also fails when the function has not been registered there.
        EXPECT_TRUE(nvkBauteilKlassifizierung::getPartTypeTexts(&part, &system, &category, &type, &fourth, &ifcClass,
                                                                &ifcType, &predefined));
        EXPECT_EQ(ifcClass, c.ifcClass);
        EXPECT_EQ(ifcType, c.ifcType);
        EXPECT_EQ(predefined, c.predefined);
        // The fourth text starts with a marker value, because an empty string could not show
        // whether it had been written to.
        EXPECT_EQ(fourth, L"kept");
        EXPECT_EQ(type, part.bauteilTypString(c.kind));
    }
    AcDbLine line;
    std::wstring untouched = L"x";
    // One string stands in for all seven outputs, so a write to any of them would show in the
    // single check that follows.
    EXPECT_FALSE(classify(&line, &untouched, &untouched, &untouched, &untouched, &untouched, &untouched, &untouched));
    EXPECT_EQ(untouched, L"x");
    // A separator reaches the type text.
    nvkDbCableTray ladder;
    ladder.setBauteilTyp(kEtKanal);
    ladder.setParameterDouble(20, 60.0);
    std::wstring type;
    classify(&ladder, nullptr, nullptr, &type, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(type, ladder.bauteilTypString(kEtKanal));
    nvkDbCableTray plain;
    // No wording is fixed here: it is enough that the text of the part with the parameter set is
    // longer than that of a plain part of the same kind.
    EXPECT_GT(type.size(), plain.bauteilTypString(kEtKanal).size());
}
