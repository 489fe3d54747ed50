// nvkAbstandsTabellenManager: the process-wide store of distance tables, the mapping of parts
// sets to tables, the file "distTable.prd" they are kept in, the one-time migration of the
// older settings "ROHRABSTANDSDATEN%d" and the clear-distance function of the jigs.
//
// File: a node tree with an empty root name holding one "TAB" node per table (leaves "ID",
// "DESCR", "DATA_P2W", "DATA_P2W_ISO", "DATA_P2P", "DATA_P2P_ISO") and one "SETMAP" leaf per
// mapping entry (parts-set name, table id), numbers written with "%f".
//
// Beyond the plain reading and writing:
// - Removing a table also drops every mapping entry naming it, so no lookup or save reaches a
//   deleted table; its parts sets fall back like unmapped ones.
// - Migrated tables are written to the file at once; the old settings are cleared only when
//   that write succeeded, so nothing is lost when the write fails or an editor is cancelled.
// - New ids are "TAB<tick count>", moved on to the next free number when that id is taken
//   (two tables made within one tick would otherwise share an id and one would be lost).
// - Reading reports a duplicate id (the first table wins), a mapping to an unknown id (it is
//   ignored) and a table without one of its data leaves (it keeps the defaults from there on)
//   as lines on the command line; messages() keeps the lines of the last read.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "AcDbObjectId.h"
#include "CList.h"

class AcDbEntity;
class NORVAKVARS;
class nvkAbstandsTabelle;

class nvkAbstandsTabellenManager {
public:
    static nvkAbstandsTabellenManager* instance();

    nvkAbstandsTabellenManager();
    ~nvkAbstandsTabellenManager();
    nvkAbstandsTabellenManager(const nvkAbstandsTabellenManager&) = delete;
    nvkAbstandsTabellenManager& operator=(const nvkAbstandsTabellenManager&) = delete;

    // The settings store the legacy import reads and clears (the module's own when not set).
    void setSettings(NORVAKVARS* settings) { m_settings = settings; }

    // Forgets what the store held, keeps the name, scans the word books beside the file,
    // migrates the old settings, reads the file and writes the migrated tables back.
    void loadFromFile(const std::wstring& fileName);
    // Reads the tables and mapping of the file into the store (appending); false when the file
    // name is empty or the file cannot be read as a node tree.
    bool readFromTree();
    // Forgets every table and mapping and reads the file again (no migration).
    void reload();
    // Writes the store to the file; false when there is no file name or the write failed.
    bool saveToFile();
    // Migrates "ROHRABSTANDSDATEN0", "...1", ... into tables "TAB0", "TAB1", ... and writes the
    // store; answers the number of tables made.
    int importLegacySettings();

    const std::wstring& fileName() const { return m_fileName; }

    nvkAbstandsTabelle* newTabelle();
    nvkAbstandsTabelle* findTabelle(const std::wstring& id) const;
    void removeTabelle(nvkAbstandsTabelle* table);
    int tabelleCount() const { return static_cast<int>(m_tables.GetCount()); }

    nvkAbstandsTabelle* getTabelleForPartsSet(const std::wstring& partsSet);
    void setTabelleForPartsSet(const std::wstring& partsSet, nvkAbstandsTabelle* table);
    // The mapping as it stands (parts-set name -> table), for lists and tests.
    const std::map<std::wstring, nvkAbstandsTabelle*>& mapping() const { return m_mapping; }

    POSITION getFirstTabellePosition() const;
    // The table at the position; the position moves on (null after the last). An invalid
    // position throws CInvalidArgException.
    nvkAbstandsTabelle* getNextTabelle(POSITION& position) const;

    double getRohrWandAbstand(const std::wstring& partsSet, double diameter, double insulation, int clearOnly);
    double getRohrRohrAbstand(const std::wstring& partsSet, double diameter1, double insulation1, double diameter2,
                              double insulation2, int clearOnly);

    // The clear distance the point-input functions ask for: of the part to the reference (a
    // wall or any other entity, a pipe, a bend, another medium part) or, without a reference,
    // to a wall; from the parts set's table or, with "3DT_USE_DEFAULT_DISTANCES" 0, as the user
    // types it. 0 on cancel, for a part that is no connected part and a reference that does not
    // open.
    static double getClearDistance(const AcDbEntity* part, AcDbObjectId reference);

    // The lines of the last read that named a problem in the file.
    const std::vector<std::wstring>& messages() const { return m_messages; }

private:
    void clearAll();
    NORVAKVARS* settings() const;
    int importLegacyTables(std::vector<std::wstring>& keys);
    void finishLegacyImport(const std::vector<std::wstring>& keys);
    void report(const std::wstring& line);

    std::wstring m_fileName;
    std::map<std::wstring, nvkAbstandsTabelle*> m_mapping;
    CList<nvkAbstandsTabelle*> m_tables;  // owned, in file order
    NORVAKVARS* m_settings = nullptr;
    std::vector<std::wstring> m_messages;
};

// The manual answer of getClearDistance when the tables are switched off: the last value and
// whether it was a clear distance (the check box). Lives for the process.
struct nvkManualDistanceAnswer {
    double value = 0.0;
    bool clear = true;
};
nvkManualDistanceAnswer& nvkLastManualDistance();
