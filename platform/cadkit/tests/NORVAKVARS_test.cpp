/*
 * Exercises a store of named settings whose save type decides where a value lives: in a
 * configuration file, in a dialog-memory file, in a drawing or with one object of a drawing. The
 * fixture puts the files into a temporary folder, and resetting the session stands for a restart,
 * after which only files and drawing storage can answer. Fake storages keep what a drawing would
 * hold in maps, count the writes and can refuse them. The tests mostly declare or set a value,
 * change something around it, and read it back through the same store, another store or a made
 * key.
 */
#include "NORVAKVARS.h"

#include "AcDbDatabase.h"
#include "AcEdCommandStack.h"
#include "AcEditor.h"
#include "CLogger.h"
#include "CNode.h"
#include "DrawingSettingsStorage.h"
#include "HostLog.h"
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include "TextCodec.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <limits>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// Drawing storage of the tests: one text per (drawing, dictionary), as the drawing's named
// object dictionary would hold it.
class FakeDrawingStorage : public DrawingSettingsStorage {
public:
    // Which drawing is current is switched by assigning this pointer; the store asks for it
    // through currentDatabase.
    const void* current = &drawingA;
    // Lets a test place an object in a drawing that is not the current one.
    std::map<std::uint64_t, const void*> objectDrawings;
    std::map<std::pair<const void*, std::wstring>, std::wstring> texts;
    // Counts saved texts only; records of single objects are counted by the derived class.
    int saves = 0;
    bool refuse = false;
    // The two numbers are never read as such. Their addresses stand for two drawings, and being
    // static they can be named without a storage at hand.
    static inline int drawingA = 1;
    static inline int drawingB = 2;

    const void* currentDatabase() override { return current; }
    const void* databaseOfObject(std::uint64_t id) override
    {
        auto it = objectDrawings.find(id);
        // An object that is not listed has no known drawing; the tests below then find its values
        // with the current drawing.
        return it == objectDrawings.end() ? nullptr : it->second;
    }
    bool load(const void* db, const std::wstring& dictionary, std::wstring& text) override
    {
        auto it = texts.find({db, dictionary});
        // A drawing without this dictionary is reported as false, and the caller's text is left as
        // it was.
        if (it == texts.end())
            return false;
        text = it->second;
        return true;
    }
    bool save(const void* db, const std::wstring& dictionary, const std::wstring& text) override
    {
        // A refused write returns before the count and the map are touched, so saves tells how
        // many texts were really stored.
        if (refuse)
            return false;
        ++saves;
        texts[{db, dictionary}] = text;
        return true;
    }
};

// The same with a record per object, as the drawing keeps them.
class FakeRecordStorage : public FakeDrawingStorage {
public:
    // Sorted first by drawing and dictionary, then by object id, so two dictionaries of one
    // drawing do not mix.
    std::map<std::pair<const void*, std::wstring>, std::map<std::uint64_t, std::wstring>> records;
    // Ids in the order of writing, repeats included, so a test can see when one call writes a
    // record twice.
    std::vector<std::uint64_t> recordsWritten;

    // This answer is what makes the store write an object's values one by one instead of inside
    // the drawing's text.
    bool keepsObjectRecords() const override { return true; }
    bool loadObjectRecords(const void* db, const std::wstring& dictionary,
                           std::vector<std::pair<std::uint64_t, std::wstring>>& out) override
    {
        auto it = records.find({db, dictionary});
        if (it == records.end())
            return false;
        // Replaces whatever the caller had in the list; the pairs come out in the order of their
        // ids.
        out.assign(it->second.begin(), it->second.end());
        return true;
    }
    bool saveObjectRecord(const void* db, const std::wstring& dictionary, std::uint64_t object,
                          const std::wstring& text) override
    {
        if (refuse)
            return false;
        recordsWritten.push_back(object);
        records[{db, dictionary}][object] = text;
        return true;
    }
};

// Gives each test an empty settings folder and a fresh session. The store's state belongs to the
// process, so without the reset on both sides a value of one test would show up in the next.
class NorvakVarsTest : public testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the six X characters, so it needs a buffer it may
        // change; a string constant would not do.
        std::string pattern = (std::filesystem::temp_directory_path() / "norvakvarsXXXXXX").string();
        m_home = ::mkdtemp(pattern.data());
        ::setenv("XDG_CONFIG_HOME", m_home.c_str(), 1);
        NORVAKVARS::setDrawingStorage(nullptr);
        NORVAKVARS::resetSession();
    }
    void TearDown() override
    {
        // The storages are local variables of the tests and are already gone here, so the pointer
        // is cleared before the reset.
        NORVAKVARS::setDrawingStorage(nullptr);
        NORVAKVARS::resetSession();
        // The folder goes last, because ending a session may still write dialog memory into it.
        std::filesystem::remove_all(m_home);
    }
    // A new process: everything in memory is gone, files and drawings stay.
    void restartSession() { NORVAKVARS::resetSession(); }

    std::filesystem::path configFile() const { return m_home / "norvak" / "settings.prd"; }
    std::filesystem::path dialogFile() const { return m_home / "norvak" / "dialogs.prd"; }
    // The value the dialog-memory file holds for the key; empty when the file or key is missing.
    std::wstring storedDialogValue(const std::wstring& key) const
    {
        // The file is parsed directly and not through the store, so the result is what has reached
        // the disk and not what is still in memory.
        CNode file;
        if (!std::filesystem::exists(dialogFile()) ||
            !file.ReadFromFile(basekit::fromUtf8Lenient(dialogFile().string()), L':'))
            return std::wstring();
        const CNode* values = file.GetChild(L"VALUES");
        const CLeaf* leaf = values ? values->FindLeaf(key) : nullptr;
        // The value is the fifth of the fields between colons: in i:1:1:1:0 it is the last 0. The
        // position counts from 1.
        return leaf ? leaf->GetStrLeafValue(5, L':') : std::wstring();
    }

    std::filesystem::path m_home;
};

}  // namespace

TEST_F(NorvakVarsTest, SaveTypeBehaviours)
{
    // Each case may declare a key, may write it, and then reads it, with a save type of its own
    // for each step.
    struct Case {
        const char* name;
        int declareType;   // -1: not declared
        int declaredDefault;
        int writeType;     // -1: not written
        int writeValue;
        int expectedWriteStatus;
        int readType;
        bool expectedFound;
        int expectedValue;
    };
    // Save types 0 and 5 both mean the drawing, so either finds what the other wrote. Type 2 means
    // wherever the key was declared: reading with it finds a drawing key as well as a
    // configuration key, but writing with it needs a declaration. Type 0 can create an undeclared
    // key, type 2 answers kVarUnknownKey.
    const Case cases[] = {
        {"declared default until set", 1, 7, -1, 0, kVarOk, 2, true, 7},
        {"configuration read with its own type", 1, 7, -1, 0, kVarOk, 1, true, 7},
        {"written with 0, read with 2", 0, 5, 0, 9, kVarOk, 2, true, 9},
        {"written with 5, read with 2", 5, 5, 5, 9, kVarOk, 2, true, 9},
        {"written with 2, read with 0", 0, 5, 2, 9, kVarOk, 0, true, 9},
        {"declared 5, read with 0", 5, 5, -1, 0, kVarOk, 0, true, 5},
        {"never declared, written with 0, read with 2", -1, 0, 0, 3, kVarOk, 2, true, 3},
        {"never declared, read", -1, 0, -1, 0, kVarOk, 2, false, kVarUnsetInt},
        {"never declared, written with 2, refused", -1, 0, 2, 4, kVarUnknownKey, 2, false, kVarUnsetInt},
        {"dialog memory written with 2", 3, 0, 2, 4, kVarOk, 3, true, 4},
        {"configuration key is not a drawing key", 1, 7, -1, 0, kVarOk, 0, false, kVarUnsetInt},
        {"drawing key is not a configuration key", 0, 7, -1, 0, kVarOk, 1, false, kVarUnsetInt},
        {"save type out of range", 1, 7, 6, 1, kVarBadSaveType, 9, false, kVarUnsetInt},
        {"per-object read without object", 1, 7, -1, 0, kVarOk, 4, false, kVarUnsetInt},
    };
    NORVAKVARS* vars = GetNorvakVarsPtr();
    ASSERT_NE(vars, nullptr);
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A key per case, because the session is not reset inside the loop and an earlier
        // declaration would change the outcome.
        const std::wstring key = L"KEY_" + std::to_wstring(n++);
        if (c.declareType >= 0) {
            EXPECT_EQ(vars->make(key, c.declaredDefault, c.declareType), kVarOk);
        }
        if (c.writeType >= 0) {
            EXPECT_EQ(vars->set(key, c.writeValue, c.writeType), c.expectedWriteStatus);
        }
        // Starting from -1 shows that a failed read writes kVarUnsetInt into the variable instead
        // of leaving it alone.
        int value = -1;
        EXPECT_EQ(vars->get(key, value, c.readType), c.expectedFound);
        EXPECT_EQ(value, c.expectedValue);
        // The three ways of asking must agree; getInt gets the unset number as its default so that
        // one expected value serves for both.
        EXPECT_EQ(vars->getInt(key, kVarUnsetInt, c.readType), c.expectedValue);
        EXPECT_EQ(vars->exists(key, c.readType), c.expectedFound);
    }
}

