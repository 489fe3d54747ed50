// Finds the parts sets of the installation and loads them into drawings: each set becomes an
// nvkPartsSet in the drawing's "NVK_PARTSSETS" dictionary (below the named-object
// dictionary), holding one table per catalogue table of the file, each filled with its rows.
//
// Parts-set file (a node tree, ".prd"), looked up by the set's name in the parts-set folders
// as "<folder>/<name>.prd" or "<folder>/<name>/<name>.prd"; the file's folder (with a trailing
// '/') is the catalogue folder the rows prefix to their block drawings' names:
//
//   [<set name>]
//     HERSTELLER=<maker>             HERSTELLER_KUERZEL=<maker code>
//     WERKSTOFF=<material>           GEWERK=<trade, e.g. Piping>
//     [DEFAULTS]                     optional: values every table falls back to
//       VERBINDUNG_A=...
//     [/DEFAULTS]
//     [<table id>]                   one node per table; the node name is the table's id
//       KIND=<table kind name>       e.g. "Rohre rawData V2"; picks the table class
//       GRUPPE=  SUBTYP=  BEZEICHNUNG=  KATEGORIE=  PN_MIN=  PN_MAX=
//       HERSTELLER=  HERSTELLER_KUERZEL=  WERKSTOFF=  MATERIAL=  MATERIAL_FARBE=r:g:b | index
//       FORMAT_L1= .. FORMAT_L4=     display formats of the key levels
//       KTEXT=  LTEXT=  PLTEXT=  DIMTEXT=  STLTEXT=   text formats with placeholders
//       COMBO_TEXT=  BMP=
//       VERBINDUNG_A= .. MuffenA= .. (read by the table classes themselves)
//       [DATA]                       first child: the rows, see nvkPartsDataDict.h
//         R=<value>:<value>:...      one leaf per row of a one-level table
//         [DN 100]                   or one node per level-1 entry:
//           R=<level-1 values>       its first leaf is the entry's own leaf,
//           R=<level-2 values>       further leaves (or child nodes) the next level
//         [/DN 100]
//       [/DATA]
//     [/<table id>]
//     [<helper table>]               a node without KIND is data for other tables (socket
//       [DATA] ... [/DATA]           tables named by "MuffenA" ...), not a table itself
//     [/<helper table>]
//   [/<set name>]
//
// Bad input: a file that does not parse, a table of an unknown kind, a leaf with too few
// values are reported with the file and the place (on the command line and in the problems
// list when one is given); the rest of the set loads.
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

    // The set of that name in the drawing (case-insensitive), or null.
    AcDbObjectId findPartsSet(const std::wstring& name, AcDbDatabase* database = nullptr) const;
    // The same, opened in the mode (the caller closes it); null when absent.
    nvkPartsSet* findPartsSet(const std::wstring& name, AcDbDatabase* database, AcDb::OpenMode mode) const;
    // The name of the set of that id; empty when it is none.
    std::wstring partsSetName(AcDbObjectId partsSetId) const;
    // The sets in the drawing, in name order.
    std::vector<AcDbObjectId> partsSetIds(AcDbDatabase* database = nullptr) const;

    // The sets of the trade ("Piping", "ELEKTROKANAL"; empty: any) whose maker matches the
    // pattern ("*" any): those in the folders and those in the drawing. catalogues, when not
    // empty, keeps only sets whose file names one of them in its KATALOG leaf.
    int getPartsSetsInfo(std::vector<partsSetInfo>& infos, const std::wstring& trade,
                         const std::vector<std::wstring>& catalogues, const std::wstring& makerPattern,
                         AcDbDatabase* database = nullptr) const;

    // The article data of the tables come from the material database, which is always
    // present here: nothing to load.
    bool ensureKdxFileLoaded(AcDbObjectId tableId) const;

    // The "NVK_PARTSSETS" dictionary of the drawing; created when asked to.
    static AcDbObjectId partsSetsDictionaryId(AcDbDatabase* database, bool create);

private:
    nvkPartsSetsManager() = default;
    std::vector<std::wstring> m_folders;
};
