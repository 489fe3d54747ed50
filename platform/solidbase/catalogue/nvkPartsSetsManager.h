// Finds the parts sets of the installation and loads them into drawings: each set becomes an
// nvkPartsSet in the drawing's "NVK_PARTSSETS" dictionary (below the named-object
// dictionary), holding one table per catalogue table of the file, each filled with its rows.
//
// Parts-set files follow the layout of data/README.md: one node-tree file "<ID>.prd" per
// set in a parts-set folder; the root node is the set (its name the display name, leaves ID,
// NAME, GEWERK, HERSTELLER, HERSTELLER_KZ, KDX, WERKSTOFF, MATERIAL, MATERIALFARBE, PN_MIN,
// PN_MAX, PN_VORSCHLAEGE, AUSWAHLTEXT), its children "DEFAULT" (values every table falls
// back to), "VERBINDUNGSTYPEN" (special connection types with their partners, registered
// when the set loads; a key that is a standard type number lists that type's partners) and one node per table (node name = table id; "TABELLENART" the kind
// name, "Muffentabelle" marking a socket table that other tables use and that is no
// catalogue table itself). The set's catalogue folder is "<folder>/<ID>/".
// A set is found by its id (the file stem) or, failing that, by its display name.
//
#pragma once

#include <string>
#include <vector>

#include "AcDb.h"
#include "AcDbObjectId.h"
#include "Acad.h"

class AcDbDatabase;
class CNode;
class nvkPartsDataDict;
class nvkPartsSet;

struct partsSetInfo {
    std::wstring hersteller;   // maker
    std::wstring displayName;  // the set's name
    std::wstring filePath;
    AcDbObjectId id;           // the set in the drawing; null when not loaded
    std::wstring werkstoff;    // material
    std::wstring gewerk;       // trade
};

class nvkPartsSetsManager {
public:
    static nvkPartsSetsManager* instance();

    // Folders searched for parts-set files, in order.
    void setPartsSetsFolders(const std::vector<std::wstring>& folders);
    void addPartsSetsFolder(const std::wstring& folder);
    const std::vector<std::wstring>& partsSetsFolders() const { return m_folders; }
    // The file of a set by name; empty when no folder has it.
    std::wstring findPartsSetFile(const std::wstring& name) const;

    // Loads the set of that name into the drawing (the working drawing for null), replacing
    // a set of the same name that is there already. Answers the set's id, or null when the
    // file is missing or does not parse. Problems are appended to *problems when given.
    AcDbObjectId loadPartsSet(const std::wstring& name, AcDbDatabase* database = nullptr,
                              std::vector<std::wstring>* problems = nullptr);
    AcDbObjectId loadPartsSetFromFile(const std::wstring& filePath, AcDbDatabase* database = nullptr,
                                      std::vector<std::wstring>* problems = nullptr);
    // Builds a set from a tree already read (sourceName names it in problem reports).
    AcDbObjectId loadPartsSetFromNode(CNode& root, const std::wstring& sourceName, const std::wstring& catalogueFolder,
                                      AcDbDatabase* database, std::vector<std::wstring>* problems);

    // The set of that display name or id in the drawing (case-insensitive), or null.
    AcDbObjectId findPartsSet(const std::wstring& name, AcDbDatabase* database = nullptr) const;
    // The same, opened in the mode (the caller closes it); null when absent.
    nvkPartsSet* findPartsSet(const std::wstring& name, AcDbDatabase* database, AcDb::OpenMode mode) const;
    // The name of the set of that id; empty when it is none.
    std::wstring partsSetName(AcDbObjectId partsSetId) const;
    // The sets in the drawing, in name order.
    std::vector<AcDbObjectId> partsSetIds(AcDbDatabase* database = nullptr) const;

    // The sets of the trade ("Piping", "ELEKTROKANAL"; empty: any) whose maker matches the
    // pattern ("*" any): those in the folders and those in the drawing. catalogues, when not
    // empty, keeps only folder sets whose ID or KDX is one of them.
    int getPartsSetsInfo(std::vector<partsSetInfo>& infos, const std::wstring& trade,
                         const std::vector<std::wstring>& catalogues, const std::wstring& makerPattern,
                         AcDbDatabase* database = nullptr) const;

    // Lists a set on the command line: one line per table ("Tabelle <id> (<kind>, <group>):
    // <n> Zeilen") and one per row (its keys with the table's level formats and its article
    // number). Answers the number of rows listed; -1 when the set cannot be opened.
    int printPartsSet(AcDbObjectId partsSetId) const;

    // Loads the material database of the table's KDX code (the parts set's when the table has
    // none) and makes it current; false when the table cannot be opened, has no code or the
    // database is not registered.
    bool ensureKdxFileLoaded(AcDbObjectId tableId) const;

    // The "NVK_PARTSSETS" dictionary of the drawing; created when asked to.
    static AcDbObjectId partsSetsDictionaryId(AcDbDatabase* database, bool create);

    // Called after every parts set that was loaded into a drawing (also one that replaced a
    // set of the same name), so that holders of data read from catalogue tables drop them.
    // A listener is kept once; remove it before its code goes away.
    using LoadedListener = void (*)();
    void addLoadedListener(LoadedListener listener);
    void removeLoadedListener(LoadedListener listener);

private:
    nvkPartsSetsManager() = default;
    void notifyLoaded();
    std::vector<std::wstring> m_folders;
    std::vector<LoadedListener> m_loadedListeners;
};