TEST_F(NorvakVarsTest, FreshDrawingAnswersTheDeclaredDefaultsOfEveryType)
{
    NORVAKVARS* vars = GetNorvakVarsPtr();
    // These defaults are declared for a drawing when the store first uses it, so no call to start
    // them is needed here.
    vars->AddDwgInitFunc([](NORVAKVARS* v) {
        v->make(L"3DT_CURRENT_PARTS_SET", std::wstring(L"Piping_STEEL_HEATING"), 5);
        v->make(L"3DT_CURRENT_SYS_PN", 6.0, 5);
        v->make(L"3DT_GEFAELLE_RICHTUNG", 1, 0);
    });
    // Callbacks for dialog memory wait for initMem, unlike the drawing ones above; without the
    // next line this key would not exist.
    vars->AddMemInitFunc([](NORVAKVARS* v) { v->make(L"3DT_CURRENT_L1_DATA", DBL_MAX, 3); });
    vars->initMem();

    std::wstring partsSet;
    EXPECT_TRUE(vars->get(L"3DT_CURRENT_PARTS_SET", partsSet, 2));
    EXPECT_EQ(partsSet, L"Piping_STEEL_HEATING");
    EXPECT_DOUBLE_EQ(vars->getDouble(L"3DT_CURRENT_SYS_PN"), 6.0);
    EXPECT_EQ(vars->getInt(L"3DT_GEFAELLE_RICHTUNG"), 1);
    EXPECT_EQ(vars->getDouble(L"3DT_CURRENT_L1_DATA"), DBL_MAX);
    // Nothing in this test declares the drawing unit; the store itself answers 1.
    EXPECT_DOUBLE_EQ(vars->getDouble(L"ZEICHNUNGSEINHEIT"), 1.0) << "millimetres";

    // A double that is not found becomes DBL_MAX, as an int becomes kVarUnsetInt. The start value
    // 0 shows that it was written.
    double missing = 0;
    EXPECT_FALSE(vars->get(L"NIE_DEKLARIERT", missing, 2));
    EXPECT_EQ(missing, DBL_MAX);
    EXPECT_EQ(vars->lastStatus(), kVarUnknownKey);
    // With a default given, the caller gets that default instead of the unset value.
    EXPECT_EQ(vars->getDouble(L"NIE_DEKLARIERT", 0.0), 0.0) << "the caller's read default";
    EXPECT_EQ(vars->getString(L"NIE_DEKLARIERT", L"x"), L"x");
}

TEST_F(NorvakVarsTest, MakeReportsWhetherTheKeyIsNew)
{
    NORVAKVARS* vars = GetNorvakVarsPtr();
    EXPECT_EQ(vars->make(L"SLDB_ACT_CATALOG_PIPE_EZBT_ITEM_INDEX", 3, 1), kVarOk);
    EXPECT_EQ(vars->set(L"SLDB_ACT_CATALOG_PIPE_EZBT_ITEM_INDEX", 4, 2), kVarOk);
    // Declaring again is normal for code that runs at each start. It answers kVarExists, and
    // neither the new default 5 nor the old 3 replaces the 4 that was set.
    EXPECT_EQ(vars->make(L"SLDB_ACT_CATALOG_PIPE_EZBT_ITEM_INDEX", 5, 1), kVarExists);
    EXPECT_EQ(vars->getInt(L"SLDB_ACT_CATALOG_PIPE_EZBT_ITEM_INDEX"), 4) << "a second make keeps the value";
    // The key holds a whole number, so declaring it as a text is a conflict and not just a repeat.
    EXPECT_EQ(vars->make(L"SLDB_ACT_CATALOG_PIPE_EZBT_ITEM_INDEX", std::wstring(L"x"), 1), kVarTypeMismatch);
    EXPECT_EQ(vars->make(L"", 1, 1), kVarBadKey);
    EXPECT_EQ(vars->make(L"K", 1, 7), kVarBadSaveType);
}

TEST_F(NorvakVarsTest, TypesConvertBetweenNumbersButNotTexts)
{
    NORVAKVARS* vars = GetNorvakVarsPtr();
    vars->make(L"PN", 6.0, 0);
    vars->make(L"FLAG", 0, 0);
    vars->make(L"NAME", std::wstring(L"a"), 0);
    // The whole number 10 is taken into a key of type double, which keeps its own type.
    EXPECT_EQ(vars->set(L"PN", 10, 2), kVarOk);
    EXPECT_DOUBLE_EQ(vars->getDouble(L"PN"), 10.0);
    // 2.9 goes into a whole-number key and becomes 2, not 3, because it is cut and not rounded.
    EXPECT_EQ(vars->set(L"FLAG", 2.9, 2), kVarOk);
    EXPECT_EQ(vars->getInt(L"FLAG"), 2) << "cut towards zero";
    EXPECT_EQ(vars->getInt(L"PN"), 10);
    EXPECT_EQ(vars->set(L"NAME", 5, 2), kVarTypeMismatch);
    EXPECT_EQ(vars->getString(L"NAME"), L"a") << "a refused set changes nothing";
    int number = 0;
    // A text is not read as a number either, and lastStatus tells this apart from a key that is
    // unknown.
    EXPECT_FALSE(vars->get(L"NAME", number, 2));
    EXPECT_EQ(vars->lastStatus(), kVarTypeMismatch);
    // A text is refused for a number key even when it begins with digits.
    EXPECT_EQ(vars->set(L"PN", std::wstring(L"6 bar"), 2), kVarTypeMismatch);
}

TEST_F(NorvakVarsTest, PerObjectValuesAreBoundToTheirObject)
{
    NORVAKVARS* vars = GetNorvakVarsPtr();
    // Two objects of the same drawing; the keys below are given to one of them and must not appear
    // on the other.
    const std::uint64_t disc = 0x2A;
    const std::uint64_t wall = 0x2B;
    EXPECT_EQ(vars->make(L"TEC_INSNAME", std::wstring(L"DOSE"), 4, disc), kVarOk);
    EXPECT_EQ(vars->make_set(L"IW_ID", 17, 4, wall), kVarOk);
    EXPECT_EQ(vars->make_set(L"IW_ID", 18, 4, wall), kVarOk) << "make_set on an existing key sets it";

    EXPECT_EQ(vars->getString(L"TEC_INSNAME", L"", 4, disc), L"DOSE");
    EXPECT_EQ(vars->getInt(L"IW_ID", kVarUnsetInt, 4, wall), 18);
    // The key exists, but for the other object, and without an object id it is not a value of the
    // drawing either.
    EXPECT_FALSE(vars->exists(L"TEC_INSNAME", 4, wall));
    EXPECT_FALSE(vars->exists(L"TEC_INSNAME", 0)) << "not a drawing value";
    EXPECT_EQ(vars->getString(L"TEC_INSNAME", L"", 2, disc), L"DOSE") << "save type 2 finds the object's own value";
    // Object id 0 stands for no object, so there is nothing to bind the value to, and both set and
    // make say so.
    EXPECT_EQ(vars->set(L"IW_ID", 1, 4, 0), kVarNoObject);
    EXPECT_EQ(vars->make(L"IW_ID", 1, 4, 0), kVarNoObject);
}

