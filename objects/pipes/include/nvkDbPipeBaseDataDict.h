// Common base of the six pipe catalogue tables: the table kind it was filled with, the
// connection types of its ports A, E, T and T2 (special types included) and the socket tables
// the rows consult while they fill themselves. Also the pieces every pipe row shares: the
// block file of a row (joined from the catalogue folder), the loading of its block definition
// with a cache of files that failed, and the measuring of a block by its connection markers.
//
// Stored fields (after nvkPartsDataDict's): Int32 version 2; four connection types (ports A,
// E, T, T2), each a plain Int32 or, for a special type, the marker 1000 and its internal
// name; a file filer also carries the special type's partner names. Version 1 stores four
// plain Int32. The kind and the socket tables are set by the fill only and are not filed.
//
// Choices:
// - A block name is joined to the catalogue folder as it stands, also when it leads into a
//   folder beside the catalogue's ("..\Blocks\X"): catalogues are installation data, and
//   opening the block drawings they name is the job.
// - A DXF version of 0 or below is refused like a newer one (301): no version ever wrote it,
//   and the DWG reader refuses it too.
// - A table read from a drawing has no kind; it tells a hose table by its first row (see
//   isSchlauchSystem).
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "AcDb.h"
#include "AcDbObjectId.h"
#include "AcGePoint3d.h"
#include "AcGeVector3d.h"
#include "nvkPartsDataDict.h"

class AcDbBlockTableRecord;
class CNode;

// DN, socket depth and socket diameter per catalogue entry, read from a helper table of the
// parts set (one leaf per DN: "DN:depth:diameter").
class nvkSocketTable {
public:
    // Null when the node is null or has no first child.
    static std::unique_ptr<nvkSocketTable> fromNode(CNode* node);
    void add(double dn, double depth, double diameter);
    int count() const { return static_cast<int>(m_dn.size()); }
    // The first entry of exactly this DN; outputs untouched when there is none.
    bool findByDn(double dn, double& socketDiameter, double& socketDepth) const;

private:
    std::vector<double> m_dn;
    std::vector<double> m_depth;
    std::vector<double> m_diameter;
};

class nvkDbPipeBaseDataDict : public nvkPartsDataDict {
public:
    ACRX_DECLARE_MEMBERS(nvkDbPipeBaseDataDict);
    static constexpr Adesk::Int32 kCurrentVersion = 2;
    // Port indices of the connection types and socket tables.
    enum Port : int { kPortA = 0, kPortE = 1, kPortT = 2, kPortT2 = 3, kPortCount = 4 };

    nvkDbPipeBaseDataDict();
    ~nvkDbPipeBaseDataDict() override;

    Adesk::Int32 getClassVersion() const override { return kCurrentVersion; }
    Adesk::Int32 getCurrentVersion() const override { return kCurrentVersion; }

    int setFromNodes(CNode* root, CNode* data, CNode* defaults, const std::wstring& kindName,
                     const std::wstring& catalogueFolder) override;
    nvkPartsDataDictRecord* createRecord() override { return nullptr; }
    std::wstring getGroupName() const override { return std::wstring(); }

    // Connection type of port 0 (A), 1 (E), 2 (T) or 3 (T2); -1 when unset or out of range.
    int getVerbindungstypAt(int index) const;
    Acad::ErrorStatus setVerbindungstypAt(int index, int type);
    // True for a hose table: filled with the kind "Flexrohre rawData V1" (exact case), or,
    // read from a drawing (no kind), when its first row says so (hoseTableByRows).
    bool isSchlauchSystem() const;
    const std::wstring& tableKind() const { return m_tableKind; }
    Adesk::Int32 tableVersion() const { return m_tableVersion; }
    // The socket table of a port (null when the catalogue had none or outside a fill).
    const nvkSocketTable* muffenTabelle(int port) const;
    void setMuffenTabelle(int port, std::unique_ptr<nvkSocketTable> table);

    // The value of the key in the data node when non-empty, else the default node's; true
    // when the result is non-empty.
    static bool readCatalogueValue(std::wstring& value, CNode* data, CNode* defaults, const std::wstring& key);

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

protected:
    // Tables that can tell a hose table from their rows answer here (pipe table).
    virtual bool hoseTableByRows() const { return false; }

