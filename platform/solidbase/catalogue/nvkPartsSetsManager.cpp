/*
 * Loads parts-set files into a drawing and finds, lists and prints the sets stored there. A load
 * goes from a name to a file, from the file to a node tree, and from the tree to a set object
 * whose tables fill themselves from their nodes; listeners are told at the end. All sets of a
 * drawing lie in one dictionary under its named objects dictionary, keyed by set name. The single
 * manager object holds the folder list and the listeners, so the folders must be set before a
 * search by name can find a file. Objects are opened briefly and closed on every path.
 */
#include "nvkPartsSetsManager.h"

#include <filesystem>

#include "AcDbDatabase.h"
#include "AcDbDictionary.h"
#include "CLeaf.h"
#include "Catabase.h"
#include "CNode.h"
#include "HostLog.h"
#include "PrdFormat.h"
#include "acutWcMatch.h"
#include "nvkPartsDataDict.h"
#include "nvkPartsDataDictRecord.h"
#include "nvkPartsDataDictDecorator.h"
#include "nvkPartsSet.h"
#include "ConnectionRulesOfDrawing.h"
#include "NvkAnschlussBauteilData.h"

#include <algorithm>
#include <cwchar>

namespace {

// Key of the sets' dictionary in the drawing. Stored drawings depend on this text: with another
// one their sets would no longer be found.
const wchar_t* const kPartsSetsDictionary = L"NVK_PARTSSETS";

// A null database means the host's working database. That can be null too, so callers test the
// result.
AcDbDatabase* orWorking(AcDbDatabase* database)
{
    return database ? database : acdbHostApplicationServices()->workingDatabase();
}

std::wstring leafText(const CNode* node, const wchar_t* key)
{
    std::wstring value;
    if (node) {
        if (CLeaf* leaf = node->FindLeaf(key)) leaf->GetOnlyValue(value);
    }
    return value;
}

// The log gets each problem even when the caller passes no list.
void report(std::vector<std::wstring>* problems, const std::wstring& text)
{
    if (problems) problems->push_back(text);
    HostLog::instance().write(L"\n" + text + L"\n");
}

// The result keeps a trailing separator so that names can simply be appended: "sets/abc.prd" gives
// "sets/". A bare file name gives an empty text, which leaves the path relative.
std::wstring folderOf(const std::wstring& filePath)
{
    std::filesystem::path path(filePath);
    std::wstring folder = path.parent_path().wstring();
    if (folder.empty()) return std::wstring();
    if (folder.back() != L'/' && folder.back() != L'\\') folder += L'/';
    return folder;
}

bool fileExists(const std::wstring& path)
{
    std::error_code ec;
    // This overload reports through the error code, so a missing or unreadable path answers false
    // instead of throwing.
    return std::filesystem::is_regular_file(std::filesystem::path(path), ec);
}

}  // namespace

// Created on the first call and alive until the program ends; callers must not delete it.
nvkPartsSetsManager* nvkPartsSetsManager::instance()
{
    static nvkPartsSetsManager manager;
    return &manager;
}

void nvkPartsSetsManager::setPartsSetsFolders(const std::vector<std::wstring>& folders)
{
    m_folders = folders;
}

// Folders are compared as plain text, so "sets" and "sets/" count as two. Order matters, since
// searches take the first folder that has a hit.
void nvkPartsSetsManager::addPartsSetsFolder(const std::wstring& folder)
{
    for (const auto& known : m_folders) {
        if (known == folder) return;
    }
    m_folders.push_back(folder);
}

