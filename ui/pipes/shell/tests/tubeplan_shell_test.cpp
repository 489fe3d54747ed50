// Loading, unloading and loading Tubeplan again: its commands and its settings.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "AcEdCommandStack.h"
#include "AcRx.h"
#include "DrawingSettingsStorage.h"
#include "HostLog.h"
#include "MemoryDrawingStorage.h"
#include "NORVAKVARS.h"
#include "TubeplanSettings.h"
#include "nvkTubeplanCommands.h"

// The tests drive the module only through this entry point, sending the load and unload messages
// that the host would send.
extern "C" AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message, void* packet);

namespace {

// Gives each test a configuration folder, a drawing storage and a settings session of its own, so
// a value saved by one test cannot turn up as a default in the next.
class TubeplanShellTest : public testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the real folder name over the six X characters, so it needs a writable
        // string and not a literal.
        std::string pattern = (std::filesystem::temp_directory_path() / "tubeplanXXXXXX").string();
        m_home = ::mkdtemp(pattern.data());
        ::setenv("XDG_CONFIG_HOME", m_home.c_str(), 1);
        NORVAKVARS::setDrawingStorage(&m_storage);
        NORVAKVARS::resetSession();
        HostLog::instance().clear();
    }
    void TearDown() override
    {
        // Unloading comes first, while the storage and the folder still exist. Its result is not
        // checked, since a test may have unloaded the module already or never have loaded it.
        unload();
        // The storage is a member of the fixture and is destroyed with it, so the static pointer
        // to it has to be taken back here.
        NORVAKVARS::setDrawingStorage(nullptr);
        NORVAKVARS::resetSession();
        std::filesystem::remove_all(m_home);
    }
    // A failed assertion in a helper ends only the helper. The test itself runs on, so its later
    // checks may fail as a consequence of a failed load.
    void load() { ASSERT_EQ(acrxEntryPoint(AcRx::kInitAppMsg, nullptr), AcRx::kRetOK); }
    void unload() { acrxEntryPoint(AcRx::kUnloadAppMsg, nullptr); }

    static int commandsOfTheModule()
    {
        int count = 0;
        // The comparison adds 1 or 0, so commands that other groups registered on the same stack
        // do not count.
        for (const AcEdCommand& command : acedRegCmds->commands()) count += command.group == tubeplanCommandGroup();
        return count;
    }

    std::filesystem::path m_home;
    MemoryDrawingStorage m_storage;
};

// The order matters: entry i is compared with row i of the module's command table, so a command
// that is added or moved there has to be added or moved here as well.
const std::vector<std::wstring> kGlobalNames = {
    L"startPiping", L"3dRohrtrasse", L"startUebersprung", L"PipeProp", L"startPipeTstueckInsert",
    L"startCutPipe", L"rohrTest", L"poly2flex", L"GenPipesTw", L"GenPipesHz", L"startFlanschVerschraubung",
    L"removeFlanschVerschraubung", L"startPipeWeld", L"removePipeWeld", L"makeEquipmentInsulations",
    L"removeEquipmentInsulations", L"showEquipmentInsulationDlg", L"startRotateBauteil", L"startMoveBauteil",
    L"startRemoveBauteil", L"startPipeAutoConnect", L"startPipeTConnect", L"P3dBeschriften", L"P3dAktualisieren",
    L"P3dPositionieren", L"PCFExport", L"ggd", L"caif", L"startBehaelter", L"startVerteiler",
    L"startArmaturGenerator", L"startPwtGenerator", L"cml", L"startArmaturAuswahl"};

}  // namespace