    Adesk::Int32 m_tableVersion = kCurrentVersion;
    int m_verbindungstyp[kPortCount];
    std::wstring m_tableKind;
    std::unique_ptr<nvkSocketTable> m_muffenTabelle[kPortCount];
};

// Filing of the derived tables and rows that add a version of their own: the DXF part (no
// values beyond marker and version) is the same for all of them.
namespace pipecatalogue {

// DXF in/out of one class level (after its base): file filers refused, marker, optional 90.
Acad::ErrorStatus dxfInLevel(AcDbDxfFiler* filer, const wchar_t* className, Adesk::Int32 newest);
Acad::ErrorStatus dxfOutLevel(AcDbDxfFiler* filer, const wchar_t* className, Adesk::Int32 version);

// Reads an Int32 version in 1..newest; anything else is 301.
Acad::ErrorStatus readVersion(AcDbDwgFiler* filer, Adesk::Int32 newest, Adesk::Int32& version);

// Reads one stored number of a row. A value that is no number or lies beyond any drawing
// (other than the "unset" mark, where the row has values that start unset) would put the part's
// points at infinity: the filer is marked damaged and that status answered.
Acad::ErrorStatus readRowNumber(AcDbDwgFiler* filer, double& value, bool unsetAllowed = true);

// folder + name + ".dwg" (with ensureDwg, ".dwg" only when the name lacks it), joined as they
// are, with Windows separators turned into '/'. Empty when the name is empty. The catalogue is
// installation data: a name that leads into another folder is read from there.
std::wstring joinBlockFile(const std::wstring& catalogueFolder, const std::wstring& blockName, bool ensureDwg);

// Files whose block could not be loaded, one cache per row class. The caches last for the
// module's life: its unload forgets them all (forgetFailedBlockFiles).
class FailedBlockFiles {
public:
    FailedBlockFiles();
    ~FailedBlockFiles();
    FailedBlockFiles(const FailedBlockFiles&) = delete;
    FailedBlockFiles& operator=(const FailedBlockFiles&) = delete;
    bool contains(const std::wstring& file) const { return m_files.count(file) != 0; }
    void add(const std::wstring& file) { m_files.insert(file); }
    void clear() { m_files.clear(); }
    std::size_t size() const { return m_files.size(); }

private:
    std::set<std::wstring> m_files;
};

// Forgets every block file a row failed to load, in every row class, and the loader's memory of
// failed files: called when the module is unloaded, so that a block file put in place before
// the module is loaded again is read by its rows.
void forgetFailedBlockFiles();

// The row's block definition opened in the mode (the caller closes it), loading the file into
// the working drawing the first time (recorded as a change of the row, which may be open for
// read only); a file that failed is tried once per cache. The row's table (its owner) tells
// where a block file is looked for when nothing is at the stored path (see blockFileToRead).
AcDbBlockTableRecord* openRowBlock(AcDbObject& row, AcDbObjectId& blockDefId, const std::wstring& blockDatei, AcDb::OpenMode mode,
                                   FailedBlockFiles& failed, AcDbDatabase* database);

// The file a row's block drawing is read from. Drawings keep the path the catalogue named where
// they were made; moved to another machine or installation, nothing is there. Then the file of
// the same name in the folder the row's parts set is read from today (the set's file folder and
// its id, as catalogue rows are resolved when a set is loaded) is read instead, when it exists.
// The stored path is answered otherwise; the row keeps its stored text either way.
std::wstring blockFileToRead(const std::wstring& blockDatei, AcDbObjectId tableId);

// The two connection markers of a block definition (switch points 1 and 2).
struct BlockMarkers {
    AcGePoint3d startPos;
    AcGeVector3d startDir;
    double startDiameter = 0.0;
    AcGePoint3d endPos;
    AcGeVector3d endDir;
};
// Finds the start marker (first numbered 1) and the end marker (numbered 2, or a further 1);
// false when either is missing.
bool measureBlockMarkers(AcDbBlockTableRecord* block, BlockMarkers& markers);

}  // namespace pipecatalogue