TEST_F(NorvakVarsTest, ConfigurationAndDialogMemorySurviveARestart)
{
    NORVAKVARS* vars = GetNorvakVarsPtr();
    vars->make(L"EXDIALOG_PIN", 1, 1);
    vars->make(L"3DT_CUR_ISOMAT", std::wstring(), 1);
    vars->make(L"BP_MHEIGHT", 0, 3);
    vars->make(L"3DT_DEFAULT_ANGLE", 1.5707963267948966, 1);
    vars->make(L"UNTOUCHED", 5, 1);
    // Written with save type 2, so the values go where make declared them: three into the
    // configuration file and BP_MHEIGHT into the dialog-memory file.
    EXPECT_EQ(vars->set(L"EXDIALOG_PIN", 0, 2), kVarOk);
    // The text holds the colon that separates fields, a backslash and a line break that would end
    // the line, so it comes back whole only if writing escapes them.
    EXPECT_EQ(vars->set(L"3DT_CUR_ISOMAT", std::wstring(L"Armaflex: AF\\19mm\nneu"), 2), kVarOk);
    EXPECT_EQ(vars->set(L"BP_MHEIGHT", 1100, 2), kVarOk);
    // The sum is 0.30000000000000004 and not 0.3, so a number written with too few digits would
    // fail the exact comparison after the restart.
    EXPECT_EQ(vars->set(L"3DT_DEFAULT_ANGLE", 0.1 + 0.2, 2), kVarOk);
    EXPECT_TRUE(std::filesystem::exists(configFile()));
    EXPECT_TRUE(std::filesystem::exists(dialogFile()));

    restartSession();
    vars->make(L"EXDIALOG_PIN", 1, 1);
    // Declared with 5 before the restart and with 6 now. The key was never set, so no old 5 may
    // come out of the file.
    vars->make(L"UNTOUCHED", 6, 1);
    EXPECT_EQ(vars->getInt(L"EXDIALOG_PIN"), 0);
    EXPECT_EQ(vars->getInt(L"UNTOUCHED"), 6) << "defaults are not stored, so a new default wins";
    EXPECT_EQ(vars->getString(L"3DT_CUR_ISOMAT"), L"Armaflex: AF\\19mm\nneu") << "read without declaration";
    EXPECT_EQ(vars->getInt(L"BP_MHEIGHT", kVarUnsetInt, 3), 1100);
    EXPECT_EQ(vars->getDouble(L"3DT_DEFAULT_ANGLE"), 0.1 + 0.2) << "doubles keep every bit";
    EXPECT_TRUE(NORVAKVARS::lastFileError().empty());

    CNode file;
    // Read with the plain file reader to check the stored form itself, not just that the store
    // understands its own output.
    ASSERT_TRUE(file.ReadFromFile(basekit::fromUtf8Lenient(configFile().string()), L':'));
    EXPECT_EQ(file.GetName(), L"NORVAKVARS");
    CNode* values = file.GetChild(L"VALUES");
    ASSERT_NE(values, nullptr);
    // A key that has only its default has no entry in the file.
    EXPECT_EQ(values->FindLeaf(L"UNTOUCHED"), nullptr);
    ASSERT_NE(values->FindLeaf(L"EXDIALOG_PIN"), nullptr);
    // The fields begin with the type i for a whole number and the save type 1, and end with the
    // default 1 and the current value 0.
    EXPECT_EQ(values->FindLeaf(L"EXDIALOG_PIN")->GetValue(), L"i:1:1:1:0");
}