TEST_F(TubeplanShellTest, LoadUnloadLoadRegistersEveryCommandOnceAndLeavesNothingBehind)
{
    struct Step {
        const char* name;
        bool loaded;
    };
    // The second round shows what one round cannot: a command that unloading left behind would be
    // registered twice or get in the way of the next load.
    const Step steps[] = {{"first load", true}, {"unload", false}, {"second load", true}, {"second unload", false}};
    // Asserted before the loop, because the index that runs over the names also reads the command
    // table, and a longer list here would read past its end.
    ASSERT_EQ(kGlobalNames.size(), kTubeplanCommandCount);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.loaded) {
            load();
        } else {
            unload();
        }

        EXPECT_EQ(commandsOfTheModule(), step.loaded ? 34 : 0);
        for (std::size_t i = 0; i < kGlobalNames.size(); ++i) {
            SCOPED_TRACE(std::string(kGlobalNames[i].begin(), kGlobalNames[i].end()));
            const AcEdCommand* command = acedRegCmds->lookupGlobalCmd(kGlobalNames[i].c_str());
            if (!step.loaded) {
                EXPECT_EQ(command, nullptr);
                // After an unload there is no command to look into, and the checks below would
                // follow a null pointer.
                continue;
            }
            ASSERT_NE(command, nullptr);
            EXPECT_EQ(command->globalName, kGlobalNames[i]) << "table order";
            EXPECT_EQ(command->flags, 0) << "modal";
            EXPECT_EQ(std::wstring(tubeplanCommands()[i].globalName), kGlobalNames[i]);
        }
        // The side panel and the palette paste the local name of the tee insert.
        int localNames = 0;
        // The local name has a capital S where the global name startPipeTstueckInsert has a small
        // one, so this exact comparison finds the local name alone.
        for (const AcEdCommand& command : acedRegCmds->commands())
            localNames += command.localName == L"startPipeTStueckInsert";
        EXPECT_EQ(localNames, step.loaded ? 1 : 0);
        const AcEdCommand* typed = acedRegCmds->lookupTyped(L"startPipeTStueckInsert");
        EXPECT_EQ(typed != nullptr, step.loaded);
    }
}

// Every command runs its package's work: one row per name, each with its work.
TEST_F(TubeplanShellTest, EveryCommandHasItsWorkAndANameOfItsOwn)
{
    std::set<std::wstring> names;
    // The module is not loaded here, as the table can be read without it. The index also picks the
    // trace text from kGlobalNames, so the two lists need the same length.
    for (std::size_t i = 0; i < kTubeplanCommandCount; ++i) {
        const TubeplanCommand& command = tubeplanCommands()[i];
        SCOPED_TRACE(std::string(kGlobalNames[i].begin(), kGlobalNames[i].end()));
        EXPECT_NE(command.handler, nullptr);
        // insert() reports false in second when the name is already in the set, which is how a
        // duplicate row shows up.
        EXPECT_TRUE(names.insert(command.globalName).second) << "one row per name";
    }
}