// File stems are tried in all folders before any display name. If the second folder holds abc.prd,
// the name "abc" finds that file even when a set in the first folder is called "abc". The second
// pass has to read each file until one fits, so it is the slow way.
std::wstring nvkPartsSetsManager::findPartsSetFile(const std::wstring& name) const
{
    if (name.empty()) return std::wstring();
    // A name is a file stem, never a path: nothing outside the parts-set folders is read.
    bool usableAsStem = name.find_first_of(L"/\\") == std::wstring::npos && name != L"." && name != L"..";
    if (usableAsStem) {
        for (const auto& folder : m_folders) {
            std::filesystem::path file = std::filesystem::path(folder) / (name + L".prd");
            if (fileExists(file.wstring())) return file.wstring();
        }
    }
    // Else the file whose set carries that display name.
    for (const auto& folder : m_folders) {
        std::error_code ec;
        std::filesystem::directory_iterator it(std::filesystem::path(folder), ec), end;
        std::vector<std::filesystem::path> files;
        for (; !ec && it != end; it.increment(ec)) {
            if (it->path().extension() == L".prd") files.push_back(it->path());
        }
        // Directory iteration has no defined order. Sorting makes the same file win each time when
        // two sets in a folder share a display name.
        std::sort(files.begin(), files.end());
        for (const auto& file : files) {
            CNode root;
            basekit::PrdError error;
            // A file that cannot be read is passed over here without a report, so that one damaged
            // file does not stop the search.
            if (basekit::readPrdFile(file.wstring(), L':', root, error) && root.GetName() == name) {
                return file.wstring();
            }
        }
    }
    return std::wstring();
}

// Opens the named objects dictionary for read and upgrades to write only when an entry has to be
// added, so plain lookups do not modify the drawing.
AcDbObjectId nvkPartsSetsManager::partsSetsDictionaryId(AcDbDatabase* database, bool create)
{
    database = orWorking(database);
    if (!database) return AcDbObjectId();
    AcDbDictionary* named = nullptr;
    if (database->getNamedObjectsDictionary(named, AcDb::kForRead) != Acad::eOk) return AcDbObjectId();
    AcDbObjectId id;
    if (named->getAt(kPartsSetsDictionary, id) == Acad::eOk || !create) {
        named->close();
        return id;
    }
    if (named->upgradeOpen() != Acad::eOk) {
        named->close();
        return AcDbObjectId();
    }
    auto* sets = new AcDbDictionary();
    if (named->setAt(kPartsSetsDictionary, sets, id) != Acad::eOk) {
        // The drawing did not take the new dictionary, so it is deleted. After a successful setAt
        // it belongs to the drawing and may only be closed.
        delete sets;
        named->close();
        return AcDbObjectId();
    }
    sets->close();
    named->close();
    return id;
}

AcDbObjectId nvkPartsSetsManager::loadPartsSet(const std::wstring& name, AcDbDatabase* database,
                                               std::vector<std::wstring>* problems)
{
    std::wstring file = findPartsSetFile(name);
    if (file.empty()) {
        report(problems, L"Parts set \"" + name + L"\": no file in the parts-set folders");
        return AcDbObjectId();
    }
    return loadPartsSetFromFile(file, database, problems);
}

AcDbObjectId nvkPartsSetsManager::loadPartsSetFromFile(const std::wstring& filePath, AcDbDatabase* database,
                                                       std::vector<std::wstring>* problems)
{
    CNode root;
    basekit::PrdError error;
    if (!basekit::readPrdFile(filePath, L':', root, error)) {
        report(problems, error.text());
        return AcDbObjectId();
    }
    std::wstring id = leafText(&root, L"ID");
    // The id names the folder beside the file that holds the catalogue data. A file "sets/abc.prd"
    // without an ID leaf leads to "sets/abc/"; with the ID "x1" it leads to "sets/x1/".
    if (id.empty()) id = std::filesystem::path(filePath).stem().wstring();
    return loadPartsSetFromNode(root, filePath, folderOf(filePath) + id + L"/", database, problems);
}