TEST_F(NorvakVarsTest, CorruptConfigurationFileGivesAClearErrorAndTheDefaults)
{
    struct Case {
        const char* name;
        std::string content;
        const wchar_t* messagePart;
    };
    const Case cases[] = {
        {"truncated", "#PRD 1\n[NORVAKVARS]\nVER=1\n[VALUES]\nEXDIALOG_PIN=i:1:1:1:0\n", L"line 6"},
        {"bad escape", "[NORVAKVARS]\nVER=1\n[VALUES]\nEXDIALOG_PIN=i:1:1:1:\\q\n[/]\n[/]\n", L"line 4"},
        {"wrong value count", "[NORVAKVARS]\nVER=1\n[VALUES]\nEXDIALOG_PIN=i:1:1:0\n[/]\n[/]\n", L"4 values instead of 5"},
        {"unknown type", "[NORVAKVARS]\nVER=1\n[VALUES]\nEXDIALOG_PIN=x:1:1:1:0\n[/]\n[/]\n", L"unknown type"},
        {"value not of its type", "[NORVAKVARS]\nVER=1\n[VALUES]\nEXDIALOG_PIN=i:1:1:1:zwei\n[/]\n[/]\n", L"not of its type"},
        {"newer version", "[NORVAKVARS]\nVER=2\n[/]\n", L"newer version"},
        {"foreign root", "[REGISTRY]\nVER=1\n[/]\n", L"not \"NORVAKVARS\""},
        {"binary garbage", std::string("\x00\xFF\xFE[", 4), L"invalid UTF-8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restartSession();
        std::filesystem::create_directories(configFile().parent_path());
        // A set-aside file from the case before would make the check further down succeed without
        // anything having been moved.
        std::filesystem::remove(configFile().string() + ".corrupt");
        // The stream is a temporary, so the file is closed at the end of this statement, before
        // the store reads it.
        std::ofstream(configFile(), std::ios::binary) << c.content;

        NORVAKVARS* vars = GetNorvakVarsPtr();
        vars->make(L"EXDIALOG_PIN", 1, 1);
        // The truncated file does hold a 0 for this key; getting 1 shows that a damaged file is
        // not used in part.
        EXPECT_EQ(vars->getInt(L"EXDIALOG_PIN"), 1) << "the default stays in force";
        const std::wstring error = NORVAKVARS::lastFileError();
        // The message has to name the file as well as the reason, since it is what a person gets
        // to see.
        EXPECT_NE(error.find(basekit::fromUtf8Lenient(configFile().string())), std::wstring::npos)
            << basekit::toUtf8(error);
        EXPECT_NE(error.find(c.messagePart), std::wstring::npos) << basekit::toUtf8(error);

        // The next write keeps the damaged file aside for a person to look at.
        EXPECT_EQ(vars->set(L"EXDIALOG_PIN", 0, 1), kVarOk);
        EXPECT_TRUE(std::filesystem::exists(configFile().string() + ".corrupt"));
        // Reading the 0 back after a restart shows that the file written in place of the damaged
        // one is sound again.
        restartSession();
        vars->make(L"EXDIALOG_PIN", 1, 1);
        EXPECT_EQ(vars->getInt(L"EXDIALOG_PIN"), 0);
    }
}

TEST_F(NorvakVarsTest, DrawingValuesLiveInTheirDrawing)
{
    FakeDrawingStorage storage;
    NORVAKVARS::setDrawingStorage(&storage);
    NORVAKVARS* vars = GetNorvakVarsPtr();
    int initRuns = 0;
    // The function runs once for each drawing the store meets, which is counted to show that it
    // does not run for each read.
    vars->AddDwgInitFunc([&](NORVAKVARS* v) {
        ++initRuns;
        v->make(L"3DT_SCHWEISSSPALT", 0.0, 5);
    });

    EXPECT_EQ(vars->set(L"3DT_SCHWEISSSPALT", 2.5, 2), kVarOk);
    EXPECT_EQ(vars->set(L"TRASSE_DEF_DISPHZ", std::wstring(L"0:HZ:VL;"), 0), kVarOk);
    // Object 0x99 is in drawing B while A is current, so the value declared next has to land in B.
    storage.objectDrawings[0x99] = &FakeDrawingStorage::drawingB;
    EXPECT_EQ(vars->make(L"BEHAELTER_DATEN", std::wstring(L"[T]\n[/T]\n"), 4, 0x99), kVarOk);

    storage.current = &FakeDrawingStorage::drawingB;
    // The initialiser has declared the key for B with 0.0; the 2.5 set in A stays there.
    EXPECT_DOUBLE_EQ(vars->getDouble(L"3DT_SCHWEISSSPALT"), 0.0) << "another drawing has its own value";
    EXPECT_FALSE(vars->exists(L"TRASSE_DEF_DISPHZ", 2));
    // One run for A and one for B.
    EXPECT_EQ(initRuns, 2);

    // A store opened on a side database without callbacks sees that drawing only.
    NORVAKVARS side(&FakeDrawingStorage::drawingA, nullptr);
    EXPECT_DOUBLE_EQ(side.getDouble(L"3DT_SCHWEISSSPALT"), 2.5);

    // The product dictionary is a separate set of drawing values.
    NORVAKVARS product(nullptr, L"NVK_PRODUCT_DICT");
    // B is current here, so this value belongs to B, and the reads after the restart find it there
    // and not in A.
    EXPECT_EQ(product.make(L"KDXFBH", std::wstring(L"2024.1"), 0), kVarOk);
    EXPECT_FALSE(vars->exists(L"KDXFBH", 0));
    EXPECT_EQ(product.getString(L"KDXFBH", L"", 0), L"2024.1");

    // Everything is in the drawings' dictionaries: a new session reads it back.
    EXPECT_EQ(vars->save(), kVarOk);
    // From here on, answers come from what the fake storage holds, as the values in memory are
    // gone.
    restartSession();
    storage.current = &FakeDrawingStorage::drawingA;
    EXPECT_DOUBLE_EQ(vars->getDouble(L"3DT_SCHWEISSSPALT"), 2.5);
    EXPECT_EQ(vars->getString(L"TRASSE_DEF_DISPHZ"), L"0:HZ:VL;");
    // The object's own drawing is used for the read, so the value in B is found although A is
    // current.
    EXPECT_EQ(vars->getString(L"BEHAELTER_DATEN", L"", 4, 0x99), L"[T]\n[/T]\n");
    EXPECT_EQ(product.getString(L"KDXFBH", L"", 0), L"");
    storage.current = &FakeDrawingStorage::drawingB;
    EXPECT_EQ(product.getString(L"KDXFBH", L"", 0), L"2024.1");

    // A closed drawing's values are dropped from memory, not from the drawing.
    NORVAKVARS::forgetDrawing(&FakeDrawingStorage::drawingB);
    // The value was dropped from memory just before, so this read has to load B's dictionary
    // again.
    EXPECT_EQ(product.getString(L"KDXFBH", L"", 0), L"2024.1");

    storage.refuse = true;
    // The caller hears that the storage did not take the value.
    EXPECT_EQ(vars->set(L"3DT_SCHWEISSSPALT", 1.0, 2), kVarStorageFailed);
}

TEST_F(NorvakVarsTest, DamagedDrawingDictionaryGivesTheDefaults)
{
    FakeDrawingStorage storage;
    // The section name zz should be the object's id in hexadecimal, which it is not, so the text
    // cannot be read.
    storage.texts[{&FakeDrawingStorage::drawingA, L"NORVAKVARS"}] =
        L"[NORVAKVARS]\nVER=1\n[OBJECTS]\n[zz]\nA=i:4:1:1:2\n[/]\n[/]\n[/]\n";
    NORVAKVARS::setDrawingStorage(&storage);
    NORVAKVARS* vars = GetNorvakVarsPtr();
    vars->make(L"3DT_SCHWEISSSPALT", 0.0, 5);
    EXPECT_DOUBLE_EQ(vars->getDouble(L"3DT_SCHWEISSSPALT"), 0.0);
    // The text came from a drawing and not from a settings file, but its error is reported in the
    // same place.
    EXPECT_NE(NORVAKVARS::lastFileError().find(L"not a hexadecimal id"), std::wstring::npos);
}

// The drawing unit scales every length: a factor outside its range in a drawing (damaged or
// foreign data) is named and millimetres are used; a sound factor is the drawing's own.
TEST_F(NorvakVarsTest, ADrawingUnitOutsideItsRangeIsNamedAndMillimetresUsed)
{
    struct Case {
        const char* name;
        const wchar_t* leaf;
        double expected;
        bool named;
    };
    // The last field is the value, so d:0:1:1:-5 holds -5. Zero, a negative number, 1e300 and a
    // text all fall back to 1, while 1, 1000 and 25.4 are kept as they are.
    const Case cases[] = {
        {"zero", L"d:0:1:1:0", 1.0, true},
        {"negative", L"d:0:1:1:-5", 1.0, true},
        {"absurdly large", L"d:0:1:1:1e300", 1.0, true},
        {"zero as a whole number", L"i:0:1:1:0", 1.0, true},
        {"a text", L"s:0:1:1:mm", 1.0, true},
        {"millimetres", L"d:0:1:1:1", 1.0, false},
        {"metres", L"d:0:1:1:1000", 1000.0, false},
        {"inches", L"d:0:1:1:25.4", 25.4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restartSession();
        FakeDrawingStorage storage;
        storage.texts[{&FakeDrawingStorage::drawingA, L"NORVAKVARS"}] =
            std::wstring(L"[NORVAKVARS]\nVER=1\n[VALUES]\nZEICHNUNGSEINHEIT=") + c.leaf + L"\n[/]\n[/]\n";
        NORVAKVARS::setDrawingStorage(&storage);
        // The log grows over the whole process, so only what is added after this point belongs to
        // the case.
        const std::size_t logBefore = HostLog::instance().text().size();
        NORVAKVARS* vars = GetNorvakVarsPtr();
        // The caller's default differs between the two reads, DBL_MAX and 1.0, so the answer 1 is
        // the store's own and not the default handed back.
        EXPECT_DOUBLE_EQ(vars->getDouble(L"ZEICHNUNGSEINHEIT", DBL_MAX, 2), c.expected);
        EXPECT_DOUBLE_EQ(vars->getDouble(L"ZEICHNUNGSEINHEIT", 1.0), c.expected) << "asked again";
        const std::string said = HostLog::instance().text().substr(logBefore);
        EXPECT_EQ(said.find("ZEICHNUNGSEINHEIT") != std::string::npos, c.named) << said;
        if (c.named) {
            // The first and the last place of the name are the same, so it was logged once
            // although the unit was read twice.
            EXPECT_EQ(said.find("ZEICHNUNGSEINHEIT"), said.rfind("ZEICHNUNGSEINHEIT")) << "named once: " << said;
        }
        // The storage ends with this round of the loop, so the store must let go of it here.
        NORVAKVARS::setDrawingStorage(nullptr);
    }
}

TEST_F(NorvakVarsTest, InitCallbacksRunPerDrawingAndForMemory)
{
    FakeDrawingStorage storage;
    NORVAKVARS::setDrawingStorage(&storage);
    NORVAKVARS* vars = GetNorvakVarsPtr();
    vars->getInt(L"ANYTHING");  // drawing A is in use before the module registers
    std::vector<const void*> drawingsInitialised;
    // Registered late, after drawing A was already used, so the callback runs during this call;
    // otherwise A would miss its defaults.
    vars->AddDwgInitFunc([&](NORVAKVARS*) { drawingsInitialised.push_back(storage.current); });
    EXPECT_EQ(drawingsInitialised.size(), 1u) << "drawings in use are initialised at once";
    storage.current = &FakeDrawingStorage::drawingB;
    // The first read in drawing B is what sets off its initialisation; the key itself does not
    // matter.
    vars->getInt(L"ANYTHING");
    EXPECT_EQ(drawingsInitialised.size(), 2u);

    int memoryRuns = 0;
    vars->AddMemInitFunc([&](NORVAKVARS*) { ++memoryRuns; });
    // Registering alone runs nothing for dialog memory; initMem does.
    EXPECT_EQ(memoryRuns, 0);
    vars->initMem();
    EXPECT_EQ(memoryRuns, 1);
    int configRuns = 0;
    // For the configuration the callback runs at once, so its default can be read without another
    // call.
    vars->AddCfgInitFunc([&](NORVAKVARS* v) {
        ++configRuns;
        v->make(L"AUTO_KOMPLETT", 2, 1);
    });
    EXPECT_EQ(configRuns, 1);
    EXPECT_EQ(vars->getInt(L"AUTO_KOMPLETT"), 2);
}

TEST_F(NorvakVarsTest, ObjectIdsOfTheDrawingDatabaseBindValuesByHandle)
{
    FakeDrawingStorage storage;
    NORVAKVARS::setDrawingStorage(&storage);
    NORVAKVARS* vars = GetNorvakVarsPtr();
    // A real drawing database that is not the current drawing: the fake storage still answers
    // drawing A as current.
    AcDbDatabase drawing(true, true);
    const AcDbObjectId modelSpace = drawing.modelSpaceId();
    ASSERT_FALSE(modelSpace.handle().isNull());

    // An object id carries its handle and its database, so the store knows both the object and its
    // drawing from this one argument.
    EXPECT_EQ(vars->make(L"VIEWPORT_IW_PROPS", std::wstring(L"1|0|A|"), 4, modelSpace), kVarOk);
    EXPECT_EQ(vars->getString(L"VIEWPORT_IW_PROPS", L"", 4, modelSpace), L"1|0|A|");
    EXPECT_EQ(vars->getString(L"VIEWPORT_IW_PROPS", L"", 4, NvkVarObject(modelSpace.handle().value(), &drawing)),
              L"1|0|A|")
        << "the key is the handle, the drawing the id's database";
    EXPECT_FALSE(vars->exists(L"VIEWPORT_IW_PROPS", 4, modelSpace.handle().value()))
        << "without the id's database the current drawing is meant";
    EXPECT_EQ(vars->set(L"VIEWPORT_IW_PROPS", std::wstring(L"x"), 4, AcDbObjectId::kNull), kVarNoObject);

    // A drawing value addressed through an object of that drawing.
    EXPECT_EQ(vars->set(L"SLDB_ZEICHNUNGSTYP", 2, 0, modelSpace), kVarOk);
    EXPECT_FALSE(vars->exists(L"SLDB_ZEICHNUNGSTYP", 0)) << "the current drawing is another one";
    // A store opened on this database finds the value without any object.
    NORVAKVARS onDrawing(&drawing, nullptr);
    EXPECT_EQ(onDrawing.getInt(L"SLDB_ZEICHNUNGSTYP", kVarUnsetInt, 0), 2);
    // The values in memory go by the drawing's address, so they are dropped before the database is
    // destroyed at the end of the test.
    NORVAKVARS::forgetDrawing(&drawing);
}

TEST_F(NorvakVarsTest, DestroyedDrawingsValuesAreDroppedWithoutTheHost)
{
    FakeDrawingStorage storage;
    NORVAKVARS::setDrawingStorage(&storage);
    NORVAKVARS* vars = GetNorvakVarsPtr();
    vars->AddDwgInitFunc([](NORVAKVARS* v) { v->make(L"3DT_SCHWEISSSPALT", 0.0, 5); });
    auto kept = std::make_unique<AcDbDatabase>(true, true);
    auto closed = std::make_unique<AcDbDatabase>(true, true);
    // The address is kept as a plain key; after the reset below it is compared and looked up, but
    // no longer points to a database.
    const void* closedKey = closed.get();
    for (const void* db : {static_cast<const void*>(kept.get()), closedKey}) {
        storage.current = db;
        EXPECT_EQ(vars->set(L"3DT_SCHWEISSSPALT", 2.5, 2), kVarOk);
    }
    // What is in memory now differs from the drawings' dictionaries: they are emptied.
    storage.texts.clear();

    // No call to forgetDrawing here: destroying the database has to be enough.
    closed.reset();
    // The destroyed drawing's values left memory: reading again finds an empty dictionary.
    storage.current = closedKey;
    EXPECT_DOUBLE_EQ(vars->getDouble(L"3DT_SCHWEISSSPALT"), 0.0);
    storage.current = kept.get();
    EXPECT_DOUBLE_EQ(vars->getDouble(L"3DT_SCHWEISSSPALT"), 2.5) << "a drawing still open keeps its values";
    // The kept database is destroyed before the storage, which should not name it as the current
    // drawing by then.
    storage.current = nullptr;
}

// A drawing pass stores dialog values on every step: they reach the file once, when the
// outermost command ends however it ends, while a store outside any command is written at once.
TEST_F(NorvakVarsTest, DialogMemoryStoredInACommandIsWrittenWhenTheCommandEnds)
{
    enum class End { Normally, Cancelled, Failed };
    struct Case {
        const char* name;
        End end;
    };
    // The three ways a command can end; the last step must reach the file in each of them.
    const Case cases[] = {
        {"command ends", End::Normally},
        {"command cancelled", End::Cancelled},
        {"command fails", End::Failed},
    };
    NORVAKVARS* vars = GetNorvakVarsPtr();
    const std::wstring key = L"3DT_CURRENT_L1_DATA";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vars->make(key, 100.0, 3);
        // In the second and third round the key still holds 40 from before, so setting 80 is a
        // real change and is written.
        EXPECT_EQ(vars->set(key, 80, 3), kVarOk);
        EXPECT_EQ(storedDialogValue(key), L"80") << "outside a command: at once";
        std::vector<std::wstring> storedDuring;
        ASSERT_EQ(acedRegCmds->addHostCommand(L"NVTEST_STEPS",
                                              [&] {
                                                  // Memory goes through 65, 50 and 40 while the file
                                                  // keeps 80. After the command the file holds 40, the
                                                  // last step, and the steps between were never
                                                  // written.
                                                  for (int dn : {65, 50, 40}) {
                                                      EXPECT_EQ(vars->set(key, dn, 3), kVarOk);
                                                      storedDuring.push_back(storedDialogValue(key));
                                                  }
                                                  if (c.end == End::Cancelled) AcEditor::instance().noteCancel();
                                                  // The exception leaves the command's function;
                                                  // runCommand has to return normally and still write
                                                  // the value.
                                                  if (c.end == End::Failed) throw std::runtime_error("step");
                                              }),
                  Acad::eOk);
        AcEditor::instance().runCommand(L"NVTEST_STEPS");
        // The function refers to variables of this round, and the next round adds a command of the
        // same name.
        acedRegCmds->removeCmd(L"ACAD_MAIN", L"NVTEST_STEPS");
        EXPECT_EQ(storedDuring, (std::vector<std::wstring>{L"80", L"80", L"80"}));
        EXPECT_EQ(storedDialogValue(key), L"40");
        EXPECT_EQ(vars->getInt(key, 0, 3), 40);
    }
}

TEST_F(NorvakVarsTest, DialogMemoryLeftUnwrittenByACommandIsWrittenWhenTheSessionEnds)
{
    NORVAKVARS* vars = GetNorvakVarsPtr();
    vars->make(L"BP_MHEIGHT", 0, 3);
    // A mark that the file cannot give: an empty text afterwards shows that the command ran and
    // found nothing stored yet.
    std::wstring storedDuring = L"-";
    ASSERT_EQ(acedRegCmds->addHostCommand(L"NVTEST_NEW",
                                          [&] {
                                              vars->set(L"BP_MHEIGHT", 1100, 3);
                                              storedDuring = storedDialogValue(L"BP_MHEIGHT");
                                              // The command has not ended here, so its end cannot
                                              // be what saves the value; the reset has to write it
                                              // before it clears the memory.
                                              restartSession();  // as the host's NEW session does
                                          }),
              Acad::eOk);
    AcEditor::instance().runCommand(L"NVTEST_NEW");
    acedRegCmds->removeCmd(L"ACAD_MAIN", L"NVTEST_NEW");
    EXPECT_EQ(storedDuring, L"");
    EXPECT_EQ(storedDialogValue(L"BP_MHEIGHT"), L"1100");
    // The value is read without declaring the key again, so it comes from the dialog-memory file.
    EXPECT_EQ(vars->getInt(L"BP_MHEIGHT", 0, 3), 1100);
}

// A set that changes nothing writes nothing, whichever storage; after a refused write the same
// value is written again.
TEST_F(NorvakVarsTest, SettingTheValueADrawingHoldsWritesNothing)
{
    FakeDrawingStorage text;
    FakeRecordStorage records;
    // The cast gives both entries the same pointer type, which the list needs.
    for (FakeDrawingStorage* storage : {&text, static_cast<FakeDrawingStorage*>(&records)}) {
        SCOPED_TRACE(storage == &text ? "one text" : "object records");
        NORVAKVARS::resetSession();
        NORVAKVARS::setDrawingStorage(storage);
        NORVAKVARS* vars = GetNorvakVarsPtr();
        ASSERT_EQ(vars->set(L"3DT_SCHWEISSSPALT", 2.5, 0), kVarOk);
        ASSERT_EQ(vars->set(L"IW_ID", 17, 4, 0x2A), kVarOk);
        // Counts are taken after the first writes, so whatever those needed does not matter below.
        const int saves = storage->saves;
        const std::size_t recordSaves = records.recordsWritten.size();
        EXPECT_EQ(vars->set(L"3DT_SCHWEISSSPALT", 2.5, 2), kVarOk);
        // 17.0 becomes the key's whole number 17 before it is compared, so it counts as no change.
        EXPECT_EQ(vars->set(L"IW_ID", 17.0, 4, 0x2A), kVarOk);
        EXPECT_EQ(storage->saves, saves);
        // For the storage with one text this count stays at zero in any case; there the count of
        // saves is the one that tells.
        EXPECT_EQ(records.recordsWritten.size(), recordSaves);

        storage->refuse = true;
        // If the store took 3.0 as held after this refusal, the same set further down would count
        // as no change and the value would be lost.
        EXPECT_EQ(vars->set(L"3DT_SCHWEISSSPALT", 3.0, 2), kVarStorageFailed);
        storage->refuse = false;
        EXPECT_EQ(vars->set(L"3DT_SCHWEISSSPALT", 3.0, 2), kVarOk) << "the refused value is written now";
        // One more than before: the refused write was not counted, and the two sets that changed
        // nothing made none.
        EXPECT_EQ(storage->saves, saves + 1);
        // Read back from the storage, so the checks below do not rest on memory.
        restartSession();
        EXPECT_DOUBLE_EQ(vars->getDouble(L"3DT_SCHWEISSSPALT"), 3.0);
        EXPECT_EQ(vars->getInt(L"IW_ID", 0, 4, 0x2A), 17);
    }
}

// With object records a change writes what it is about: one object's record, or the drawing's
// own values without any object's.
TEST_F(NorvakVarsTest, AChangeWritesOnlyTheRecordItIsAbout)
{
    FakeRecordStorage storage;
    NORVAKVARS::setDrawingStorage(&storage);
    NORVAKVARS* vars = GetNorvakVarsPtr();
    // 64 objects, 0x100 to 0x13F, so that a change written for all of them would be plain to see
    // in the records.
    for (std::uint64_t disc = 0x100; disc < 0x140; ++disc)
        ASSERT_EQ(vars->make_set(L"TEC_INSNAME", std::wstring(L"DOSE"), 4, disc), kVarOk);
    ASSERT_EQ(vars->make_set(L"IW_ID", 5, 4, 0x200), kVarOk);
    ASSERT_EQ(vars->set(L"3DT_SCHWEISSSPALT", 2.5, 0), kVarOk);

    // The counters start again here, after the preparation, to show the cost of single changes.
    storage.saves = 0;
    storage.recordsWritten.clear();
    EXPECT_EQ(vars->set(L"TEC_INSNAME", std::wstring(L"KASTEN"), 4, 0x120), kVarOk);
    EXPECT_EQ(storage.saves, 0);
    // One change, one record; the other 63 objects and the drawing's text are left alone.
    EXPECT_EQ(storage.recordsWritten, std::vector<std::uint64_t>{0x120});
    EXPECT_EQ(vars->make_set(L"IW_NAME", std::wstring(L"Wand 3"), 4, 0x300), kVarOk);
    EXPECT_EQ(storage.saves, 0);
    // On a new key make_set writes twice, once for the declaration and once for the value, hence
    // 0x300 two times.
    EXPECT_EQ(storage.recordsWritten, (std::vector<std::uint64_t>{0x120, 0x300, 0x300}));
    const std::wstring& record = storage.records[{&FakeDrawingStorage::drawingA, L"NORVAKVARS"}][0x120];
    EXPECT_NE(record.find(L"KASTEN"), std::wstring::npos);
    EXPECT_EQ(record.find(L"IW_"), std::wstring::npos) << "no other object's values";

    EXPECT_EQ(vars->set(L"3DT_SCHWEISSSPALT", 3.0, 0), kVarOk);
    EXPECT_EQ(storage.saves, 1);
    // Setting a value of the drawing saves its text once and adds no record: the count stays at
    // the three from above.
    EXPECT_EQ(storage.recordsWritten.size(), 3u);
    const std::wstring& text = storage.texts[{&FakeDrawingStorage::drawingA, L"NORVAKVARS"}];
    EXPECT_EQ(text.find(L"DOSE"), std::wstring::npos) << "the drawing's text holds no object's values";
    EXPECT_EQ(text.find(L"IW_"), std::wstring::npos);

    restartSession();
    EXPECT_EQ(vars->getString(L"TEC_INSNAME", L"", 4, 0x100), L"DOSE");
    EXPECT_EQ(vars->getString(L"TEC_INSNAME", L"", 4, 0x120), L"KASTEN");
    EXPECT_EQ(vars->getInt(L"IW_ID", 0, 4, 0x200), 5);
    EXPECT_EQ(vars->getString(L"IW_NAME", L"", 4, 0x300), L"Wand 3");
    EXPECT_DOUBLE_EQ(vars->getDouble(L"3DT_SCHWEISSSPALT"), 3.0);
}

// A drawing written with every object's values in its one text opens with them; its first
// write of drawing values moves them into records, and an object's record wins over the text.
TEST_F(NorvakVarsTest, DrawingsWithObjectValuesInTheirTextOpenWithThem)
{
    FakeRecordStorage storage;
    // Section names under OBJECTS are object ids in hexadecimal, so 2A is 0x2A. An empty field, as
    // the default of IW_NAME, is a valid empty text.
    storage.texts[{&FakeDrawingStorage::drawingA, L"NORVAKVARS"}] =
        L"[NORVAKVARS]\nVER=1\n[VALUES]\n3DT_SCHWEISSSPALT=d:5:1:0:2.5\n[/]\n[OBJECTS]\n"
        L"[2A]\nIW_ID=i:4:1:0:17\n[/]\n[2B]\nIW_NAME=s:4:1::Wand 2\n[/]\n[/]\n[/]\n";
    NORVAKVARS::setDrawingStorage(&storage);
    NORVAKVARS* vars = GetNorvakVarsPtr();
    EXPECT_DOUBLE_EQ(vars->getDouble(L"3DT_SCHWEISSSPALT"), 2.5);
    EXPECT_EQ(vars->getInt(L"IW_ID", 0, 4, 0x2A), 17);
    EXPECT_EQ(vars->getString(L"IW_NAME", L"", 4, 0x2B), L"Wand 2");
    EXPECT_TRUE(NORVAKVARS::lastFileError().empty());
    EXPECT_TRUE(storage.recordsWritten.empty()) << "reading writes nothing";

    // Writes a record for 0x2A alone. The text still says 17 for it, which is why the order of the
    // two matters on the next load.
    EXPECT_EQ(vars->set(L"IW_ID", 18, 4, 0x2A), kVarOk);
    restartSession();
    EXPECT_EQ(vars->getInt(L"IW_ID", 0, 4, 0x2A), 18) << "the record is newer than the text";
    EXPECT_EQ(vars->getString(L"IW_NAME", L"", 4, 0x2B), L"Wand 2");

    // This is the first write of a drawing value, so the object values still held in the text are
    // moved out of it.
    EXPECT_EQ(vars->set(L"3DT_SCHWEISSSPALT", 3.0, 0), kVarOk);
    const std::wstring& text = storage.texts[{&FakeDrawingStorage::drawingA, L"NORVAKVARS"}];
    EXPECT_EQ(text.find(L"OBJECTS"), std::wstring::npos);
    restartSession();
    EXPECT_DOUBLE_EQ(vars->getDouble(L"3DT_SCHWEISSSPALT"), 3.0);
    EXPECT_EQ(vars->getInt(L"IW_ID", 0, 4, 0x2A), 18);
    // Object 0x2B was never set in this test; its name survives only if the move wrote a record
    // for it.
    EXPECT_EQ(vars->getString(L"IW_NAME", L"", 4, 0x2B), L"Wand 2");

    // A damaged record leaves that object's defaults and the rest in force.
    storage.records[{&FakeDrawingStorage::drawingA, L"NORVAKVARS"}][0x2B] = L"[NORVAKVARS]\nVER=1\n[VALUES]\nX=q\n[/]\n[/]\n";
    restartSession();
    // The entry X=q has too few fields, so the whole record of 0x2B counts as unreadable and its
    // name is gone, while 0x2A is not touched.
    EXPECT_FALSE(vars->exists(L"IW_NAME", 4, 0x2B));
    EXPECT_EQ(vars->getInt(L"IW_ID", 0, 4, 0x2A), 18);
    EXPECT_NE(NORVAKVARS::lastFileError().find(L"object 2B"), std::wstring::npos);
}

// A non-finite number reaching a length or a loop count hangs or corrupts a drawing, so the store
// never holds one, whether it comes from a caller or from a file.
TEST_F(NorvakVarsTest, NonFiniteNumbersAreNeverStored)
{
    NORVAKVARS* vars = GetNorvakVarsPtr();
    ASSERT_EQ(vars->make(L"EXDIALOG_GAP", 2.5, 1), kVarOk);
    for (const double bad : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(vars->set(L"EXDIALOG_GAP", bad, 1), kVarTypeMismatch);
        // A refused make_set must not leave the key declared either, which the next check
        // confirms.
        EXPECT_EQ(vars->make_set(L"EXDIALOG_NEW", bad, 1), kVarTypeMismatch);
        EXPECT_FALSE(vars->exists(L"EXDIALOG_NEW", 1));
        EXPECT_EQ(vars->getDouble(L"EXDIALOG_GAP"), 2.5);
    }
    // The largest double is a finite value some settings use as "none chosen yet".
    EXPECT_EQ(vars->set(L"EXDIALOG_GAP", DBL_MAX, 1), kVarOk);

    restartSession();
    std::filesystem::create_directories(configFile().parent_path());
    // 1e999 is beyond the largest double, about 1.8e308, so reading it gives infinity or an error,
    // depending on how it is read.
    std::ofstream(configFile(), std::ios::binary) << "[NORVAKVARS]\nVER=1\n[VALUES]\nEXDIALOG_GAP=d:1:1:2.5:1e999\n[/]\n[/]\n";
    vars->make(L"EXDIALOG_GAP", 2.5, 1);
    // The test asks for a finite number and leaves open which one it is.
    EXPECT_TRUE(std::isfinite(vars->getDouble(L"EXDIALOG_GAP"))) << "an overflowing value in the file";
}

// Something other than a regular file at a settings file's name is named on the command line
// and in the log (and set aside as before); a link to a sound file is read through.
TEST_F(NorvakVarsTest, ASettingsFileThatIsNoFileIsNamed)
{
    enum class Kind { Folder, Fifo, Socket, LinkToFolder, LinkToFifo, LinkToNothing, LinkToFile };
    struct Case {
        const char* name;
        Kind kind;
        bool named;
    };
    const Case cases[] = {
        {"folder", Kind::Folder, true},
        {"FIFO", Kind::Fifo, true},
        {"socket", Kind::Socket, true},
        {"link to a folder", Kind::LinkToFolder, true},
        {"link to a FIFO", Kind::LinkToFifo, true},
        {"link to nothing", Kind::LinkToNothing, true},
        {"link to a sound file", Kind::LinkToFile, false},
    };
    // Both settings files go through the same seven cases, so each kind of file has to be handled
    // alike.
    for (const bool dialogMemory : {false, true}) {
        const char* const fileName = dialogMemory ? "dialogs.prd" : "settings.prd";
        const wchar_t* const key = L"EXDIALOG_PIN";
        const int saveType = dialogMemory ? VST_DIALOG : VST_CONFIG;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(fileName) + ": " + c.name);
            restartSession();
            // What the case before left at the name may be a folder, a socket or a set-aside file,
            // so the whole folder is emptied.
            std::filesystem::remove_all(m_home / "norvak");
            std::filesystem::remove_all(m_home / "elsewhere");
            std::filesystem::create_directories(m_home / "norvak");
            std::filesystem::create_directories(m_home / "elsewhere" / "folder");
            // The sound file holds 7 and the declared default is 1, so the number read tells
            // whether the file was used.
            std::ofstream(m_home / "elsewhere" / "sound.prd")
                << "[NORVAKVARS]\nVER=1\n[VALUES]\n" << basekit::toUtf8(key) << "=i:" << saveType << ":1:1:7\n[/]\n[/]\n";
            // Opening a FIFO for reading waits for a writer, and there is none here, so a store
            // that opened it without checking its kind would hang.
            ASSERT_EQ(::mkfifo((m_home / "elsewhere" / "fifo").c_str(), 0600), 0);
            const std::string path = (m_home / "norvak" / fileName).string();
            switch (c.kind) {
            case Kind::Folder: std::filesystem::create_directories(path); break;
            case Kind::Fifo: ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); break;
            case Kind::Socket: {
                const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
                ASSERT_GE(fd, 0);
                sockaddr_un address{};
                address.sun_family = AF_UNIX;
                // The address has a small fixed buffer for the path, so a long temporary folder
                // must fail here and not overrun it in the copy below.
                ASSERT_LT(path.size(), sizeof(address.sun_path));
                std::strcpy(address.sun_path, path.c_str());
                // Binding creates the socket at this path, and it stays there after the descriptor
                // is closed.
                ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
                ::close(fd);
                break;
            }
            case Kind::LinkToFolder: std::filesystem::create_symlink(m_home / "elsewhere" / "folder", path); break;
            case Kind::LinkToFifo: std::filesystem::create_symlink(m_home / "elsewhere" / "fifo", path); break;
            // The link's target does not exist, yet something does stand at the name, so this is
            // not the same as having no settings file.
            case Kind::LinkToNothing: std::filesystem::create_symlink(m_home / "elsewhere" / "gone.prd", path); break;
            case Kind::LinkToFile: std::filesystem::create_symlink(m_home / "elsewhere" / "sound.prd", path); break;
            }
            const std::size_t logBefore = HostLog::instance().text().size();
            // The log records are cleared for each case, whereas the command-line text can only be
            // cut at the remembered length.
            CLogger::GetInstance()->ClearRecords();
            NORVAKVARS* vars = GetNorvakVarsPtr();
            vars->make(key, 1, saveType);
            EXPECT_EQ(vars->getInt(key, 0, saveType), c.named ? 1 : 7);
            // A change is written: what stood at the name is set aside, never written through.
            EXPECT_EQ(vars->set(key, 3, saveType), kVarOk);
            const std::string said = HostLog::instance().text().substr(logBefore);
            EXPECT_EQ(said.find(fileName) != std::string::npos, c.named) << said;
            std::wstring logged;
            for (const std::wstring& record : CLogger::GetInstance()->GetRecords()) logged += record + L"\n";
            EXPECT_EQ(logged.find(basekit::fromUtf8Lenient(fileName)) != std::wstring::npos, c.named)
                << basekit::toUtf8(logged);
            // The targets still have their own kind after the write, so it replaced what stood at
            // the name and left alone what the links lead to.
            EXPECT_TRUE(std::filesystem::is_regular_file(m_home / "elsewhere" / "sound.prd"));
            EXPECT_TRUE(std::filesystem::is_fifo(m_home / "elsewhere" / "fifo"));
            restartSession();
            vars->make(key, 1, saveType);
            // The 3 survives in each case, so a regular file now answers at the name.
            EXPECT_EQ(vars->getInt(key, 0, saveType), 3) << "the change was kept";
        }
    }
}

