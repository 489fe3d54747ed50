// Loading, unloading and loading Washplan again: the commands, side-panel controls, print
// themes, application info and catalogue handlers exist once while loaded and not at all after;
// the drawing settings start from the configuration; panel buttons paste their commands.
#include "washplan_test_support.h"

#include <cmath>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "CDesktopControl.h"
#include "CDesktopManager.h"
#include "CDesktopManagerImpl.h"
#include "CIWProduct.h"
#include "CNode.h"
#include "CVorwandDlg.h"
#include "MontageBesonderheit.h"
#include "NvkAppDbx.h"
#include "WashplanCommands.h"
#include "WashplanModule.h"
#include "WashplanSettings.h"
#include "WashplanUi.h"
#include "acdbRegApp.h"
#include "nvkApplicationManager.h"
#include "nvkCatalogManager.h"
#include "nvkKomponentenManager.h"

namespace {

// Counts and flags read back from the host's registries at one moment. The tests compare one taken
// while the module is loaded with one taken after its unload.
struct Snapshot {
    int commands = 0;
    int direct = 0;  // commands registered with their package's own handler
    // Starts at -1 because flags of 0 are a legal answer; -1 left over means that BP_IWLayout was
    // not found in the group.
    int layoutFlags = -1;
    int controls = 0;
    // Same -1 start: the ordinary edition expects 0 here, which a default of 0 would report even
    // if the button were absent.
    int vorwandFlags = -1;
    int themes = 0;
    int appInfos = 0;
    bool productHandler = false;
    bool productClassByName = false;  // the product class in the process-wide list of classes
};

// Walks the command stack, the panel, the application manager and the catalogue manager, and
// counts what carries this module's group, instance or name. It also checks each command on the
// way, so a bad local name fails in whichever test calls it.
Snapshot take()
{
    Snapshot s;
    for (const AcEdCommand& command : acedRegCmds->commands()) {
        // The stack is shared by the process, so commands of other groups must not enter the
        // count.
        if (command.group != washplanCommandGroup()) continue;
        ++s.commands;
        if (command.globalName == L"BP_IWLayout") s.layoutFlags = command.flags;
        EXPECT_EQ(command.globalName, command.localName);
        // Looks the registered command up in the module's own table by name and handler together.
        // A command registered through a wrapper, or with a null function, adds to commands but
        // not to direct, and the two totals then differ.
        for (std::size_t i = 0; i < kWashplanCommandCount; ++i)
            if (command.globalName == washplanCommands()[i].name && command.function == washplanCommands()[i].handler &&
                command.function != nullptr)
                ++s.direct;
    }
    CDesktopManagerImpl* panel = CDesktopManager::GetDesktopManager()->impl();
    for (const auto& [name, control] : panel->m_controlMap) {
        // Other modules may own controls in the same map; ownership is decided by the module
        // handle, not by the control's name.
        if (control->m_module != washplanInstance()) continue;
        ++s.controls;
        if (name == CString(L"bnVorwand")) s.vorwandFlags = control->m_flags;
    }
    nvkApplicationManager* manager = nvkApplicationManager::instance();
    // The comparison yields 0 or 1, so adding it counts the matching themes.
    for (const nvkPrintThema& t : manager->printThemas()) s.themes += t.module == kWashplanModuleName;
    for (const nvkAppInfo& i : manager->appInfos()) s.appInfos += i.module == kWashplanModuleName;
    // Asks for one of the two catalogue nodes, ScanFile; the PRODUKT node is checked in the panel
    // and handler test further down.
    s.productHandler = nvkCatalogManager::getInstance()->handlerClassForNode(L"BADPLANUNG", L"ScanFile") ==
                       RUNTIME_CLASS(CIWProduct);
    // Searches by the name as text, so a class that stayed in the runtime's list after the unload
    // is found even when no catalogue node points to it any more.
    s.productClassByName = CRuntimeClass::FromName("CIWProduct") != nullptr;
    return s;
}

}  // namespace

