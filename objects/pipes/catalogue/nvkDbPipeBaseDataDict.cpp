/*
 * Supplies what the pipe part tables share: the connection type and socket table of each port,
 * version-checked reading and writing, and the loading of a row's block. While a catalogue is
 * read, the port settings are filled first and the rows after them, since rows look up missing
 * socket sizes by DN. A block request goes from the row's stored id to its stored file, then to
 * the same file name in the current catalogue folder. Files that fail are kept in lists registered
 * in one shared set, so that a single call can clear them and loading is tried anew.
 */
#include "nvkDbPipeBaseDataDict.h"

#include <filesystem>

#include "AcDbAnschluss.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbDwgFiler.h"
#include "AcDbDxfFiler.h"
#include "AcRxMembers.h"
#include "CLeaf.h"
#include "CNode.h"
#include "NvkAnschlussBauteilData.h"
#include "SaneCoordinates.h"
#include "nvkPartsDataDictRecord.h"
#include "SolidbaseDxf.h"
#include "SolidbaseUiWrapper.h"
#include "nvkPartsDataManager.h"
#include "nvkPartsSet.h"
#include "nvkPartsSetsManager.h"
#include "AcDbObjectPointer.h"
#include "nvkPipeClassRegistry.h"

NVK_PIPE_DEFINE_MEMBERS(nvkDbPipeBaseDataDict)

namespace {

// Both key arrays are indexed by port number, so their order has to follow the port constants.
const wchar_t* const kVerbindungKeys[nvkDbPipeBaseDataDict::kPortCount] = {L"VERBINDUNG_A", L"VERBINDUNG_E",
                                                                          L"VERBINDUNG_T", L"VERBINDUNG_T2"};
const wchar_t* const kMuffenKeys[nvkDbPipeBaseDataDict::kPortCount] = {L"MuffenA", L"MuffenE", L"MuffenT",
                                                                      L"MuffenT2"};

}  // namespace

// --- Socket tables ---

std::unique_ptr<nvkSocketTable> nvkSocketTable::fromNode(CNode* node)
{
    // A null node, or one without a first child, gives no table, and callers treat the port as
    // having no sockets.
    if (!node) return nullptr;
    CNode* rows = node->GetChildAt(0);
    if (!rows) return nullptr;
    auto table = std::make_unique<nvkSocketTable>();
    for (int i = 0; i < rows->NrOfLeaves(); ++i) {
        CLeaf* leaf = rows->GetLeafAt(i);
        double dn = 0.0, depth = 0.0, diameter = 0.0;
        // A row of 100:75:118 is dn 100, depth 75 and diameter 118. The three values are declared
        // anew for each row, so nothing carries over from the row before.
        leaf->GetFirstValue(dn, L':');
        leaf->GetNextValue(depth);
        leaf->GetNextValue(diameter);
        table->add(dn, depth, diameter);
    }
    return table;
}

// The three vectors run in parallel: one index is one socket row, so they have to grow together.
// Note that depth comes before diameter here, while findByDn hands back the diameter first.
void nvkSocketTable::add(double dn, double depth, double diameter)
{
    m_dn.push_back(dn);
    m_depth.push_back(depth);
    m_diameter.push_back(diameter);
}

// Compares exactly, so 100 finds 100.0 but not 100.001. The first of several equal DNs wins.
// Without a match both outputs stay untouched, and the rows' lookups rely on that to keep the
// sizes they have.
bool nvkSocketTable::findByDn(double dn, double& socketDiameter, double& socketDepth) const
{
    for (std::size_t i = 0; i < m_dn.size(); ++i) {
        if (m_dn[i] == dn) {
            socketDiameter = m_diameter[i];
            socketDepth = m_depth[i];
            return true;
        }
    }
    return false;
}

// --- Table base ---

nvkDbPipeBaseDataDict::nvkDbPipeBaseDataDict()
{
    // Derived tables replace this in their constructors for the ports they use, so a port still
    // holding it was not set up.
    for (int& type : m_verbindungstyp) type = kVerbindungUnbekannt;
}

nvkDbPipeBaseDataDict::~nvkDbPipeBaseDataDict() = default;