// Stores the set first and then its tables one by one. A failure before the set is stored answers
// a null id; a faulty table is reported and left out while the load goes on. A non-null answer
// therefore does not promise that every table, or even one, was loaded; isValidSet tells whether
// the set has tables.
AcDbObjectId nvkPartsSetsManager::loadPartsSetFromNode(CNode& root, const std::wstring& sourceName,
                                                       const std::wstring& catalogueFolder, AcDbDatabase* database,
                                                       std::vector<std::wstring>* problems)
{
    database = orWorking(database);
    if (!database) {
        report(problems, sourceName + L": no drawing to load the parts set into");
        return AcDbObjectId();
    }
    std::wstring setName = root.GetName();
    if (setName.empty()) {
        report(problems, sourceName + L": the parts set has no name");
        return AcDbObjectId();
    }
    AcDbObjectId setsId = partsSetsDictionaryId(database, true);
    AcDbDictionary* sets = nullptr;
    if (acdbOpenObject(sets, setsId, AcDb::kForWrite) != Acad::eOk) {
        report(problems, sourceName + L": the drawing's parts-set dictionary cannot be opened");
        return AcDbObjectId();
    }
    auto* set = new nvkPartsSet();
    set->setName(setName);
    set->setId(leafText(&root, L"ID"));
    set->setHersteller(leafText(&root, L"HERSTELLER"));
    set->setHerstellerKuerzel(leafText(&root, L"HERSTELLER_KZ"));
    set->setKDXKuerzel(leafText(&root, L"KDX"));
    set->setWerkstoff(leafText(&root, L"WERKSTOFF"));
    set->setGewerk(leafText(&root, L"GEWERK"));
    set->setComboSelText(leafText(&root, L"AUSWAHLTEXT"));
    set->setSource(sourceName, catalogueFolder);
    if (CLeaf* suggestions = root.FindLeaf(L"PN_VORSCHLAEGE")) {
        std::vector<double> values;
        // Leaf values are numbered from 1. Empty places are skipped, since wcstod would turn them
        // into a pressure of 0.
        for (int n = 1; n <= suggestions->NrOfValues(L':'); ++n) {
            std::wstring value = suggestions->GetStrLeafValue(n, L':');
            if (!value.empty()) values.push_back(std::wcstod(value.c_str(), nullptr));
        }
        set->setPnSuggestions(values);
    }
    AcDbObjectId setId;
    // An older set of the same name is replaced (setAt erases it with its tables and rows).
    Acad::ErrorStatus es = sets->setAt(setName.c_str(), set, setId);
    // Closed before the status is looked at, so both outcomes release the dictionary. The set
    // itself stays open for write until its tables are in.
    sets->close();
    if (es != Acad::eOk) {
        delete set;
        report(problems, sourceName + L": the parts set cannot be stored (status " + std::to_wstring(es) + L")");
        return AcDbObjectId();
    }
    // The set's rules go with the drawing it is loaded into.
    addConnectionRulesOfSet(root.FindChild(L"VERBINDUNGSTYPEN"), database);

    // The set's values every table starts from; the table's own leaves override them.
    AcCmEntityColor setColour;
    setColour.setColorMethod(AcCmEntityColor::kNone);
    std::wstring colourText = leafText(&root, L"MATERIALFARBE");
    // A missing colour is no problem and keeps kNone. A colour text that cannot be parsed is
    // reported but does not stop the load.
    if (!colourText.empty() && !nvkPartsDataDict::parseMaterialColor(colourText, setColour)) {
        report(problems, sourceName + L": material colour \"" + colourText + L"\" not understood");
    }
    // A missing leaf gives an empty text, which wcstod turns into 0.
    const double setMinPn = std::wcstod(leafText(&root, L"PN_MIN").c_str(), nullptr);
    const double setMaxPn = std::wcstod(leafText(&root, L"PN_MAX").c_str(), nullptr);

    CNode* defaults = root.FindChild(L"DEFAULT");
    CNode* connectionTypes = root.FindChild(L"VERBINDUNGSTYPEN");
    for (int i = 0; i < root.NrOfChildren(); ++i) {
        CNode* tableNode = root.GetChildAt(i);
        // These two children are settings of the set, not tables. They are recognised by node
        // pointer, so the test holds wherever they stand among the children.
        if (tableNode == defaults || tableNode == connectionTypes) continue;
        std::wstring tableId = tableNode->GetName();
        std::wstring kind = leafText(tableNode, L"TABELLENART");
        std::wstring place = sourceName + L": table \"" + tableId + L"\"";
        if (kind == L"Muffentabelle") continue;  // data for other tables' sockets
        if (kind.empty()) {
            report(problems, place + L": no table kind (TABELLENART)");
            continue;
        }
        // The kind text selects the table class. The new table belongs to this loop until
        // addDataDict has taken it.
        nvkPartsDataDict* table = nvkPartsDataDictDecorator::createTable(kind);
        if (!table) {
            report(problems, place + L": unknown table kind \"" + kind + L"\"");
            continue;
        }
        // The id must be set before addDataDict, which uses it as key. The set's values have to be
        // in place before setFromNodes, because the table's own leaves override them; assigned
        // later, they would overwrite the table's values.
        table->setStrId(tableId);
        table->setKindName(kind);
        table->setHerstellerName(set->getHersteller());
        table->setHerstellerKuerzel(set->getHerstellerKuerzel());
        table->setKDXKuerzel(set->getKDXKuerzel());
        table->setWerkstoff(set->getWerkstoff());
        table->setMaterialName(leafText(&root, L"MATERIAL"));
        table->setMaterialColor(setColour);
        table->setPressureRange(setMinPn, setMaxPn);
        AcDbObjectId tableObjectId;
        // The table is still ours after a failure and is deleted; from here on it belongs to the
        // drawing and is closed instead.
        if (set->addDataDict(table, tableObjectId) != Acad::eOk) {
            delete table;
            report(problems, place + L": the table cannot be stored");
            continue;
        }
        // During the fill the table can add its row problems to the caller's list, named with the
        // source.
        table->setLoadContext(problems, sourceName);
        int rows = table->setFromNodes(&root, tableNode, defaults, kind, catalogueFolder);
        // The context is taken back at once, because the problem list belongs to the caller and
        // may be gone while the table lives on in the drawing.
        table->setLoadContext(nullptr, std::wstring());
        if (rows <= 0) {
            // A table without rows serves no part: it is left out of the set.
            report(problems, place + L": no rows loaded, the table is left out");
            // Two steps are needed: remove drops the dictionary entry, erase marks the table
            // object as deleted. The table is still open after both, so the close below applies to
            // it as well.
            set->remove(tableId.c_str());
            table->erase();
        }
        table->close();
    }
    // The set is closed before the listeners run, so that they can open it themselves.
    set->close();
    notifyLoaded();
    return setId;
}

