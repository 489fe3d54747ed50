/*
 * Keeps the distance tables and the assignment of parts sets to them in memory, and exchanges both
 * with one file. Loading first takes over tables from the old settings, then reads the file, then
 * saves the merged result and empties those settings. m_tables owns the tables while m_mapping
 * only points to them, so tables are removed through removeTabelle or clearAll, and pointers
 * handed out earlier end with a load or reload. Distance queries look up the table of a parts set,
 * falling back on a default, and leave the calculation to that table.
 */
#include "nvkAbstandsTabellenManager.h"

#include <cmath>
#include <cwchar>
#include <filesystem>

#include "CNode.h"
#include "CTranslationModule.h"
#include "HostLog.h"
#include "NORVAKVARS.h"
#include "WinTime.h"
#include "nvkAbstandsTabelle.h"
#include "nvkTubeplanLimits.h"
#include "nvkTubeplanModule.h"
#include "sformat.h"

namespace {

constexpr wchar_t kSeparator = L':';

std::wstring legacyKey(int n)
{
    return sformat(L"ROHRABSTANDSDATEN%d", n);
}

// Field n (from 1) of a text split at the separator; empty when there is none.
std::wstring field(const std::wstring& text, wchar_t separator, int n)
{
    // Skips n - 1 separators, then cuts up to the next one or the end of the text. For "a:b:c",
    // field 2 is "b", field 3 is "c" and field 4 is empty.
    std::size_t start = 0;
    for (int i = 1; i < n; ++i) {
        std::size_t next = text.find(separator, start);
        if (next == std::wstring::npos) return std::wstring();
        start = next + 1;
    }
    std::size_t end = text.find(separator, start);
    return text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
}

// Sub-field n of a legacy field as a decimal number (a comma counts as the decimal point); a
// missing or empty sub-field leaves the value as it is. So does a sub-field that is no number as
// a whole or lies outside what the editor takes, which adds its refusal to refusals.
void readNumber(const std::wstring& text, int n, double& value, nvkLimit limit, std::wstring& refusals)
{
    std::wstring part = field(text, L'|', n);
    if (part.empty()) return;
    // "7,5" is read as 7.5.
    for (wchar_t& c : part) {
        if (c == L',') c = L'.';
    }
    std::wstring why;
    const double number = basekit::isNumberText(part) ? basekit::parseDouble(part) : std::nan("");
    if (nvkWithinLimit(limit, number, &why)) {
        value = number;
        return;
    }
    // Replaces the reason given for the nan placeholder with one that quotes the text as it was
    // read, apart from the changed comma.
    if (!basekit::isNumberText(part)) why = L"\"" + part + L"\" " + nvkTubeplanText(L"ist keine Zahl.");
    refusals += (refusals.empty() ? L"" : L" ") + why;
}

}  // namespace

nvkAbstandsTabellenManager* nvkAbstandsTabellenManager::instance()
{
    // Never destroyed: the jigs may ask for distances while the module is going away.
    static nvkAbstandsTabellenManager* store = new nvkAbstandsTabellenManager();
    return store;
}

nvkAbstandsTabellenManager::nvkAbstandsTabellenManager() = default;

nvkAbstandsTabellenManager::~nvkAbstandsTabellenManager()
{
    clearAll();
}

void nvkAbstandsTabellenManager::clearAll()
{
    // The mapping goes first because its pointers would dangle once the tables are deleted.
    m_mapping.clear();
    for (POSITION pos = m_tables.GetHeadPosition(); pos;) delete m_tables.GetNext(pos);
    m_tables.RemoveAll();
}

NORVAKVARS* nvkAbstandsTabellenManager::settings() const
{
    // A settings object set on the store takes precedence over that of the module.
    return m_settings ? m_settings : nvkTubeplanVars();
}

void nvkAbstandsTabellenManager::report(const std::wstring& line)
{
    m_messages.push_back(line);
    // The line is passed as an argument and not as the format, so a percent sign in a file name or
    // table name does no harm.
    acutPrintf(L"\n%ls", line.c_str());
}

void nvkAbstandsTabellenManager::loadFromFile(const std::wstring& fileName)
{
    // The store outlives the module: a second load starts from the file, not on top of the
    // tables of the first (which would all come back as duplicates).
    clearAll();
    m_messages.clear();
    // Must be set before the steps below, since reading, saving and their messages use it.
    m_fileName = fileName;
    if (CTranslationModule* translation = nvkTubeplanTranslation()) translation->ScanWordbookFiles(fileName);
    std::vector<std::wstring> migrated;
    // The old tables enter the list before those of the file, so on equal ids the old one wins the
    // duplicate check in readFromTree. Saving waits until the file has been read; an earlier save
    // would replace its contents with the old tables alone.
    importLegacyTables(migrated);
    readFromTree();
    finishLegacyImport(migrated);
}