TEST_F(WashplanTest, LoadUnloadLoadLeavesOneSetOfEverything)
{
    // The edition decides the flags of the bnVorwand button: 0 in the ordinary edition, 24 in
    // edition 5. The counts must be the same in both.
    const struct {
        const char* name;
        int edition;
        int vorwandFlags;
    } cases[] = {{"ordinary edition", 0, 0}, {"edition 5", 5, 24}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture hands over a loaded module, so it goes first. The edition has to be set
        // between unload and load, because the panel controls take their flags while loading.
        unload();
        setHmVersion(c.edition);
        load();
        Snapshot loaded = take();
        EXPECT_EQ(loaded.commands, 18);
        EXPECT_EQ(loaded.direct, 18) << "every command calls its work directly";
        EXPECT_EQ(loaded.layoutFlags, 2) << "only the layouts take the pick-first selection";
        EXPECT_EQ(loaded.controls, 11);
        EXPECT_EQ(loaded.vorwandFlags, c.vorwandFlags);
        EXPECT_EQ(loaded.themes, 4);
        EXPECT_EQ(loaded.appInfos, 1);
        EXPECT_TRUE(loaded.productHandler);
        unload();
        // Only counts and registrations are compared here; the two flag fields simply stay at -1
        // when nothing is found.
        Snapshot gone = take();
        EXPECT_EQ(gone.commands, 0);
        EXPECT_EQ(gone.controls, 0);
        EXPECT_EQ(gone.themes, 0);
        EXPECT_EQ(gone.appInfos, 0);
        EXPECT_FALSE(gone.productHandler);
        EXPECT_FALSE(gone.productClassByName) << "nothing of the module stays registered after the unload";
        // The second load shows doubled registrations: leftovers from the first would give 36
        // commands instead of 18. It also leaves the module loaded for the next round's unload and
        // for the theme lookup after the loop.
        load();
        EXPECT_EQ(take().commands, 18);
        EXPECT_EQ(take().controls, 11);
    }
    // The themes in their order, with their formats.
    const nvkPrintThema* parts = nvkApplicationManager::instance()->printThema(kWashplanModuleName, L"Material-Stückliste");
    ASSERT_NE(parts, nullptr);
    EXPECT_EQ(parts->formats, L"TXT|ASCII-Ausgabe;XLS|Excel-Export;ASD|ASD-Export");
    EXPECT_EQ(parts->group, L"3D Badgestaltung");
}

TEST_F(WashplanTest, ANewDrawingStartsFromTheConfigurationAndRegistersItsApplications)
{
    // The same pointer is used throughout the test although the working drawing changes, so it
    // answers for whichever drawing is current.
    NORVAKVARS* vars = GetNorvakVarsPtr();
    EXPECT_DOUBLE_EQ(vars->getDouble(L"IW_MAX_WANDGEWICHT"), 80.0);
    EXPECT_DOUBLE_EQ(getIwVerkleidungsdicke(), 20.0);
    for (const std::wstring& application : washplanXDataApplications()) {
        // Narrows the name character by character for the trace text; this is good enough for
        // plain ASCII names.
        SCOPED_TRACE(std::string(application.begin(), application.end()));
        // The search hands back a result-buffer chain that the caller owns, hence the release
        // after each lookup.
        resbuf* found = acdbTblSearch(L"APPID", application.c_str(), 0);
        EXPECT_NE(found, nullptr);
        acutRelRb(found);
    }
    // Writes the configuration keys, with 1 as last argument; the drawing's own keys are written
    // with 0 elsewhere in these tests. The configuration is copied into a drawing when its
    // settings are declared, so the open drawing must still answer 80.
    vars->set(L"IW_MAX_WANDGEWICHT_CFG", 95.0, 1);
    vars->set(L"IW_DIST_INSTWAND_CFG", 30.0, 1);
    EXPECT_DOUBLE_EQ(vars->getDouble(L"IW_MAX_WANDGEWICHT"), 80.0) << "a declared drawing keeps its value";

    // Created after the configuration changed, so its settings start from 95 and 30.
    TestDrawing second;  // the working drawing now
    EXPECT_DOUBLE_EQ(vars->getDouble(L"IW_MAX_WANDGEWICHT"), 95.0);
    // The accessor gives half the stored distance: 30 from the configuration reads as 15.
    EXPECT_DOUBLE_EQ(getIwHalbeDistInstwand(), 15.0);
    resbuf* found = acdbTblSearch(L"APPID", L"NORVAK_POSNR", 0);
    EXPECT_NE(found, nullptr) << "the second drawing registers the applications as well";
    acutRelRb(found);
}