namespace {

// The default stands in number for Int and Double keys and in text for Text keys; the other field
// is a filler. For number keys changed has to differ from the default, or the reopened session
// could not tell a stored value from a declared one.
struct ExpectedSetting {
    const wchar_t* key;
    TubeplanSettingType type;
    // The scope in which the key is declared. A key with 5 is found in scope 0 after reopening; 0,
    // 1 and 3 are found under their own number.
    int saveType;
    double number;
    const wchar_t* text;
    double changed;  // a value set before the save (text keys get "changed")
};

using T = TubeplanSettingType;
// The rows follow the three groups one after another: configuration, drawing, dialog memory. The
// keys are compared as a whole list, so a new declaration needs its row at the same place here.
const ExpectedSetting kExpectedSettings[] = {
    {L"3DT_USE_DEFAULT_DISTANCES", T::Int, 1, 1, nullptr, 0},
    {L"3DT_USE_DEFAULT_ANGLE", T::Int, 1, 1, nullptr, 0},
    {L"3DT_DEFAULT_ANGLE", T::Double, 1, 1.5707963267948966, nullptr, 0.5},
    {L"3DT_USE_RASTER_ANGLE", T::Int, 1, 1, nullptr, 0},
    {L"3DT_RASTER_ANGLE", T::Double, 1, 0.2617993877991494, nullptr, 0.1},
    {L"3DT_CUR_ISOTHICKNESS_TYPE", T::Text, 1, 0, L"", 0},
    {L"3DT_CUR_ISOSTAERKE", T::Double, 1, 0.0, nullptr, 30},
    {L"3DT_CUR_ISOMAT", T::Text, 1, 0, L"", 0},
    {L"3DT_CHECK_AUTOLABEL_ROHR", T::Int, 1, 1, nullptr, 0},
    {L"3DT_CHECK_AUTOLABEL_ARMATUR", T::Int, 1, 0, nullptr, 1},
    {L"3DT_CHECK_AUTOLABEL_FITTING", T::Int, 1, 0, nullptr, 1},
    {L"3DT_CHECK_AUTOLABEL_TINY", T::Int, 1, 0, nullptr, 1},
    {L"3DT_CURRENT_PARTS_SET", T::Text, 5, 0, L"Piping_STEEL_HEATING", 0},
    {L"3DT_CURRENT_SYS_PN", T::Double, 5, 6.0, nullptr, 10},
    {L"3DT_GEFAELLE_AKTIV", T::Int, 0, 0, nullptr, 1},
    {L"3DT_GEFAELLE_RICHTUNG", T::Int, 0, 1, nullptr, -1},
    {L"3DT_GEFAELLE_WINKEL", T::Double, 0, 0.0, nullptr, 0.02},
    {L"PIPING_LABEL_NAME", T::Text, 0, 0, L"", 0},
    {L"3DT_SCHWEISSSPALT", T::Double, 5, 0.0, nullptr, 2.5},
    {L"TRASSE_GEN", T::Int, 0, 0, nullptr, 1},
    {L"TRASSE_DEF", T::Text, 0, 0, L"", 0},
    {L"3DT_CURRENT_L1_DATA", T::Double, 3, DBL_MAX, nullptr, 50},
    {L"3DT_CURRENT_L2_DATA_Boegen", T::Double, 3, 90.0, nullptr, 45},
    {L"3DT_START_WITH_REVERSED_PIPE", T::Int, 3, 0, nullptr, 1},
    {L"3DT_HAUPT_KONS_RICHTUNG", T::Int, 3, 0, nullptr, 1},
};

// Cuts each wide character to a char for the trace output, which is enough because the keys are
// plain ASCII.
std::string narrow(const wchar_t* text)
{
    std::wstring wide(text);
    return std::string(wide.begin(), wide.end());
}

}  // namespace