bool nvkAbstandsTabellenManager::readFromTree()
{
    if (m_fileName.empty()) return false;
    std::error_code error;
    // A file that does not exist yet is no error and gives no message; the store simply gets
    // nothing from it.
    if (!std::filesystem::exists(std::filesystem::path(m_fileName), error)) return false;
    CNode root;
    std::wstring errorText;
    if (!root.ReadFromFile(m_fileName, false, kSeparator, &errorText)) {
        report(L"Die Abstandstabellen in \"" + m_fileName + L"\" sind nicht lesbar (" + errorText + L").");
        return false;
    }
    for (int i = 0; i < root.NrOfChildren(); ++i) {
        CNode* node = root.GetChildAt(i);
        if (node->GetName() != L"TAB") continue;
        // The table is in the list before it is read. Its provisional id is replaced by the one in
        // the node, or stays if the node has none.
        nvkAbstandsTabelle* table = newTabelle();
        std::wstring missing, refusal;
        const int read = table->readFromNode(node, &missing, &refusal);
        if (!refusal.empty())
            report(L"Abstandstabelle \"" + table->getId() + L"\" in \"" + m_fileName + L"\": " + refusal +
                   L" Für diese Werte gelten die Vorgabewerte.");
        if (!read) {
            report(L"Abstandstabelle \"" + table->getId() + L"\" in \"" + m_fileName + L"\": \"" + missing +
                   L"\" fehlt, ab dort gelten die Vorgabewerte.");
            // The table stays in the store, with the groups read before the gap and the defaults
            // from there on.
            continue;
        }
        // The first table with an id wins.
        for (POSITION pos = m_tables.GetHeadPosition(); pos;) {
            nvkAbstandsTabelle* earlier = m_tables.GetNext(pos);
            // New tables are added at the tail, so reaching the table itself means that no earlier
            // one has its id.
            if (earlier == table) break;
            if (earlier->getId() != table->getId()) continue;
            report(L"Abstandstabelle \"" + table->getId() + L"\" steht mehrfach in \"" + m_fileName +
                   L"\"; die erste gilt.");
            // Deletes the table, so the message has to be built before this and the loop must be
            // left right after.
            removeTabelle(table);
            break;
        }
    }
    // Assignments are read after all tables because findTabelle has to know every id by then,
    // wherever the leaves stand in the file. If a parts set occurs twice, the later entry replaces
    // the earlier one.
    for (int i = 0; i < root.NrOfLeaves(); ++i) {
        CLeaf* leaf = root.GetLeafAt(i);
        if (leaf->GetKey() != L"SETMAP") continue;
        std::wstring partsSet, id;
        leaf->GetFirstValue(partsSet, kSeparator);
        leaf->GetNextValue(id);
        if (nvkAbstandsTabelle* table = findTabelle(id)) {
            m_mapping[partsSet] = table;
            continue;
        }
        report(L"Die Zuordnung von \"" + partsSet + L"\" zur unbekannten Abstandstabelle \"" + id + L"\" in \"" +
               m_fileName + L"\" wird übergangen.");
    }
    return true;
}

// Goes back to the state of the file under the same name: unsaved changes are dropped, and the old
// settings are not looked at.
void nvkAbstandsTabellenManager::reload()
{
    clearAll();
    m_messages.clear();
    readFromTree();
}

bool nvkAbstandsTabellenManager::saveToFile()
{
    if (m_fileName.empty()) return false;
    // The file is rebuilt completely from the store, so whatever the store does not hold is gone
    // after saving.
    CNode root(L"");
    for (POSITION pos = m_tables.GetHeadPosition(); pos;) {
        const nvkAbstandsTabelle* table = m_tables.GetNext(pos);
        auto* node = new CNode(L"TAB");
        if (!table->writeToNode(node)) {
            // A node that was not added to the root still belongs to this method.
            delete node;
            continue;
        }
        root.AddChild(node);
    }
    for (const auto& [partsSet, table] : m_mapping) {
        // A null entry means that the parts set has no table, and it is not written.
        if (!table) continue;
        CLeaf* leaf = root.AddLeaf(new CLeaf(L"SETMAP"));
        leaf->SetFirstValue(partsSet, kSeparator);
        leaf->SetNextValue(table->getId());
        leaf->ExitSetValues();
    }
    std::error_code error;
    std::filesystem::path folder = std::filesystem::path(m_fileName).parent_path();
    // An error here is not evaluated separately: without the folder the write below fails and
    // returns false.
    if (!folder.empty()) std::filesystem::create_directories(folder, error);
    return root.WriteToFile(m_fileName, false, false, true, 0, kSeparator);
}