// A drawing's stored value that is no number, below zero or above what its settings allow
// (damaged or edited data) reaches no wall: the accessors give the declared default instead.
TEST_F(WashplanTest, ADamagedDrawingSettingReadsAsItsDefault)
{
    // One row for each accessor that checks the stored value before giving it out.
    struct Accessor {
        const wchar_t* key;
        double (*read)();
        double fallback;  // the declared default
        double sound;     // a value inside the range, given back as it is
        // Differs from sound only for IW_DIST_INSTWAND, whose accessor halves: 50 stored gives 25.
        double expected;  // what the accessor makes of the sound value
    };
    const Accessor accessors[] = {
        {L"IW_VERKLEIDUNGSDICKE", &getIwVerkleidungsdicke, 20.0, 12.5, 12.5},
        {L"IW_DIST_MASSIV", &getIwDistMassiv, 0.0, 40.0, 40.0},
        {L"IW_DIST_BODEN", &getIwDistBoden, 0.0, 30.0, 30.0},
        {L"IW_DIST_INSTWAND", &getIwHalbeDistInstwand, 0.0, 50.0, 25.0},
    };
    // NaN compares false with everything, so a test written as "below minimum or above maximum"
    // would let it through. 5000.5 lies just over the 5000 limit of the distances, and far over
    // the 200 limit of the cladding.
    const double damaged[] = {std::nan(""), -5.0, 1e300, std::numeric_limits<double>::infinity(), 5000.5};
    NORVAKVARS* vars = GetNorvakVarsPtr();
    for (const Accessor& a : accessors) {
        SCOPED_TRACE(std::string(a.key, a.key + std::wcslen(a.key)));
        for (double value : damaged) {
            SCOPED_TRACE(value);
            vars->set(a.key, value, 0);
            EXPECT_DOUBLE_EQ(a.read(), a.fallback);
        }
        // Written after the damaged values on purpose: the fallback must not stick once the
        // drawing holds a usable number again.
        vars->set(a.key, a.sound, 0);
        EXPECT_DOUBLE_EQ(a.read(), a.expected);
    }
}

TEST_F(WashplanTest, ADrawingOpenedAfterTheUnloadGetsNothingOfTheModuleTillItLoadsAgain)
{
    NORVAKVARS* vars = GetNorvakVarsPtr();
    unload();
    {
        // The inner scope ends this drawing before the module loads again, so the values read
        // further down come from a drawing opened after the load.
        TestDrawing later;  // the working drawing now
        EXPECT_FALSE(vars->exists(L"IW_MAX_WANDGEWICHT", 0));
        resbuf* found = acdbTblSearch(L"APPID", L"NORVAK_POSNR", 0);
        EXPECT_EQ(found, nullptr);
        // Null is the expected result; the release matters only when the expectation above has
        // failed.
        if (found) acutRelRb(found);
    }
    load();
    // Opened after the load, this drawing must get both the settings and the registered
    // applications again.
    TestDrawing again;
    EXPECT_DOUBLE_EQ(vars->getDouble(L"IW_MAX_WANDGEWICHT"), 80.0);
    resbuf* found = acdbTblSearch(L"APPID", L"NORVAK_POSNR", 0);
    EXPECT_NE(found, nullptr);
    acutRelRb(found);
}

TEST_F(WashplanTest, TheComponentInsertionSettingsDeclareTheRangeThePromptAccepts)
{
    struct Case {
        const wchar_t* key;
        double value;
        bool accepted;
    };
    // Values on both sides of each limit, the limits being inclusive. For BP_MHEIGHT, -1 and 20000
    // pass while -400 and 20001 do not; for BP_WANDMONTAGE, 0 and 1 pass while -5 and 2 do not.
    const Case cases[] = {
        {L"BP_WANDMONTAGE", -5, false}, {L"BP_WANDMONTAGE", 0, true},    {L"BP_WANDMONTAGE", 1, true},
        {L"BP_WANDMONTAGE", 2, false},  {L"BP_MHEIGHT", -400, false},   {L"BP_MHEIGHT", -1, true},
        {L"BP_MHEIGHT", 20000, true},   {L"BP_MHEIGHT", 20001, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.value));
        double minimum = 0.0, maximum = 0.0;
        // Fails for a key that declares no range, and stops the test there, since the comparison
        // below would then run on the zeros set above.
        ASSERT_TRUE(NORVAKVARS::getRange(c.key, minimum, maximum));
        EXPECT_EQ(c.value >= minimum && c.value <= maximum, c.accepted);
    }
}