// A value in data goes before one in defaults, and an empty text in data counts as missing: with
// an empty VERBINDUNG_A in data, the one from defaults is taken. Returns true only when a text was
// found.
bool nvkDbPipeBaseDataDict::readCatalogueValue(std::wstring& value, CNode* data, CNode* defaults,
                                               const std::wstring& key)
{
    // Callers use one string for several ports; clearing it keeps the value of the previous port
    // from passing as the next one's.
    value.clear();
    if (data) {
        if (CLeaf* leaf = data->FindLeaf(key)) {
            std::wstring text;
            leaf->GetOnlyValue(text);
            if (!text.empty()) value = text;
        }
    }
    if (value.empty() && defaults) {
        if (CLeaf* leaf = defaults->FindLeaf(key)) leaf->GetOnlyValue(value);
    }
    return !value.empty();
}

// Ports are settled before the parts base takes over at the end, because a row's fillFromLeaf
// looks into the socket tables. A port without a catalogue value keeps its type and its socket
// table.
int nvkDbPipeBaseDataDict::setFromNodes(CNode* root, CNode* data, CNode* defaults, const std::wstring& kindName,
                                        const std::wstring& catalogueFolder)
{
    assertWriteEnabled();
    m_tableKind = kindName;
    std::wstring value;
    for (int port = 0; port < kPortCount; ++port) {
        if (readCatalogueValue(value, data, defaults, kVerbindungKeys[port])) {
            m_verbindungstyp[port] = NvkAnschlussBauteilData::getVerbindungsTypFromStrKennung(value);
        }
    }
    for (int port = 0; port < kPortCount; ++port) {
        if (!readCatalogueValue(value, data, defaults, kMuffenKeys[port])) continue;
        std::wstring foundKind, foundGroup;
        // The node belongs to this method and is deleted below. That is possible because fromNode
        // copies the numbers out of it. When no node is found, the port's former socket table is
        // replaced by none.
        CNode* node = nvkPartsDataManager::findDictNodeFromRoot(foundKind, foundGroup, value, root);
        m_muffenTabelle[port] = nvkSocketTable::fromNode(node);
        delete node;
    }
    return nvkPartsDataDict::setFromNodes(root, data, defaults, kindName, catalogueFolder);
}

int nvkDbPipeBaseDataDict::getVerbindungstypAt(int index) const
{
    assertReadEnabled();
    if (index < 0 || index >= kPortCount) return kVerbindungUnbekannt;
    return m_verbindungstyp[index];
}

// The index is tested before assertWriteEnabled, so a bad one neither needs the table open for
// write nor changes it.
Acad::ErrorStatus nvkDbPipeBaseDataDict::setVerbindungstypAt(int index, int type)
{
    if (index < 0 || index >= kPortCount) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_verbindungstyp[index] = type;
    return Acad::eOk;
}

// The catalogue kind decides when it is known. With an empty kind the question goes to
// hoseTableByRows, which judges by the rows.
bool nvkDbPipeBaseDataDict::isSchlauchSystem() const
{
    assertReadEnabled();
    if (!m_tableKind.empty()) return m_tableKind == L"Flexrohre rawData V1";
    return hoseTableByRows();
}

// The table keeps ownership; the pointer is good until the port gets another socket table or this
// object goes away. Null stands for a bad port as well as for a port without sockets.
const nvkSocketTable* nvkDbPipeBaseDataDict::muffenTabelle(int port) const
{
    if (port < 0 || port >= kPortCount) return nullptr;
    return m_muffenTabelle[port].get();
}

// Takes ownership in either case: for a bad port the passed table is destroyed on return.
void nvkDbPipeBaseDataDict::setMuffenTabelle(int port, std::unique_ptr<nvkSocketTable> table)
{
    if (port < 0 || port >= kPortCount) return;
    m_muffenTabelle[port] = std::move(table);
}