// A family of keys built on the way has its range from its prefix: a key of its own range keeps
// that one, the longest prefix wins, other keys have none.
TEST_F(NorvakVarsTest, AKeyWithoutARangeOfItsOwnTakesItsPrefixRange)
{
    // The second prefix begins with the first, so a key such as EXPN_LOW_TABLE fits both and gets
    // 10 as its maximum, from the longer one.
    NORVAKVARS::setPrefixRange(L"EXPN_", 0.1, 1000);
    NORVAKVARS::setPrefixRange(L"EXPN_LOW_", 0.1, 10);
    // EXPN_OWN also fits the prefix EXPN_, but its own range of 1 to 2 goes first.
    NORVAKVARS::setRange(L"EXPN_OWN", 1, 2);
    // EXPN is shorter than the prefix with its underscore, and OTHER_EXPN_SET has it only in the
    // middle; neither gets a range.
    struct Case {
        const wchar_t* key;
        bool ranged;
        double minimum;
        double maximum;
    } cases[] = {
        {L"EXPN_SET_TABLE", true, 0.1, 1000},
        {L"EXPN_LOW_TABLE", true, 0.1, 10},
        {L"EXPN_OWN", true, 1, 2},
        {L"EXPN", false, 0, 0},
        {L"OTHER_EXPN_SET", false, 0, 0},
    };
    for (const Case& c : cases) {
        // Copying character by character is enough here because the keys are plain ASCII.
        SCOPED_TRACE(std::string(c.key, c.key + std::wcslen(c.key)));
        double minimum = 0, maximum = 0;
        ASSERT_EQ(NORVAKVARS::getRange(c.key, minimum, maximum), c.ranged);
        if (!c.ranged) continue;
        EXPECT_EQ(minimum, c.minimum);
        EXPECT_EQ(maximum, c.maximum);
    }
    restartSession();
    double minimum = 0, maximum = 0;
    // Ranges belong to the session and are not stored, so code that needs them has to set them
    // again after a reset.
    EXPECT_FALSE(NORVAKVARS::getRange(L"EXPN_SET_TABLE", minimum, maximum)) << "a new session starts without it";
}