// The settings command checks a typed number against the range the key declares; a key
// without one took anything (a 12-digit item number, a 50 mm bar length, a negative cladding).
TEST_F(WashplanTest, EveryNumberSettingDeclaresTheRangeItsDialogAllows)
{
    struct Case {
        const wchar_t* key;
        double minimum;
        double maximum;
    };
    // A key and its _CFG partner carry the same range, so a number accepted into the configuration
    // is also valid in the drawings that start from it.
    const Case cases[] = {
        {L"DIGITS_POSNR", 0, 10},
        {L"IW_MAX_STABLAENGE", 100, 20000},
        {L"IW_MAX_STABLAENGE_CFG", 100, 20000},
        {L"IW_VERKLEIDUNGSDICKE", 1, 200},
        {L"IW_VERKLEIDUNGSDICKE_CFG", 1, 200},
        {L"IW_MAX_WANDGEWICHT", 1, 1000},
        {L"IW_MAX_WANDGEWICHT_CFG", 1, 1000},
        {L"IW_MAX_WANDLAENGE", 100, 20000},
        {L"IW_MAX_WANDBREITE", 100, 20000},
        {L"IW_DIST_MASSIV", 0, 5000},
        {L"IW_DIST_BODEN", 0, 5000},
        {L"IW_DIST_INSTWAND", 0, 5000},
        {L"IW_VORMONTAGE", 0, 1},
        {L"AUTO_KOMPLETT", 0, 2},
        {L"IW_USE_SIMPLE_DRAWINGS", 0, 1},
        {L"IW_VERKLEIDUNGSPLATTE_TYP", 0, 1},
        {L"STL_LANGTEXT", 0, 1},
        {L"STL_GANZEWAND", 0, 1},
        {L"STL_AUSGABE_SCHIENE_TYP", 0, 2},
        {L"STL_AUSGABE_VERBINDER_TYP", 0, 2},
        {L"STL_AUSGABE_BEPLANKUNGS_TYP", 0, 2},
        {L"STL_AUSGABE_SPACHTEL_TYP", 0, 1},
        {L"POS_TXT_HOEHE", 0.1, 1000},
        {L"POS_FARBE_NR", 0, 256},
        {L"POSNR_RAHMEN", 0, 1},
        {L"POSNR_RAHMEN_FAKTOR", 0, 100},
        {L"POSNR_RAHMEN_BREITE", 0, 10000},
        {L"POSNR_RAHMEN_HOEHE", 0, 10000},
        {L"FARBE_POSRAHMEN", 0, 256},
        {L"FARBE_POSLINIE", 0, 256},
        {L"ASK_POSNR", 0, 1},
        {L"POS_GLEICHE_BAUTEILE", 0, 1},
        {L"MANUELL_POSITIONIEREN", 0, 1},
        {L"USE_FREE_POS", 0, 1},
        {L"lastFormTab", 0, 4},
        {L"lastFrei", 0, 1},
    };
    NORVAKVARS* vars = GetNorvakVarsPtr();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key, c.key + std::wcslen(c.key)));
        double minimum = 0.0, maximum = 0.0;
        ASSERT_TRUE(NORVAKVARS::getRange(c.key, minimum, maximum));
        // Exact comparison of doubles: a lower limit of 0.1 must be declared as that very value,
        // not as a rounded float.
        EXPECT_EQ(minimum, c.minimum);
        EXPECT_EQ(maximum, c.maximum);
        // No value has been set in this test, so this reads what the drawing started with.
        const double value = vars->getDouble(c.key);
        EXPECT_TRUE(value >= minimum && value <= maximum) << "the default lies in its range: " << value;
    }
    // The item counter runs up to the largest number that is not the "unset" answer.
    double minimum = 0.0, maximum = 0.0;
    ASSERT_TRUE(NORVAKVARS::getRange(L"LETZTE_POSITION", minimum, maximum));
    EXPECT_EQ(minimum, 0);
    // Strictly below: a counter that reached kVarUnsetInt could not be told from one that was
    // never set.
    EXPECT_LT(maximum, kVarUnsetInt);
}