// Reads the numbered settings from 0 up to the first missing or empty one, adds a table for each
// and collects the keys for finishLegacyImport. The text is split at colons into the name (field
// 1), the step (3), the pipe groups (4 and 5) and the wall groups (6 and 7). The settings
// themselves are not changed here.
int nvkAbstandsTabellenManager::importLegacyTables(std::vector<std::wstring>& keys)
{
    NORVAKVARS* vars = settings();
    if (!vars) return 0;
    for (int n = 0;; ++n) {
        const std::wstring key = legacyKey(n);
        std::wstring text;
        if (!vars->get(key, text, VST_CONFIG) || text.empty()) break;
        nvkAbstandsTabelle* table = newTabelle();
        std::wstring id = sformat(L"TAB%d", n);
        table->setId(id);
        table->setName(field(text, L':', 1));
        std::wstring refusals;
        // One step serves all four groups; 10 applies if the field is empty or refused.
        double step = 10;
        readNumber(field(text, L':', 3), 1, step, nvkLimit::kDistance, refusals);
        const std::wstring pipe[2] = {field(text, L':', 4), field(text, L':', 5)};
        const std::wstring wall[2] = {field(text, L':', 6), field(text, L':', 7)};
        for (int insulated = 0; insulated < 2; ++insulated) {
            double base, shareSmaller, shareLarger, minimum, maximum, unusedStep;
            // Fetching the current values first means that an empty or refused sub-field keeps its
            // default when the group is written back.
            if (insulated) table->getRohrRohrIsoliert(base, shareSmaller, shareLarger, minimum, maximum, unusedStep);
            else table->getRohrRohrUnisoliert(base, shareSmaller, shareLarger, minimum, maximum, unusedStep);
            // A pipe field such as "100|7|10|120|200" gives base 100, shares 7 and 10, minimum 120
            // and maximum 200.
            readNumber(pipe[insulated], 1, base, nvkLimit::kDistance, refusals);
            readNumber(pipe[insulated], 2, shareSmaller, nvkLimit::kShare, refusals);
            readNumber(pipe[insulated], 3, shareLarger, nvkLimit::kShare, refusals);
            readNumber(pipe[insulated], 4, minimum, nvkLimit::kDistance, refusals);
            readNumber(pipe[insulated], 5, maximum, nvkLimit::kDistance, refusals);
            if (insulated) table->setRohrRohrIsoliert(base, shareSmaller, shareLarger, minimum, maximum, step);
            else table->setRohrRohrUnisoliert(base, shareSmaller, shareLarger, minimum, maximum, step);

            double share;
            // Reloads base, minimum and maximum as well, so no pipe value carries over into the
            // wall group.
            if (insulated) table->getRohrWandIsoliert(base, share, minimum, maximum, unusedStep);
            else table->getRohrWandUnisoliert(base, share, minimum, maximum, unusedStep);
            readNumber(wall[insulated], 1, base, nvkLimit::kDistance, refusals);
            readNumber(wall[insulated], 2, share, nvkLimit::kShare, refusals);
            // Sub-field 3 of a wall field is not read; minimum and maximum stand at 4 and 5 as in
            // a pipe field.
            readNumber(wall[insulated], 4, minimum, nvkLimit::kDistance, refusals);
            readNumber(wall[insulated], 5, maximum, nvkLimit::kDistance, refusals);
            if (insulated) table->setRohrWandIsoliert(base, share, minimum, maximum, step);
            else table->setRohrWandUnisoliert(base, share, minimum, maximum, step);
        }
        if (!refusals.empty())
            report(L"Abstandstabelle \"" + id + L"\" aus \"" + key + L"\": " + refusals +
                   L" Für diese Werte gelten die Vorgabewerte.");
        keys.push_back(key);
    }
    return static_cast<int>(keys.size());
}

void nvkAbstandsTabellenManager::finishLegacyImport(const std::vector<std::wstring>& keys)
{
    if (keys.empty()) return;
    // The old settings are emptied only after a successful save, so a failed one loses nothing and
    // the import runs again at the next load.
    if (!saveToFile()) {
        report(L"Die übernommenen Abstandstabellen konnten nicht in \"" + m_fileName +
               L"\" gespeichert werden; die alten Einstellungen bleiben erhalten.");
        return;
    }
    NORVAKVARS* vars = settings();
    // An empty text is enough to end the import loop, so the next load does not bring these tables
    // in again.
    for (const std::wstring& key : keys) vars->set(key, std::wstring(), VST_CONFIG);
}