// Socket tables are not among the data read here; the rows already hold the depths and diameters
// they looked up when the catalogue was read.
Acad::ErrorStatus nvkDbPipeBaseDataDict::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    Acad::ErrorStatus es = nvkPartsDataDict::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    // Read into a local, so m_tableVersion changes only after the number has passed the range
    // check.
    Adesk::Int32 version = 0;
    if ((es = pipecatalogue::readVersion(filer, kCurrentVersion, version)) != Acad::eOk) return es;
    m_tableVersion = version;
    for (int port = 0; port < kPortCount; ++port) {
        // Version 1 stored the types as plain integers, while later versions go through the codec
        // of NvkAnschlussBauteilData. Both branches have to stay as long as version 1 drawings are
        // to open.
        if (version == 1) {
            Adesk::Int32 raw = 0;
            if (filer->readInt32(&raw) != Acad::eOk) return filer->filerStatus();
            m_verbindungstyp[port] = raw;
        } else {
            int type = kVerbindungUnbekannt;
            if ((es = NvkAnschlussBauteilData::readVerbindungsTyp(filer, type)) != Acad::eOk) return es;
            m_verbindungstyp[port] = type;
        }
    }
    return filer->filerStatus();
}

Acad::ErrorStatus nvkDbPipeBaseDataDict::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    Acad::ErrorStatus es = nvkPartsDataDict::dwgOutFields(filer);
    if (es != Acad::eOk) return es;
    filer->writeInt32(kCurrentVersion);
    // Written in the newer form whatever version was read, which is why kCurrentVersion and not
    // m_tableVersion goes in front.
    for (int type : m_verbindungstyp) {
        if ((es = NvkAnschlussBauteilData::writeVerbindungsTyp(filer, type)) != Acad::eOk) return es;
    }
    return filer->filerStatus();
}

Acad::ErrorStatus nvkDbPipeBaseDataDict::dxfInFields(AcDbDxfFiler* filer)
{
    assertWriteEnabled();
    if (solidbase::isDxfFile(filer)) return solidbase::refuseDxfFile(filer);
    Acad::ErrorStatus es = nvkPartsDataDict::dxfInFields(filer);
    if (es != Acad::eOk) return es;
    return pipecatalogue::dxfInLevel(filer, L"nvkDbPipeBaseDataDict", kCurrentVersion);
}

Acad::ErrorStatus nvkDbPipeBaseDataDict::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    if (solidbase::isDxfFile(filer)) return Acad::eNotImplementedYet;
    Acad::ErrorStatus es = nvkPartsDataDict::dxfOutFields(filer);
    if (es != Acad::eOk) return es;
    return pipecatalogue::dxfOutLevel(filer, L"nvkDbPipeBaseDataDict", kCurrentVersion);
}

// --- Shared pieces of tables and rows ---