TEST_F(WashplanTest, TheSawLabelsCommandIsBuiltAndButtonsPasteTheirCommands)
{
    // The saw labels are built: the command asks for rails (none given here) and ends.
    HostLog::instance().clear();
    // The log is emptied just before, so the text searched below comes from this run alone.
    acedEditor->runCommand(L"BP_SawLabels");
    EXPECT_EQ(HostLog::instance().text().find("not available yet"), std::string::npos);

    CDesktopManagerImpl* panel = CDesktopManager::GetDesktopManager()->impl();
    const struct {
        const wchar_t* control;
        const wchar_t* pasted;
    } buttons[] = {{L"bnVorwand", L"_BP_InstallWall"},    {L"bnVorwandTeilen", L"_BP_CutWall"},
                   {L"bnMontage", L"_BP_IWLayout"},       {L"bnEtikett", L"_BP_SawLabels"},
                   {L"bnLabelProduct", L"_BP_Label"},     {L"bnUpdatePosnr", L"_BP_UpdatePosnr"},
                   {L"bnDrawProfile", L"_BP_DrawProfile"}};
    for (const auto& b : buttons) {
        // A missing control or an empty click handler must stop the test before it is dereferenced
        // or called, hence the two ASSERT checks.
        auto it = panel->m_controlMap.find(CString(b.control));
        ASSERT_NE(it, panel->m_controlMap.end());
        ASSERT_TRUE(it->second->m_click);
        // Empties the input queue so that the token read next was pasted by this click and not
        // left by the previous one.
        HostInput::instance().clear();
        it->second->m_click(CString(b.control));
        InputToken token;
        ASSERT_TRUE(HostInput::instance().next(token));
        // The pasted text is the registered global name with a leading underscore, which AutoCAD
        // reads as the language-independent name: bnMontage pastes _BP_IWLayout for BP_IWLayout.
        EXPECT_EQ(token.text, b.pasted);
    }
    HostInput::instance().clear();

    washplanAppendLayerComponents();
    ASSERT_NE(nvkKomponentenManager::instance()->findKomponente(L"VWÄNDE"), nullptr);
    EXPECT_EQ(nvkKomponentenManager::instance()->colorOf(L"VWÄNDE"), 120);
    // Asks twice and compares the answers; a page created on each call would give two different
    // objects.
    EXPECT_EQ(washplanSettingsPage(), washplanSettingsPage()) << "one settings page for the process";
}