// Null is ignored and a listener already known is not added again, so it is called once per load.
void nvkPartsSetsManager::addLoadedListener(LoadedListener listener)
{
    if (!listener) return;
    for (LoadedListener known : m_loadedListeners) {
        if (known == listener) return;
    }
    m_loadedListeners.push_back(listener);
}

void nvkPartsSetsManager::removeLoadedListener(LoadedListener listener)
{
    for (auto it = m_loadedListeners.begin(); it != m_loadedListeners.end(); ++it) {
        if (*it == listener) {
            // Erasing invalidates the iterator, so the loop must end here. One removal is enough,
            // since addLoadedListener keeps no duplicates.
            m_loadedListeners.erase(it);
            return;
        }
    }
}

void nvkPartsSetsManager::notifyLoaded()
{
    // A copy: a listener may remove itself.
    const std::vector<LoadedListener> listeners = m_loadedListeners;
    // Called in the order of registration. A listener that another one removes during this round
    // is still called this time, because the copy holds it.
    for (LoadedListener listener : listeners) listener();
}

// Looks the name up as dictionary key first; only when that fails are the sets opened in turn and
// their ids compared, ignoring case. A set name therefore wins over an equal id of another set. A
// set without an id cannot match, as an empty name has already been turned away.
AcDbObjectId nvkPartsSetsManager::findPartsSet(const std::wstring& name, AcDbDatabase* database) const
{
    AcDbObjectId setsId = partsSetsDictionaryId(database, false);
    if (setsId.isNull() || name.empty()) return AcDbObjectId();
    AcDbDictionary* sets = nullptr;
    if (acdbOpenObject(sets, setsId, AcDb::kForRead) != Acad::eOk) return AcDbObjectId();
    AcDbObjectId id;
    if (sets->getAt(name.c_str(), id) != Acad::eOk) {
        id = AcDbObjectId();
        AcDbDictionaryIterator* it = sets->newIterator();
        // The loop ends at the first hit, when id is no longer null.
        for (; it && !it->done() && id.isNull(); it->next()) {
            nvkPartsSet* set = nullptr;
            if (acdbOpenObject(set, it->objectId(), AcDb::kForRead) != Acad::eOk) continue;
            if (wcscasecmp(set->getId().c_str(), name.c_str()) == 0) id = it->objectId();
            set->close();
        }
        delete it;
    }
    sets->close();
    return id;
}