// Reads are answered from what earlier reads found: every write, every new key and every change
// of the scopes (another drawing current, a drawing forgotten, a reset) is what the next read
// of the same key sees.
TEST_F(NorvakVarsTest, ReadsAnswerWhatTheLastChangeLeft)
{
    FakeDrawingStorage storage;
    // Each case prepares a key, reads it so that the store may remember the answer, changes
    // something, and reads again.
    struct Case {
        const char* name;
        bool withStorage;
        std::function<void(NORVAKVARS&, const std::wstring&)> prepare;  // then the key is read once
        std::function<void(NORVAKVARS&, const std::wstring&)> change;   // then it is read again
        int readType;
        bool found;
        int value;
    };
    // The changes come from different sides: another store object, a second declaration, a first
    // write, a switch of drawing and a loss of memory. Where a key is declared for both the
    // configuration and the drawing, reading as declared takes the drawing's value, so 5 wins over
    // 1.
    const Case cases[] = {
        {"a write through another store (a side panel's field)", false,
         [](NORVAKVARS& v, const std::wstring& k) { v.make(k, 1, VST_CONFIG); },
         [](NORVAKVARS&, const std::wstring& k) { NORVAKVARS panel; panel.set(k, 2); }, VST_DECLARED, true, 2},
        {"a drawing key declared over a configuration key", false,
         [](NORVAKVARS& v, const std::wstring& k) { v.make(k, 1, VST_CONFIG); },
         [](NORVAKVARS& v, const std::wstring& k) { v.make(k, 5, VST_DRAWING); }, VST_DECLARED, true, 5},
        {"a key read before it existed", false, [](NORVAKVARS&, const std::wstring&) {},
         [](NORVAKVARS& v, const std::wstring& k) { v.set(k, 3, VST_DRAWING); }, VST_DECLARED, true, 3},
        {"a dialog-memory key set where none was", false, [](NORVAKVARS&, const std::wstring&) {},
         [](NORVAKVARS& v, const std::wstring& k) { v.make_set(k, 4, VST_DIALOG); }, VST_DIALOG, true, 4},
        {"another drawing current", true, [](NORVAKVARS& v, const std::wstring& k) { v.set(k, 1, VST_DRAWING); },
         [&storage](NORVAKVARS&, const std::wstring&) { storage.current = &FakeDrawingStorage::drawingB; }, VST_DECLARED, false,
         kVarUnsetInt},
        {"the drawing forgotten", false, [](NORVAKVARS& v, const std::wstring& k) { v.set(k, 1, VST_DRAWING); },
         [](NORVAKVARS&, const std::wstring&) { NORVAKVARS::forgetDrawing(nullptr); }, VST_DECLARED, false, kVarUnsetInt},
        {"the session reset", false, [](NORVAKVARS& v, const std::wstring& k) { v.set(k, 1, VST_DRAWING); },
         [](NORVAKVARS&, const std::wstring&) { NORVAKVARS::resetSession(); }, VST_DECLARED, false, kVarUnsetInt},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A key of each case's own: configuration values stay in their file over a reset.
        const std::wstring k = L"K" + std::to_wstring(n++);
        NORVAKVARS::resetSession();
        // One of the cases leaves drawing B current, so A is set again for each case.
        storage.current = &FakeDrawingStorage::drawingA;
        NORVAKVARS::setDrawingStorage(c.withStorage ? &storage : nullptr);
        NORVAKVARS vars;
        c.prepare(vars, k);
        // This read is the point of the test even though its result is not checked: it leaves the
        // store with an answer, or with the knowledge that there is none, that may be out of date
        // after the change.
        int before = 0;
        vars.get(k, before, c.readType);
        c.change(vars, k);
        int value = 0;
        EXPECT_EQ(vars.get(k, value, c.readType), c.found);
        EXPECT_EQ(value, c.value);
        NORVAKVARS::setDrawingStorage(nullptr);
    }
}