// Follows each key through two sessions. The first checks the default, refuses a value of the
// wrong type, sets a new one and saves; the second looks for that value before the module is
// loaded, and then loads it to see that declaring leaves stored values alone.
TEST_F(TubeplanShellTest, SettingsAnswerTheirDefaultsAndKeepTheirScopeAcrossSaveAndReopen)
{
    // The public table lists exactly the expected keys, in declaration order.
    std::vector<std::wstring> declared;
    for (TubeplanSettingGroup group :
         {TubeplanSettingGroup::Configuration, TubeplanSettingGroup::Drawing, TubeplanSettingGroup::DialogMemory}) {
        TubeplanSettingTable table = tubeplanSettingDeclarations(group);
        for (std::size_t i = 0; i < table.count; ++i) declared.push_back(table.rows[i].key);
    }
    std::vector<std::wstring> expectedKeys;
    for (const ExpectedSetting& s : kExpectedSettings) expectedKeys.push_back(s.key);
    EXPECT_EQ(declared, expectedKeys);

    load();
    NORVAKVARS* vars = GetNorvakVarsPtr();
    for (const ExpectedSetting& s : kExpectedSettings) {
        SCOPED_TRACE(narrow(s.key));
        EXPECT_TRUE(vars->exists(s.key, s.saveType)) << "declared in its own scope";
        switch (s.type) {
        case T::Int:
            // The fallback -99 is not the default of any row, so a key that was never declared
            // answers -99 and fails. The text keys use unset for the same purpose.
            EXPECT_EQ(vars->getInt(s.key, -99), static_cast<int>(s.number));
            EXPECT_EQ(vars->set(s.key, std::wstring(L"x"), 2), kVarTypeMismatch) << "a number key";
            EXPECT_EQ(vars->set(s.key, static_cast<int>(s.changed), 2), kVarOk);
            break;
        case T::Double:
            EXPECT_EQ(vars->getDouble(s.key, -99.0), s.number);
            EXPECT_EQ(vars->set(s.key, std::wstring(L"x"), 2), kVarTypeMismatch) << "a number key";
            EXPECT_EQ(vars->set(s.key, s.changed, 2), kVarOk);
            break;
        case T::Text:
            EXPECT_EQ(vars->getString(s.key, L"unset"), s.text);
            EXPECT_EQ(vars->set(s.key, 3, 2), kVarTypeMismatch) << "a text key";
            EXPECT_EQ(vars->set(s.key, std::wstring(L"changed"), 2), kVarOk);
            break;
        }
    }
    // Saving has to come before the unload and the session reset, because the next session can
    // only find what was written to storage.
    ASSERT_EQ(vars->save(), kVarOk);
    unload();

    // A new session: before the module loads, each value is found in its scope only.
    NORVAKVARS::resetSession();
    for (const ExpectedSetting& s : kExpectedSettings) {
        SCOPED_TRACE(narrow(s.key));
        // Example: 3DT_CURRENT_PARTS_SET has save type 5, so it is expected in scope 0 and must be
        // absent from 1 and 3. A key with type 3 must be absent from 0 and 1.
        const int scope = s.saveType == 5 ? 0 : s.saveType;
        for (int other : {0, 1, 3}) {
            if (other == scope) continue;
            EXPECT_FALSE(vars->exists(s.key, other)) << "scope " << other;
        }
        if (s.type == T::Text) {
            std::wstring value;
            EXPECT_TRUE(vars->get(s.key, value, scope));
            EXPECT_EQ(value, L"changed");
        } else {
            // Int keys are read as double here too, which is exact for their values of -1, 0 and
            // 1. The comparison has no tolerance, so 0.1 and 0.02 must come back from storage
            // unchanged to the last bit.
            double value = 0;
            EXPECT_TRUE(vars->get(s.key, value, scope));
            EXPECT_EQ(value, s.changed);
        }
    }

    // Loading again keeps the stored values; declaring does not reset them.
    load();
    // One text, one double and one integer key stand for the rest. Had loading reset them, they
    // would answer Piping_STEEL_HEATING, DBL_MAX and 1.
    EXPECT_EQ(vars->getString(L"3DT_CURRENT_PARTS_SET"), L"changed");
    EXPECT_EQ(vars->getDouble(L"3DT_CURRENT_L1_DATA"), 50.0);
    EXPECT_EQ(vars->getInt(L"3DT_GEFAELLE_RICHTUNG"), -1);
}