// The set comes back open in the requested mode and the caller has to close it. Null means that it
// was not found or could not be opened.
nvkPartsSet* nvkPartsSetsManager::findPartsSet(const std::wstring& name, AcDbDatabase* database,
                                               AcDb::OpenMode mode) const
{
    AcDbObjectId id = findPartsSet(name, database);
    nvkPartsSet* set = nullptr;
    if (id.isNull() || acdbOpenObject(set, id, mode) != Acad::eOk) return nullptr;
    return set;
}

std::wstring nvkPartsSetsManager::partsSetName(AcDbObjectId partsSetId) const
{
    nvkPartsSet* set = nullptr;
    if (partsSetId.isNull() || acdbOpenObject(set, partsSetId, AcDb::kForRead) != Acad::eOk) return std::wstring();
    std::wstring name = set->getName();
    set->close();
    return name;
}

// Returns a copy of the ids with the dictionary closed again, so callers are free to open or
// replace sets while they go through the list.
std::vector<AcDbObjectId> nvkPartsSetsManager::partsSetIds(AcDbDatabase* database) const
{
    std::vector<AcDbObjectId> ids;
    AcDbObjectId setsId = partsSetsDictionaryId(database, false);
    AcDbDictionary* sets = nullptr;
    if (setsId.isNull() || acdbOpenObject(sets, setsId, AcDb::kForRead) != Acad::eOk) return ids;
    AcDbDictionaryIterator* it = sets->newIterator();
    for (; it && !it->done(); it->next()) ids.push_back(it->objectId());
    delete it;
    sets->close();
    return ids;
}

// Reads the files in the folders first, then adds what the drawing holds. A set found in both
// places becomes one entry with the values of the file and the object id of the drawing, so an
// entry whose id is null is not loaded yet.
int nvkPartsSetsManager::getPartsSetsInfo(std::vector<partsSetInfo>& infos, const std::wstring& trade,
                                          const std::vector<std::wstring>& catalogues,
                                          const std::wstring& makerPattern, AcDbDatabase* database) const
{
    infos.clear();
    auto accepts = [&](const std::wstring& setTrade, const std::wstring& maker) {
        // A trade excludes a set only when both sides name one: asked for "A", a set with "B"
        // fails but a set without a trade passes.
        if (!trade.empty() && !setTrade.empty() && setTrade != trade) return false;
        // An empty pattern and "*" accept at once, so sets without a maker pass too.
        if (makerPattern.empty() || makerPattern == L"*") return true;
        return arxWcMatch(maker, makerPattern);
    };
    // The pointer leads into infos and is valid only until the next push_back, which may move the
    // entries.
    auto known = [&](const std::wstring& name) {
        for (auto& info : infos) {
            if (info.displayName == name) return &info;
        }
        return static_cast<partsSetInfo*>(nullptr);
    };
    for (const auto& folder : m_folders) {
        std::error_code ec;
        std::filesystem::recursive_directory_iterator it(std::filesystem::path(folder), ec), end;
        for (; !ec && it != end; it.increment(ec)) {
            // Files directly in the folder have depth 0 and those in its subfolders depth 1; both
            // are read. Entries at depth 2 are skipped, and a directory among them is not entered.
            if (it.depth() > 1) {
                it.disable_recursion_pending();
                continue;
            }
            if (!it->is_regular_file(ec) || it->path().extension() != L".prd") continue;
            CNode root;
            basekit::PrdError error;
            if (!basekit::readPrdFile(it->path().wstring(), L':', root, error)) continue;
            partsSetInfo info;
            info.displayName = root.GetName();
            info.hersteller = leafText(&root, L"HERSTELLER");
            info.werkstoff = leafText(&root, L"WERKSTOFF");
            info.gewerk = leafText(&root, L"GEWERK");
            info.filePath = it->path().wstring();
            // A display name already listed is not added twice, so a set in an earlier folder
            // hides one of the same name in a later folder.
            if (info.displayName.empty() || !accepts(info.gewerk, info.hersteller) || known(info.displayName)) continue;
            if (!catalogues.empty()) {
                // A catalogue names a set by its id or its material database key.
                std::wstring id = leafText(&root, L"ID");
                std::wstring kdx = leafText(&root, L"KDX");
                bool listed = false;
                // One match is enough, on either key. This filter applies to files; sets of the
                // drawing are taken below by trade and maker.
                for (const auto& c : catalogues) listed = listed || c == id || c == kdx;
                if (!listed) continue;
            }
            infos.push_back(info);
        }
    }
    for (const AcDbObjectId& id : partsSetIds(database)) {
        nvkPartsSet* set = nullptr;
        if (acdbOpenObject(set, id, AcDb::kForRead) != Acad::eOk) continue;
        partsSetInfo info;
        info.displayName = set->getName();
        info.hersteller = set->getHersteller();
        info.werkstoff = set->getWerkstoff();
        info.gewerk = set->getGewerk();
        info.filePath = set->getFilePath();
        info.id = id;
        set->close();
        // Only the id is added to an entry that came from a file. A set known to the drawing alone
        // must pass the trade and maker test first.
        if (partsSetInfo* existing = known(info.displayName)) {
            existing->id = id;
        } else if (accepts(info.gewerk, info.hersteller)) {
            infos.push_back(info);
        }
    }
    return static_cast<int>(infos.size());
}