// Per-object values of many objects, read in turns, each answer their own object's value.
TEST_F(NorvakVarsTest, ManyObjectsReadInTurnsAnswerTheirOwnValues)
{
    NORVAKVARS* vars = GetNorvakVarsPtr();
    constexpr int kObjects = 40;
    // The objects are numbered from 1, because id 0 stands for no object.
    for (int id = 1; id <= kObjects; ++id) ASSERT_EQ(vars->make_set(L"HOEHE", id * 10, VST_OBJECT, id), kVarOk);
    for (int round = 0; round < 3; ++round) {
        for (int id = 1; id <= kObjects; ++id) {
            SCOPED_TRACE(id);
            // For object 3 the rounds read 30, 31 and 32, as each round leaves the value one
            // higher. Neighbouring objects start 10 apart, so an answer taken from another object
            // cannot pass for the right one.
            EXPECT_EQ(vars->getInt(L"HOEHE", kVarUnsetInt, VST_OBJECT, id), id * 10 + round);
            ASSERT_EQ(vars->set(L"HOEHE", id * 10 + round + 1, VST_OBJECT, id), kVarOk);
        }
    }
}

// A key made once finds its value by number: it reads what a read by the key's text reads after
// every kind of change, writes where a write by the text writes, and each object's value stays
// its own.
TEST_F(NorvakVarsTest, KeysMadeOnceReadAndWriteAsTheirTextDoes)
{
    // The same pattern as above, but the read before and the read after go through a key made
    // beforehand.
    struct Case {
        const char* name;
        std::function<void(NORVAKVARS&, const NvkVarKey&)> prepare;  // then the key is read once
        std::function<void(NORVAKVARS&, const NvkVarKey&)> change;   // then it is read again
        int readType;
        bool found;
        int value;
    };
    // Some changes are made by the key's text and some through the made key, so both ways have to
    // reach the same value.
    const Case cases[] = {
        {"a write by text through another store", [](NORVAKVARS& v, const NvkVarKey& k) { v.make(k.name(), 1, VST_CONFIG); },
         [](NORVAKVARS&, const NvkVarKey& k) { NORVAKVARS panel; panel.set(k.name(), 2); }, VST_DECLARED, true, 2},
        {"a write through the made key", [](NORVAKVARS& v, const NvkVarKey& k) { v.make(k.name(), 1, VST_CONFIG); },
         [](NORVAKVARS& v, const NvkVarKey& k) { EXPECT_EQ(v.set(k, 6), kVarOk); }, VST_DECLARED, true, 6},
        {"a drawing key declared over a configuration key",
         [](NORVAKVARS& v, const NvkVarKey& k) { v.make(k.name(), 1, VST_CONFIG); },
         [](NORVAKVARS& v, const NvkVarKey& k) { v.make(k.name(), 5, VST_DRAWING); }, VST_DECLARED, true, 5},
        {"a key read before it existed", [](NORVAKVARS&, const NvkVarKey&) {},
         [](NORVAKVARS& v, const NvkVarKey& k) { v.set(k, 3, VST_DRAWING); }, VST_DECLARED, true, 3},
        {"the drawing forgotten", [](NORVAKVARS& v, const NvkVarKey& k) { v.set(k, 1, VST_DRAWING); },
         [](NORVAKVARS&, const NvkVarKey&) { NORVAKVARS::forgetDrawing(nullptr); }, VST_DECLARED, false, kVarUnsetInt},
        {"the session reset", [](NORVAKVARS& v, const NvkVarKey& k) { v.set(k, 1, VST_DRAWING); },
         [](NORVAKVARS&, const NvkVarKey&) { NORVAKVARS::resetSession(); }, VST_DECLARED, false, kVarUnsetInt},
        {"the session reset, then the key set again", [](NORVAKVARS& v, const NvkVarKey& k) { v.set(k, 1, VST_DRAWING); },
         [](NORVAKVARS& v, const NvkVarKey& k) {
             // After the reset the old place of the value is gone, and the key is created again by
             // its text. The made key must find the new value and not what it pointed to before.
             NORVAKVARS::resetSession();
             v.set(k.name(), 8, VST_DRAWING);
         },
         VST_DECLARED, true, 8},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made before the reset, so its number has to stay valid across sessions.
        const NvkVarKey key(L"M" + std::to_wstring(n++));
        NORVAKVARS::resetSession();
        NORVAKVARS vars;
        c.prepare(vars, key);
        int before = 0;
        vars.get(key, before, c.readType);
        c.change(vars, key);
        int value = 0, byText = 0;
        EXPECT_EQ(vars.get(key, value, c.readType), c.found);
        EXPECT_EQ(value, c.value);
        // The same read by text, so the two ways are compared with each other and not only with
        // the expected value.
        EXPECT_EQ(vars.get(key.name(), byText, c.readType), c.found);
        EXPECT_EQ(byText, c.value);
    }

    // Two keys of one name are one key; text values and per-object values through a made key.
    NORVAKVARS::resetSession();
    NORVAKVARS* vars = GetNorvakVarsPtr();
    const NvkVarKey name(L"NAME"), sameName(L"NAME"), height(L"HOEHE");
    // The number goes by the name, so two separately made keys of one name can stand in for each
    // other.
    EXPECT_EQ(name.number(), sameName.number());
    EXPECT_NE(name.number(), height.number());
    ASSERT_EQ(vars->set(name, std::wstring(L"Rohrwerk Beispielstadt"), VST_DRAWING), kVarOk);
    std::wstring text;
    // Written through one key object and read through the other, without naming a save type.
    EXPECT_TRUE(vars->get(sameName, text));
    EXPECT_EQ(text, L"Rohrwerk Beispielstadt");
    for (int id = 1; id <= 3; ++id) ASSERT_EQ(vars->make_set(height.name(), id * 10, VST_OBJECT, id), kVarOk);
    // The same made key is used for three objects in turn, so the number alone must not decide the
    // answer; the object counts as well.
    for (int id = 1; id <= 3; ++id) {
        double value = 0.0;
        EXPECT_TRUE(vars->get(height, value, VST_OBJECT, id));
        EXPECT_EQ(value, id * 10.0);
    }
    double unset = 0.0;
    // Object 4 was never given a height, and it must not get that of object 3, which was read last
    // through this key.
    EXPECT_FALSE(vars->get(height, unset, VST_OBJECT, 4));
}