// The settings command refuses a typed number outside the range its key declares; every number
// key of the module (and the label switches it declares for the 3D base) carries one, and its
// default lies inside, but for the largest double that says "no size chosen yet".
TEST_F(TubeplanShellTest, EveryNumberSettingDeclaresItsRange)
{
    load();
    NORVAKVARS* vars = GetNorvakVarsPtr();
    for (TubeplanSettingGroup group :
         {TubeplanSettingGroup::Configuration, TubeplanSettingGroup::Drawing, TubeplanSettingGroup::DialogMemory}) {
        TubeplanSettingTable table = tubeplanSettingDeclarations(group);
        for (std::size_t i = 0; i < table.count; ++i) {
            const TubeplanSettingDeclaration& row = table.rows[i];
            // Text keys have no numeric range to ask for, so only Int and Double rows are checked.
            if (row.type == T::Text) continue;
            SCOPED_TRACE(narrow(row.key));
            double minimum = 0.0, maximum = 0.0;
            ASSERT_TRUE(NORVAKVARS::getRange(row.key, minimum, maximum));
            EXPECT_EQ(minimum, row.minimum);
            EXPECT_EQ(maximum, row.maximum);
            EXPECT_LE(minimum, maximum);
            const double value = vars->getDouble(row.key);
            if (value != DBL_MAX) EXPECT_TRUE(value >= minimum && value <= maximum) << value;
        }
    }
    // The loop above compares the registered range with the table it came from, so a wrong bound
    // in the table would pass there. These rows state the bounds as plain numbers.
    struct Case {
        const wchar_t* key;
        double minimum;
        double maximum;
    };
    const Case cases[] = {
        {L"3DT_SCHWEISSSPALT", 0, 100},      {L"3DT_CUR_ISOSTAERKE", 0, 1000}, {L"3DT_CURRENT_SYS_PN", 0.1, 1000},
        {L"3DT_GEFAELLE_RICHTUNG", -1, 1},   {L"LABEL_AUTO", 0, 1},             {L"LABEL_BEZUGSLINIE", 0, 1},
        {L"LABEL_AUTOPOSITION", 0, 1},       {L"LABEL_3DORIENTATION", 0, 1},    {L"LABEL_KOMP_TYPE_DEPENDENT", 0, 1},
    };
    // The LABEL_ keys are not rows of the module's declaration table, so the loop over the groups
    // does not reach them and only this one checks their range.
    for (const Case& c : cases) {
        SCOPED_TRACE(narrow(c.key));
        double minimum = 0.0, maximum = 0.0;
        ASSERT_TRUE(NORVAKVARS::getRange(c.key, minimum, maximum));
        EXPECT_EQ(minimum, c.minimum);
        EXPECT_EQ(maximum, c.maximum);
    }
    // Keys the module builds on its way are bounded from the load on, so that one stored by an
    // earlier session is refused out of range when typed before the module names it again; the
    // nominal size and the bend angle keep their own ranges.
    const Case onTheWay[] = {
        {L"SYSPN_Piping_STEEL_HEATING_ROHR", 0.1, 1000},
        {L"3DT_CURRENT_L2_DATA_TStuecke", 1e-6, 1e6},
        {L"3DT_CURRENT_L3_DATA_TStuecke", 1e-6, 1e6},
        {L"3DT_CURRENT_L4_DATA_Armaturen", 1e-6, 1e6},
        {L"3DT_CURRENT_L2_DATA_Boegen", 0, 180},
        {L"3DT_CURRENT_L1_DATA", 0, 5000},
    };
    // Two keys that begin with 3DT_CURRENT_L2_DATA_ need different ranges: TStuecke runs from 1e-6
    // to 1e6, but Boegen stays at 0 to 180. A bound meant for the whole family must not replace
    // the one declared for a single key.
    for (const Case& c : onTheWay) {
        SCOPED_TRACE(narrow(c.key));
        double minimum = 0.0, maximum = 0.0;
        ASSERT_TRUE(NORVAKVARS::getRange(c.key, minimum, maximum));
        EXPECT_EQ(minimum, c.minimum);
        EXPECT_EQ(maximum, c.maximum);
    }
    // A zero raster would divide the default angle by zero.
    double minimum = 0.0, maximum = 0.0;
    ASSERT_TRUE(NORVAKVARS::getRange(L"3DT_RASTER_ANGLE", minimum, maximum));
    // Strictly greater, because the minimum is itself a permitted value. With the defaults,
    // 1.5707963 divided by 0.2617994 gives 6.
    EXPECT_GT(minimum, 0.0);
    // The slope's tangent lengthens the pipe's rise: never a right angle.
    ASSERT_TRUE(NORVAKVARS::getRange(L"3DT_GEFAELLE_WINKEL", minimum, maximum));
    // Strictly less for the same reason: the maximum may be typed, and the tangent grows without
    // limit as the angle nears a right angle.
    EXPECT_LT(maximum, M_PI / 2);
}
