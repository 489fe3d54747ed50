// Helpers of the dialog tests: a drawing-settings store in memory, parts sets built in a
// drawing, list contents, and the settings and drawing every dialog test starts from.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "AcDbDatabase.h"
#include "AcDbDictionary.h"
#include "AcDbObjectPointer.h"
#include "CComboBox.h"
#include "DataFolder.h"
#include "DialogAutomation.h"
#include "DrawingSettingsStorage.h"
#include "MemoryDrawingStorage.h"
#include "NORVAKVARS.h"
#include "TubeplanDialogs.h"
#include "WinMessageBox.h"
#include "WinShellInput.h"
#include "nvkPartsDataDict.h"
#include "nvkPartsDataDictRecord.h"
#include "nvkPartsSet.h"
#include "nvkPartsSetsManager.h"
#include "nvkTubeplanSettings.h"

namespace dialogtest {

using MemoryDrawingStorage = ::MemoryDrawingStorage;

// Describes one table for addSet: its id, its group, the pressure range it covers and one nominal
// size for each row to create.
struct Table {
    std::wstring id;
    std::wstring group;
    double minPn;
    double maxPn;
    std::vector<double> dns;
    std::wstring subType = L"";
};

// Builds a parts set in the drawing from the outside in: dictionary entry, set, tables, rows.
// Objects are created with new, handed to their container and then closed, and the id returned
// stays usable after that.
inline AcDbObjectId addSet(AcDbDatabase& db, const std::wstring& name, const std::wstring& maker,
                    const std::vector<Table>& tables, const std::vector<double>& suggestions)
{
    // Failures are reported by EXPECT, which does not stop the function, so the database has to be
    // able to supply the dictionary.
    AcDbDictionary* sets = nullptr;
    EXPECT_EQ(acdbOpenObject(sets, nvkPartsSetsManager::partsSetsDictionaryId(&db, true), AcDb::kForWrite), Acad::eOk);
    auto* set = new nvkPartsSet();
    set->setName(name);
    set->setId(name);
    set->setHersteller(maker);
    set->setGewerk(L"Piping");
    set->setPnSuggestions(suggestions);
    AcDbObjectId setId;
    // The set enters the dictionary before tables are added, so it already belongs to the database
    // when it receives them. It stays open for writing until the close at the end.
    sets->setAt(name.c_str(), set, setId);
    sets->close();
    for (const Table& t : tables) {
        auto* table = new nvkPartsDataDict();
        table->setStrId(t.id);
        table->setStrGroup1(t.group);
        table->setSubTypeString(t.subType);
        table->setPressureRange(t.minPn, t.maxPn);
        // The selection text has two lines: for the id "ROHR" it is "ROHR", a line break and
        // "Klasse".
        table->setComboSelText(t.id + L"\nKlasse");
        AcDbObjectId tableId;
        set->addDataDict(table, tableId);
        // Each size becomes a row with that value as dimension 1; {25, 50} gives two rows, and an
        // empty list gives a table without rows.
        for (double dn : t.dns) {
            auto* row = new nvkPartsDataDictRecord();
            row->setDimValue(1, dn);
            AcDbObjectId rowId;
            table->appendRecord(row, rowId);
            row->close();
        }
        table->close();
    }
    set->close();
    return setId;
}

inline AcDbObjectId tableOf(AcDbObjectId setId, const std::wstring& id)
{
    // The open status is not tested, so the id must be that of an existing set that can be opened
    // for reading.
    AcDbObjectPointer<nvkPartsSet> set(setId, AcDb::kForRead);
    return set->getDataDictId(id);
}

// Copies the entries in list order, so a test can compare the whole content with one expected
// vector.
inline std::vector<std::wstring> itemsOf(CComboBox& list)
{
    std::vector<std::wstring> items;
    for (int i = 0; i < list.GetCount(); ++i) {
        CString text;
        list.GetLBText(i, text);
        items.emplace_back(text.GetString());
    }
    return items;
}

inline std::filesystem::path dataFolder()
{
    return std::filesystem::path(basekit::norvakDataFolder());
}

// Settings declared as the module declares them, an empty drawing as the working one, the
// dialog templates registered, no queued answers.
class DialogTest : public testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the six X characters in place, which is why it gets the string's own
        // buffer. The fresh directory as configuration home keeps user settings from leaking into
        // or out of a test.
        std::string pattern = (std::filesystem::temp_directory_path() / "tpdialogXXXXXX").string();
        ::setenv("XDG_CONFIG_HOME", ::mkdtemp(pattern.data()), 1);
        // The storage is put in place before the session is reset and the variables are declared,
        // so these steps already run against this test's own store.
        NORVAKVARS::setDrawingStorage(&m_storage);
        NORVAKVARS::resetSession();
        NORVAKVARS* vars = GetNorvakVarsPtr();
        nvkTubeplanInitConfigVars(vars);
        nvkTubeplanInitDrawingVars(vars);
        nvkTubeplanInitDialogVars(vars);
        vars->set(L"3DT_CURRENT_PARTS_SET", std::wstring(L""), 5);
        acdbHostApplicationServices()->setWorkingDatabase(&m_db);
        // No parts-set folders are given; a test builds the sets it needs with addSet.
        nvkPartsSetsManager::instance()->setPartsSetsFolders({});
        registerTubeplanDialogResources(nullptr);
        // Queued actions, message records and answers live outside the fixture and would otherwise
        // carry over from an earlier test.
        nvkDialogs::clearActions();
        nvkMessageBoxes::clearRecords();
        nvkMessageBoxes::clearAnswers();
        ::SetCursorPos(100, 100);
    }
    void TearDown() override
    {
        // The fixture's members are destroyed after TearDown, so the global pointers to the
        // database and the storage are cleared here, before they would dangle.
        nvkDialogs::clearActions();
        acdbHostApplicationServices()->setWorkingDatabase(nullptr);
        NORVAKVARS::setDrawingStorage(nullptr);
    }
    NORVAKVARS* vars() { return GetNorvakVarsPtr(); }

    MemoryDrawingStorage m_storage;
    AcDbDatabase m_db;
};

}  // namespace dialogtest