namespace pipecatalogue {

// Checks the class name and version of one class level. The version that was read is dropped, so a
// caller that needs it has to call dxfInHeader itself.
Acad::ErrorStatus dxfInLevel(AcDbDxfFiler* filer, const wchar_t* className, Adesk::Int32 newest)
{
    if (solidbase::isDxfFile(filer)) return solidbase::refuseDxfFile(filer);
    Adesk::Int32 version = 0;
    return solidbase::dxfInHeader(filer, className, newest, version);
}

Acad::ErrorStatus dxfOutLevel(AcDbDxfFiler* filer, const wchar_t* className, Adesk::Int32 version)
{
    if (solidbase::isDxfFile(filer)) return Acad::eNotImplementedYet;
    (void)filer->dwgVersion();
    return solidbase::dxfOutHeader(filer, className, version);
}

// Accepts 1 to newest. With newest 3, the numbers 1, 2 and 3 pass, while 0 and 4 give
// eNewerVersion. The caller has to stop then, since the length of the data that follows is
// unknown.
Acad::ErrorStatus readVersion(AcDbDwgFiler* filer, Adesk::Int32 newest, Adesk::Int32& version)
{
    version = 0;
    if (filer->readInt32(&version) != Acad::eOk) return filer->filerStatus();
    if (version < 1 || version > newest) return Acad::eNewerVersion;
    return Acad::eOk;
}

// Accepts a number within the drawing range, and kUnset where the caller allows it. Anything else
// also sets the filer's own status, so callers further up that ask filerStatus see the damage. The
// value has been overwritten by then, so a row that failed is not to be used.
Acad::ErrorStatus readRowNumber(AcDbDwgFiler* filer, double& value, bool unsetAllowed)
{
    if (filer->readDouble(&value) != Acad::eOk) return filer->filerStatus();
    if (isSaneCoordinate(value) || (unsetAllowed && value == nvkPartsDataDictRecord::kUnset))
        return filer->filerStatus();
    filer->setFilerStatus(Acad::eDwgCorrupt);
    return Acad::eDwgCorrupt;
}

std::wstring joinBlockFile(const std::wstring& catalogueFolder, const std::wstring& blockName, bool ensureDwg)
{
    if (blockName.empty()) return std::wstring();
    std::wstring name = blockName;
    const std::wstring dwg = L".dwg";
    bool endsWithDwg = name.size() >= dwg.size() && name.compare(name.size() - dwg.size(), dwg.size(), dwg) == 0;
    if (!ensureDwg || !endsWithDwg) name += dwg;
    // Catalogues written on Windows separate folders with '\'.
    std::wstring joined = catalogueFolder + name;
    for (wchar_t& c : joined) {
        if (c == L'\\') c = L'/';
    }
    return joined;
}

namespace {

// Built by the first FailedBlockFiles constructor that runs. It is therefore complete before that
// static list is, and is destroyed after it, so the destructor's erase still finds the set at
// program end.
std::set<FailedBlockFiles*>& failedBlockCaches()
{
    static std::set<FailedBlockFiles*> caches;
    return caches;
}

}  // namespace

FailedBlockFiles::FailedBlockFiles() { failedBlockCaches().insert(this); }

FailedBlockFiles::~FailedBlockFiles() { failedBlockCaches().erase(this); }

// Needed when files may have appeared since the last attempt; without it openRowBlock goes on
// answering null for them. Both the row lists and the loader's list have to be emptied.
void forgetFailedBlockFiles()
{
    for (FailedBlockFiles* cache : failedBlockCaches()) cache->clear();
    // The loader keeps its own list of files it could not read and would answer none for them
    // without looking again.
    SolidbaseUiWrapper::forgetFailedFiles();
}

namespace {

bool isRegularFile(const std::wstring& file)
{
    // With the error code an unreachable path gives false instead of an exception.
    std::error_code ec;
    return std::filesystem::is_regular_file(std::filesystem::path(file), ec);
}

// The folder the parts set owning the table reads its catalogue rows from today, ending in
// '/'; empty when the set or its file cannot be found.
std::wstring currentCatalogueFolder(AcDbObjectId tableId)
{
    // The inner block closes the table before the parts set is opened; only the owner's id is
    // carried out.
    AcDbObjectId setId;
    {
        AcDbObjectPointer<AcDbObject> table(tableId, AcDb::kForRead);
        if (table.openStatus() != Acad::eOk) return std::wstring();
        setId = table->ownerId();
    }
    AcDbObjectPointer<nvkPartsSet> set(setId, AcDb::kForRead);
    if (set.openStatus() != Acad::eOk) return std::wstring();
    std::wstring id = set->getId();
    const std::wstring name = set->getName();
    nvkPartsSetsManager* sets = nvkPartsSetsManager::instance();
    // The set is searched by id and, if that finds nothing, by name. A set without an id takes the
    // file name without its ending, so /kat/Guss.xyz leads to /kat/Guss/.
    std::wstring file = sets->findPartsSetFile(id.empty() ? name : id);
    if (file.empty() && !id.empty()) file = sets->findPartsSetFile(name);
    if (file.empty()) return std::wstring();
    const std::filesystem::path path(file);
    if (id.empty()) id = path.stem().wstring();
    // The set's id names one folder beside its file, never a way out of it.
    if (id.empty() || id.find_first_of(L"/\\") != std::wstring::npos || id == L"." || id == L"..")
        return std::wstring();
    return (path.parent_path() / id).wstring() + L"/";
}

}  // namespace

std::wstring blockFileToRead(const std::wstring& blockDatei, AcDbObjectId tableId)
{
    if (blockDatei.empty() || isRegularFile(blockDatei)) return blockDatei;
    const std::size_t slash = blockDatei.find_last_of(L"/\\");
    const std::wstring name = slash == std::wstring::npos ? blockDatei : blockDatei.substr(slash + 1);
    if (name.empty() || name == L"." || name == L"..") return blockDatei;
    const std::wstring folder = currentCatalogueFolder(tableId);
    if (folder.empty()) return blockDatei;
    const std::wstring moved = folder + name;
    return isRegularFile(moved) ? moved : blockDatei;
}

// Tries the remembered id first and loads the file only if that id is null or cannot be opened.
// The returned block is open and has to be closed by the caller.
AcDbBlockTableRecord* openRowBlock(AcDbObject& row, AcDbObjectId& blockDefId, const std::wstring& blockDatei,
                                   AcDb::OpenMode mode, FailedBlockFiles& failed, AcDbDatabase* database)
{
    AcDbBlockTableRecord* block = nullptr;
    if (!blockDefId.isNull() && acdbOpenObject(block, blockDefId, mode) == Acad::eOk) return block;
    if (blockDatei.empty()) return nullptr;
    // Keeps a missing file from being searched for on each draw; the test comes before the load
    // because the load is the costly part.
    if (failed.contains(blockDatei)) return nullptr;
    const AcDbObjectId loaded = SolidbaseUiWrapper::BlockDefLoad(blockFileToRead(blockDatei, row.ownerId()), L"*U", database);
    if (loaded != blockDefId) {
        // The row names its block from now on: a change of the row like any other, so that
        // UNDO of the command that loaded the block gives back the row with the block (the row
        // read for a draw is opened for read; it is written for the moment of the change).
        const bool upgraded = !row.isWriteEnabled() && row.upgradeOpen() == Acad::eOk;
        // Called before the change, so that the undo recording sees the row with its former id.
        if (row.isWriteEnabled()) row.assertWriteEnabled();
        blockDefId = loaded;
        if (upgraded) row.downgradeOpen();
    }
    block = nullptr;
    if (!blockDefId.isNull() && acdbOpenObject(block, blockDefId, mode) == Acad::eOk) return block;
    // Stored under blockDatei, the same text the test above uses, and not under the path in the
    // moved catalogue folder.
    failed.add(blockDatei);
    return nullptr;
}

// Finds the two connection markers of a block and returns their position, direction and start
// diameter. Marker 1 is the start and marker 2 the end; a block with two markers numbered 1 uses
// the second as its end. If either is lacking, the result is false and markers stays untouched.
bool measureBlockMarkers(AcDbBlockTableRecord* block, BlockMarkers& markers)
{
    if (!block) return false;
    AcDbBlockTableRecordIterator* it = nullptr;
    if (block->newIterator(it) != Acad::eOk || !it) return false;
    AcDbAnschluss* start = nullptr;
    AcDbAnschluss* end = nullptr;
    // The two chosen markers stay open until they are measured, and other entities are closed at
    // once. The walk ends as soon as both are found.
    for (it->start(); !it->done() && !(start && end); it->step()) {
        AcDbEntity* entity = nullptr;
        if (it->getEntity(entity, AcDb::kForRead) != Acad::eOk || !entity) continue;
        AcDbAnschluss* marker = AcDbAnschluss::cast(entity);
        if (!marker) {
            entity->close();
            continue;
        }
        const int number = marker->getBauteilData().getSwpNr();
        if (number == 1 && !start) {
            start = marker;
        } else if (number == 2 || (number == 1 && start)) {
            // Reached with an end already held when the start has not turned up yet: for 2, 2, 1
            // the second marker replaces the first, which must be closed here.
            if (end) end->close();
            end = marker;
        } else {
            marker->close();
        }
    }
    delete it;
    if (!start) {
        if (end) end->close();
        return false;
    }
    if (!end) {
        start->close();
        return false;
    }
    markers.startPos = start->position();
    // The cross product of the marker's x and y axes is its normal, which serves as the direction
    // of the connection.
    markers.startDir = start->xAxis().crossProduct(start->yAxis());
    markers.startDiameter = start->getBauteilData().getDurchmesser();
    markers.endPos = end->position();
    markers.endDir = end->xAxis().crossProduct(end->yAxis());
    start->close();
    end->close();
    return true;
}

}  // namespace pipecatalogue