// Answers true only when a code was found and its database reported success. A table or set that
// cannot be opened ends in false, like a missing code.
bool nvkPartsSetsManager::ensureKdxFileLoaded(AcDbObjectId tableId) const
{
    nvkPartsDataDict* table = nullptr;
    if (tableId.isNull() || acdbOpenObject(table, tableId, AcDb::kForRead) != Acad::eOk || !table) return false;
    std::wstring kdx = table->getKDXKuerzel();
    // The owner is read while the table is open, since the pointer must not be used after close.
    // It is the parts set because addDataDict stored the table there.
    const AcDbObjectId setId = table->ownerId();
    table->close();
    // A table without a code of its own takes its parts set's.
    if (kdx.empty()) {
        nvkPartsSet* set = nullptr;
        if (!setId.isNull() && acdbOpenObject(set, setId, AcDb::kForRead) == Acad::eOk && set) {
            kdx = set->getKDXKuerzel();
            set->close();
        }
    }
    if (kdx.empty()) return false;
    return matLoadDatabase(kdx.c_str(), 1) == kMatOk;
}

// Answers -1 when the set cannot be opened, else the number of rows written, which is 0 for a set
// without rows. Tables and rows that cannot be opened are left out of the count.
int nvkPartsSetsManager::printPartsSet(AcDbObjectId partsSetId) const
{
    nvkPartsSet* set = nullptr;
    if (partsSetId.isNull() || acdbOpenObject(set, partsSetId, AcDb::kForRead) != Acad::eOk) return -1;
    std::vector<AcDbObjectId> tableIds = set->allDataDictIds();
    std::wstring text = L"\nTeilesatz " + set->getName() + L" (" + set->getHersteller() + L"): " +
                        std::to_wstring(tableIds.size()) + L" Tabellen\n";
    // The ids and heading texts are copied by now, so the set need not stay open while its tables
    // are read.
    set->close();
    int rows = 0;
    for (const AcDbObjectId& tableId : tableIds) {
        nvkPartsDataDict* table = nullptr;
        if (acdbOpenObject(table, tableId, AcDb::kForRead) != Acad::eOk) continue;
        text += L"Tabelle " + table->getStrId() + L" (" + table->getKindName() + L", " + table->getGroupName() +
                L"): " + std::to_wstring(table->numRecords()) + L" Zeilen\n";
        const int levels = table->getLeveldataCount();
        for (int i = 0; i < table->numRecords(); ++i) {
            nvkPartsDataDictRecord* row = nullptr;
            if (acdbOpenObject(row, table->recordIdAt(i), AcDb::kForRead) != Acad::eOk) continue;
            text += L"  ";
            // Levels count from 1 and the separator comes before each level but the first, so two
            // levels a and b read "a / b".
            for (int level = 1; level <= levels; ++level) {
                text += (level > 1 ? L" / " : L"") + table->formatLevelValue(level, row->getDimValue(level));
            }
            text += L"  " + row->getArtikelNr() + L"\n";
            row->close();
            ++rows;
        }
        table->close();
    }
    // The text is gathered first and written in one call, after all objects are closed.
    HostLog::instance().write(text);
    return rows;
}