// What the module shows the host: every side-panel control with its kind, caption and pasted
// command; the print themes in their order with group, formats and callbacks (the two saw lists
// share their finish); the application info; the three layer components; the product class on
// both catalogue nodes.
TEST_F(WashplanTest, ThePanelThemesLayerComponentsAndHandlersAreTheModulesOwn)
{
    CDesktopManagerImpl* panel = CDesktopManager::GetDesktopManager()->impl();
    const struct {
        const wchar_t* control;
        const wchar_t* caption;
        const wchar_t* pasted;  // null: a label
    } controls[] = {
        {L"bnVorwand", L"Vorwandkonstruktion ...", L"_BP_InstallWall"},
        {L"bnVorwandTeilen", L"Vorwand teilen <", L"_BP_CutWall"},
        {L"bnDrawProfile", L"Profil zeichnen <", L"_BP_DrawProfile"},
        {L"bnDrawConnector", L"Winkelverbinder zeichnen <", L"_BP_DrawConnector"},
        {L"bnDrawDoubleConnector", L"Parallelverbinder zeichnen <", L"_BP_DrawDoubleConnector"},
        {L"bnChangeProfileLength", L"Profillänge ändern <", L"_BP_ChangeProfileLength"},
        {L"labBadplanung", L"Badplanung", nullptr},
        {L"bnMontage", L"Montageplan <", L"_BP_IWLayout"},
        {L"bnEtikett", L"Etiketten ...", L"_BP_SawLabels"},
        {L"bnLabelProduct", L"Beschriften ...", L"_BP_Label"},
        {L"bnUpdatePosnr", L"Positionsnummern aktualisieren <", L"_BP_UpdatePosnr"},
    };
    for (const auto& c : controls) {
        SCOPED_TRACE(toUtf8(c.control));
        auto it = panel->m_controlMap.find(CString(c.control));
        ASSERT_NE(it, panel->m_controlMap.end());
        const CDesktopControl& control = *it->second;
        EXPECT_EQ(std::wstring(control.m_caption.GetString()), c.caption);
        // The kind follows from the table: a row with a pasted command must be a button, a row
        // with null a label.
        EXPECT_EQ(control.m_kind, c.pasted ? CDesktopControl::kButton : CDesktopControl::kLabel);
        // A label has no command to paste, so the click checks below do not apply to it.
        if (!c.pasted) continue;
        ASSERT_TRUE(control.m_click);
        HostInput::instance().clear();
        control.m_click(CString(c.control));
        InputToken token;
        ASSERT_TRUE(HostInput::instance().next(token));
        EXPECT_EQ(token.text, c.pasted);
    }
    HostInput::instance().clear();

    nvkApplicationManager* manager = nvkApplicationManager::instance();
    // Holds addresses of the manager's entries rather than copies, so the module must stay loaded
    // until the last check on them.
    std::vector<const nvkPrintThema*> themes;
    for (const nvkPrintThema& t : manager->printThemas())
        if (t.module == kWashplanModuleName) themes.push_back(&t);
    const struct {
        const wchar_t* theme;
        const wchar_t* formats;
    } expected[] = {{L"Material-Stückliste", L"TXT|ASCII-Ausgabe;XLS|Excel-Export;ASD|ASD-Export"},
                    {L"Beplankungsliste", L"TXT|ASCII-Ausgabe"},
                    {L"Sägeliste - sortiert", L"TXT|ASCII-Ausgabe"},
                    {L"Sägeliste - optimiert", L"TXT|ASCII-Ausgabe"}};
    // Must stop on a mismatch, because the loop uses the same index for both lists.
    ASSERT_EQ(themes.size(), std::size(expected));
    for (std::size_t k = 0; k < themes.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(themes[k]->theme, expected[k].theme);
        EXPECT_EQ(themes[k]->formats, expected[k].formats);
        EXPECT_EQ(themes[k]->group, L"3D Badgestaltung");
        EXPECT_EQ(themes[k]->first, 0);
        EXPECT_EQ(themes[k]->second, 1);
        EXPECT_EQ(themes[k]->last, 0);
        EXPECT_TRUE(themes[k]->prepare && themes[k]->render && themes[k]->cleanup && themes[k]->exportList);
    }
    // Indexes 2 and 3 are the sorted and the optimised saw list. They share cleanup but must
    // differ in prepare, which is what makes them two lists.
    EXPECT_EQ(themes[2]->cleanup, themes[3]->cleanup) << "the saw lists share their finish";
    EXPECT_NE(themes[0]->cleanup, themes[2]->cleanup);
    EXPECT_NE(themes[2]->prepare, themes[3]->prepare);

    // Keeps the last match; that there is exactly one entry is checked by the load and unload
    // test.
    const nvkAppInfo* info = nullptr;
    for (const nvkAppInfo& i : manager->appInfos())
        if (i.module == kWashplanModuleName) info = &i;
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->title, L"Badplanung");
    EXPECT_EQ(info->version, 8.0);
    EXPECT_EQ(info->flag, 0);
    EXPECT_TRUE(info->settingsPage && info->layerComponents);
    EXPECT_FALSE(info->third || info->fourth);

    // The components are looked up after this call, which adds them to the component manager.
    washplanAppendLayerComponents();
    const struct {
        const wchar_t* key;
        int colour;
    } components[] = {{L"VWÄNDE", 120}, {L"BTZUB", 7}, {L"BEFEST", 7}};
    for (const auto& c : components) {
        SCOPED_TRACE(toUtf8(c.key));
        ASSERT_NE(nvkKomponentenManager::instance()->findKomponente(c.key), nullptr);
        EXPECT_EQ(nvkKomponentenManager::instance()->colorOf(c.key), c.colour);
        EXPECT_EQ(nvkKomponentenManager::instance()->lineWeightOf(c.key), 25);
    }

    for (const wchar_t* node : {L"PRODUKT", L"ScanFile"})
        EXPECT_EQ(nvkCatalogManager::getInstance()->handlerClassForNode(L"BADPLANUNG", node), RUNTIME_CLASS(CIWProduct));
}