int nvkAbstandsTabellenManager::importLegacySettings()
{
    std::vector<std::wstring> keys;
    int count = importLegacyTables(keys);
    finishLegacyImport(keys);
    return count;
}

nvkAbstandsTabelle* nvkAbstandsTabellenManager::newTabelle()
{
    auto* table = new nvkAbstandsTabelle();
    // The tick count is only a starting point; the loop counts up until no table in the store has
    // the id.
    int number = static_cast<int>(GetTickCount());
    std::wstring id;
    for (;;) {
        id = sformat(L"TAB%d", number);
        if (!findTabelle(id)) break;
        ++number;
    }
    table->setId(id);
    m_tables.AddTail(table);
    return table;
}

nvkAbstandsTabelle* nvkAbstandsTabellenManager::findTabelle(const std::wstring& id) const
{
    for (POSITION pos = m_tables.GetHeadPosition(); pos;) {
        nvkAbstandsTabelle* table = m_tables.GetNext(pos);
        if (table->getId() == id) return table;
    }
    return nullptr;
}

void nvkAbstandsTabellenManager::removeTabelle(nvkAbstandsTabelle* table)
{
    // Null, or a pointer that is not in the list, is ignored. The search compares pointers only
    // and does not touch the table.
    POSITION pos = table ? m_tables.Find(table) : nullptr;
    if (!pos) return;
    m_tables.RemoveAt(pos);
    // Several parts sets may share the table, so the whole mapping is searched. Those sets get the
    // default at their next lookup.
    for (auto it = m_mapping.begin(); it != m_mapping.end();) {
        if (it->second == table) it = m_mapping.erase(it);
        else ++it;
    }
    delete table;
}

// Without an assignment of its own, a parts set gets the table entered under the empty name, or
// else the first in the list, which then becomes that default. The result is entered for the parts
// set too: a later change of the default no longer affects it, and the next save writes it. The
// answer is null only when there is neither a default nor a table.
nvkAbstandsTabelle* nvkAbstandsTabellenManager::getTabelleForPartsSet(const std::wstring& partsSet)
{
    auto found = m_mapping.find(partsSet);
    if (found != m_mapping.end() && found->second) return found->second;
    nvkAbstandsTabelle* fallback = nullptr;
    auto fallbackEntry = m_mapping.find(std::wstring());
    if (fallbackEntry != m_mapping.end() && fallbackEntry->second) {
        fallback = fallbackEntry->second;
    } else if (!m_tables.IsEmpty()) {
        fallback = m_tables.GetHead();
        m_mapping[std::wstring()] = fallback;
    }
    if (!fallback) return nullptr;
    m_mapping[partsSet] = fallback;
    return fallback;
}

void nvkAbstandsTabellenManager::setTabelleForPartsSet(const std::wstring& partsSet, nvkAbstandsTabelle* table)
{
    // Only the pointer is kept, so the table must belong to this store. Null withdraws the
    // assignment, and the lookup then uses the default.
    m_mapping[partsSet] = table;
}

POSITION nvkAbstandsTabellenManager::getFirstTabellePosition() const
{
    return m_tables.GetHeadPosition();
}

nvkAbstandsTabelle* nvkAbstandsTabellenManager::getNextTabelle(POSITION& position) const
{
    // The position must not be null; it moves on to the next table and becomes null after the last
    // one.
    return m_tables.GetNext(position);
}

double nvkAbstandsTabellenManager::getRohrWandAbstand(const std::wstring& partsSet, double diameter, double insulation,
                                                      int clearOnly)
{
    nvkAbstandsTabelle* table = getTabelleForPartsSet(partsSet);
    // 0 is the answer when the store holds no table at all.
    return table ? table->getRohrWandAbstand(diameter, insulation, clearOnly) : 0.0;
}

double nvkAbstandsTabellenManager::getRohrRohrAbstand(const std::wstring& partsSet, double diameter1,
                                                      double insulation1, double diameter2, double insulation2,
                                                      int clearOnly)
{
    nvkAbstandsTabelle* table = getTabelleForPartsSet(partsSet);
    return table ? table->getRohrRohrAbstand(diameter1, insulation1, diameter2, insulation2, clearOnly) : 0.0;
}

nvkManualDistanceAnswer& nvkLastManualDistance()
{
    // Returned by reference, so a change made by one caller is what the next one finds.
    static nvkManualDistanceAnswer answer;
    return answer;
}