TEST_F(WashplanTest, TheWallDialogNeedsMillimetresAndIsOneObject)
{
    NORVAKVARS* vars = GetNorvakVarsPtr();
    // The unit must be 1.0 to open the dialog. The middle case misses it by 0.000001 and is still
    // refused, so the tolerance has to be smaller than that.
    const struct {
        const char* name;
        double unit;
        bool opens;
    } cases[] = {{"metres", 1000.0, false}, {"almost millimetres", 0.999999, false}, {"millimetres", 1.0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A dialog or message left from the previous case would falsify both checks, so both are
        // removed before the command runs.
        destroyVorwandDlg();
        nvkMessageBoxes::clearRecords();
        vars->set(L"ZEICHNUNGSEINHEIT", c.unit, 0);
        acedEditor->runCommand(L"BP_InstallWall");
        // The object alone is not enough: it counts as open only when it also has a window.
        EXPECT_EQ(vorwandDlg() != nullptr && vorwandDlg()->GetSafeHwnd() != nullptr, c.opens);
        // Dialog and message exclude each other: an empty record list is expected exactly when the
        // dialog opens.
        EXPECT_EQ(nvkMessageBoxes::records().empty(), c.opens) << "the unit message";
    }
    // Relies on the millimetre case being the last in the table; it leaves the dialog open and the
    // unit at 1.0 for the second run.
    CVorwandDlg* first = vorwandDlg();
    // Hidden, not destroyed, so the command has to show the existing object again instead of
    // building a new one.
    first->ShowWindow(SW_HIDE);
    acedEditor->runCommand(L"BP_InstallWall");
    EXPECT_EQ(vorwandDlg(), first) << "the same dialog comes back";
    EXPECT_TRUE(first->IsWindowVisible());
    // From here on the pointer kept in first must not be used; only the accessor is asked.
    unload();
    EXPECT_EQ(vorwandDlg(), nullptr) << "unloading closes the dialog";
    load();
}

// What the module read at first use goes with its unload, and a reload reads it again: the
// special-assembly file, the product edition and the catalogues' extra-data tables.
TEST_F(WashplanTest, AReloadReadsWhatTheModuleReadAgain)
{
    // Kept for the last line of the test, because the data root outlives the test. The checks in
    // between are EXPECT, so a failed one still reaches the restore.
    const std::wstring oldRoot = NvkAppDbx::dataRoot();
    const std::filesystem::path root = m_home / "data";
    std::filesystem::create_directories(root / "Washplan18" / "blocks");
    NvkAppDbx::setDataRoot(root.wstring() + L"/");
    const std::filesystem::path special = root / "Washplan18" / "blocks" / "FramboxMontageBesonderheiten.prd";
    // Replaces the whole file; the temporary stream closes at the end of the statement, so the
    // text is on disk before the next read. The four backslashes in the literal write two into the
    // file, and the lookup below finds the entry under a name with one.
    auto writeSpecial = [&](const char* holders) {
        std::ofstream(special, std::ios::binary) << "[B]\n[Artikel]\nName=KORL_KWIX\\\\WC-100\nHalteprofile=" << holders
                                                  << "\n[/Artikel]\n[/B]\n";
    };
    // Returns the left and right holder counts, the first two numbers of Halteprofile: 1:0:0:0
    // gives (1, 0) and 0:1:0:0 gives (0, 1).
    auto holders = [] {
        MontageBesonderheit found;
        findMontageBesonderheit(found, L"KORL_KWIX\\WC-100", 0, 2000, 200);
        return std::make_pair(found.halteprofilLinks, found.halteprofilRechts);
    };
    // File and edition are in place before the first question, since the module keeps what it read
    // then until it is unloaded.
    writeSpecial("1:0:0:0");
    setHmVersion(5);
    EXPECT_EQ(holders(), std::make_pair(1, 0));
    EXPECT_TRUE(isHmVersion5Cached());
    CNode node(L"PRODUKT");
    node.AddLeaf(L"ARTNR", L"WC-100");
    CIWProduct product;
    // Filling a product from a node makes the module remember the extra-data table of that folder.
    // This test creates no catalogue folder, yet the folder is expected to count as known.
    product.setFromNode(&node, (root / "catalogue").wstring() + L"/");
    EXPECT_EQ(iwproduct::extDataFoldersKnown(), 1);

    unload();
    // The new file and edition reverse the earlier answers, so any value kept across the reload
    // shows up as a failure below.
    writeSpecial("0:1:0:0");
    setHmVersion(0);
    // Asked before the load, which shows that the unload itself drops the tables.
    EXPECT_EQ(iwproduct::extDataFoldersKnown(), 0) << "the extra-data tables went with the unload";
    load();
    EXPECT_EQ(holders(), std::make_pair(0, 1)) << "the file as it is now";
    EXPECT_FALSE(isHmVersion5Cached()) << "the edition as it is now";
    NvkAppDbx::setDataRoot(oldRoot);
}
