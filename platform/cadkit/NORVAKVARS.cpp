#include "NORVAKVARS.h"

#include "AcEditor.h"
#include "CLogger.h"
#include "CNode.h"
#include "DrawingSettingsStorage.h"
#include "HostLog.h"
#include "PrdFormat.h"
#include "ReactorDispatch.h"
#include "TextCodec.h"
#include "sformat.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <unordered_map>
#include <memory>
#include <mutex>
#include <vector>

namespace {

enum class VarType { Int, Double, Text };

struct Value {
    VarType type = VarType::Int;
    int i = 0;
    double d = 0.0;
    std::wstring s;
};

struct Entry {
    Value defaultValue;
    Value value;
    bool isSet = false;
    bool declared = false;
    int saveType = VST_DRAWING;
    const Value& current() const { return isSet ? value : defaultValue; }
};

using Scope = std::map<std::wstring, Entry>;

const wchar_t* const kDefaultDictionary = L"NORVAKVARS";
// The drawing unit's range: what the drawing scope declares and what a drawing's stored factor is held to.
constexpr double kSmallestDrawingUnit = 1e-6, kLargestDrawingUnit = 1e6;
const wchar_t* const kStoreVersion = L"1";

Value makeValue(int v) { Value x; x.type = VarType::Int; x.i = v; return x; }
Value makeValue(double v) { Value x; x.type = VarType::Double; x.d = v; return x; }
Value makeValue(const std::wstring& v) { Value x; x.type = VarType::Text; x.s = v; return x; }

bool isNumber(VarType t) { return t != VarType::Text; }

bool sameValue(const Value& a, const Value& b)
{
    if (a.type != b.type)
        return false;
    if (a.type == VarType::Int)
        return a.i == b.i;
    if (a.type == VarType::Double)
        return a.d == b.d;
    return a.s == b.s;
}

// Converts v to the type `to`; false for text against number.
bool convertTo(const Value& v, VarType to, Value& out)
{
    if (v.type == to) {
        out = v;
        return true;
    }
    if (!isNumber(v.type) || !isNumber(to))
        return false;
    out.type = to;
    if (to == VarType::Int) {
        // Doubles beyond the int range keep the "unset" meaning rather than overflowing.
        if (v.d >= 2147483647.0 || v.d <= -2147483648.0)
            out.i = v.d > 0 ? kVarUnsetInt : -2147483647 - 1;
        else
            out.i = static_cast<int>(v.d);
    } else {
        out.d = v.i == kVarUnsetInt ? kVarUnsetDouble : static_cast<double>(v.i);
    }
    return true;
}

Value unsetOf(VarType type)
{
    if (type == VarType::Int)
        return makeValue(kVarUnsetInt);
    if (type == VarType::Double)
        return makeValue(kVarUnsetDouble);
    return makeValue(std::wstring());
}

wchar_t typeCode(VarType t) { return t == VarType::Int ? L'i' : (t == VarType::Double ? L'd' : L's'); }

std::wstring valueText(const Value& v)
{
    if (v.type == VarType::Int)
        return std::to_wstring(v.i);
    if (v.type == VarType::Double)
        return sformat(L"%.17g", v.d);
    return v.s;
}

bool parseValue(VarType type, const std::wstring& text, Value& out)
{
    out.type = type;
    if (type == VarType::Text) {
        out.s = text;
        return true;
    }
    if (type == VarType::Int) {
        if (!basekit::isIntegerText(text))
            return false;
        out.i = basekit::parseInt(text);
        return true;
    }
    if (!basekit::isNumberText(text))
        return false;
    out.d = basekit::parseDouble(text);
    // "1e999" is a number by its text but not one any reader can use.
    return std::isfinite(out.d);
}

// Leaf layout: type code : save type : set flag : default : value.
CLeaf* entryLeaf(const std::wstring& key, const Entry& e)
{
    auto* leaf = new CLeaf(key);
    leaf->SetFirstValue(std::wstring(1, typeCode(e.defaultValue.type)), L':');
    leaf->SetNextValue(e.saveType, L"%i");
    leaf->SetNextValue(e.isSet ? 1 : 0, L"%i");
    leaf->SetNextValue(valueText(e.defaultValue));
    leaf->SetNextValue(valueText(e.isSet ? e.value : e.defaultValue));
    leaf->ExitSetValues();
    return leaf;
}

bool readEntry(const CLeaf& leaf, Entry& e, std::wstring& fault)
{
    const std::wstring code = leaf.GetStrLeafValue(1, L':');
    const std::wstring saveType = leaf.GetStrLeafValue(2, L':');
    const std::wstring setFlag = leaf.GetStrLeafValue(3, L':');
    if (leaf.NrOfValues(L':') != 5) {
        fault = L"entry \"" + leaf.GetKey() + L"\" holds " + std::to_wstring(leaf.NrOfValues(L':')) +
                L" values instead of 5";
        return false;
    }
    VarType type;
    if (code == L"i")
        type = VarType::Int;
    else if (code == L"d")
        type = VarType::Double;
    else if (code == L"s")
        type = VarType::Text;
    else {
        fault = L"entry \"" + leaf.GetKey() + L"\" has the unknown type \"" + code + L"\"";
        return false;
    }
    if (!basekit::isIntegerText(saveType) || basekit::parseInt(saveType) < 0 || basekit::parseInt(saveType) > 5 ||
        (setFlag != L"0" && setFlag != L"1")) {
        fault = L"entry \"" + leaf.GetKey() + L"\" has a bad save type or set flag";
        return false;
    }
    if (!parseValue(type, leaf.GetStrLeafValue(4, L':'), e.defaultValue) ||
        !parseValue(type, leaf.GetStrLeafValue(5, L':'), e.value)) {
        fault = L"entry \"" + leaf.GetKey() + L"\" holds a value that is not of its type";
        return false;
    }
    e.saveType = basekit::parseInt(saveType);
    e.isSet = setFlag == L"1";
    e.declared = true;
    return true;
}

void writeScope(CNode& node, const Scope& scope, bool onlySet)
{
    for (const auto& [key, entry] : scope) {
        if (!onlySet || entry.isSet)
            node.AddLeaf(entryLeaf(key, entry));
    }
}

bool readScope(const CNode& node, Scope& scope, std::wstring& fault)
{
    for (int i = 0; i < node.NrOfLeaves(); ++i) {
        const CLeaf* leaf = node.GetLeafAt(i);
        Entry e;
        if (leaf->GetKey().empty() || !readEntry(*leaf, e, fault))
            return false;
        scope[leaf->GetKey()] = e;
    }
    return true;
}

bool checkRoot(const CNode& root, std::wstring& fault)
{
    if (root.GetName() != kDefaultDictionary) {
        fault = L"root node is \"" + root.GetName() + L"\", not \"NORVAKVARS\"";
        return false;
    }
    const CLeaf* version = root.FindLeaf(L"VER");
    if (!version || !basekit::isIntegerText(version->GetValue())) {
        fault = L"no version leaf \"VER\"";
        return false;
    }
    if (basekit::parseInt(version->GetValue()) > 1) {
        fault = L"written by a newer version (" + version->GetValue() + L")";
        return false;
    }
    return true;
}

struct DrawingScope {
    Scope values;
    std::map<std::uint64_t, Scope> objects;
    bool initRun = false;
    // The drawing's text still holds per-object values (as written before objects had records
    // of their own): the next write of the text moves them into their records.
    bool objectsInText = false;
    // A write into the drawing failed: until everything was written again, setting a value
    // the store already holds still writes it.
    bool unsaved = false;
    std::unique_ptr<NORVAKVARS> view;
};

// The text of a drawing's own values, with its per-object values when `objects` is given.
std::wstring drawingText(const Scope& values, const std::map<std::uint64_t, Scope>* objects)
{
    CNode root(kDefaultDictionary);
    root.AddLeaf(L"VER", kStoreVersion);
    writeScope(*root.AddChild(L"VALUES"), values, false);
    if (objects) {
        CNode* node = root.AddChild(L"OBJECTS");
        for (const auto& [id, scope] : *objects) {
            CNode* object = node->AddChild(sformat(L"%llX", static_cast<unsigned long long>(id)));
            writeScope(*object, scope, false);
        }
    }
    return root.WriteToString();
}

// The text of one object's record: laid out as a drawing text without objects.
std::wstring objectRecordText(const Scope& values) { return drawingText(values, nullptr); }

// Set when the backend is destroyed at process exit; a drawing deleted later has nothing left
// to drop.
bool g_backendGone = false;

void dropDestroyedDrawing(AcDbDatabase* database);
void writePendingDialogMemory();

// Dialog-memory values set while a command runs are written when the outermost command ends
// (a drawing pass stores some on every step; rewriting and syncing the file each time cost
// more than the drawing).
class CommandEndWriter : public AcEditorReactor {
public:
    void commandEnded(const wchar_t*) override { writeIfOutermost(); }
    void commandCancelled(const wchar_t*) override { writeIfOutermost(); }
    void commandFailed(const wchar_t*) override { writeIfOutermost(); }

private:
    static void writeIfOutermost()
    {
        if (!AcEditor::instance().isCommandActive())
            writePendingDialogMemory();
    }
};

class Backend {
public:
    static Backend& instance()
    {
        static Backend backend;
        return backend;
    }

    // The store drops a drawing's values itself when its database is destroyed, so no host has
    // to tell it (and a stale entry never meets a new drawing at the same address).
    Backend()
    {
        arxAddDatabaseGoneListener(&dropDestroyedDrawing);
        AcEditor::instance().addReactor(&m_commandEndWriter);
    }
    ~Backend()
    {
        // The session ends: what a command left unwritten still reaches the file (quietly, the
        // logger may be gone by now).
        if (m_dialogPending)
            writeFile(m_dialog, m_dialogCorrupt, NORVAKVARS::dialogFilePath(), false);
        AcEditor::instance().removeReactor(&m_commandEndWriter);
        g_backendGone = true;
    }
    Backend(const Backend&) = delete;
    Backend& operator=(const Backend&) = delete;

    std::recursive_mutex mutex;
    DrawingSettingsStorage* storage = nullptr;
    std::vector<NORVAKVARS::InitFunc> cfgInits, dwgInits, memInits;
    std::wstring lastFileError;

    // Read on every settings lookup: the file's path is made only while the file is still unread.
    Scope& config()
    {
        return m_configLoaded ? m_config : fileScope(m_config, m_configLoaded, m_configCorrupt, NORVAKVARS::configFilePath());
    }
    Scope& dialog()
    {
        return m_dialogLoaded ? m_dialog : fileScope(m_dialog, m_dialogLoaded, m_dialogCorrupt, NORVAKVARS::dialogFilePath());
    }

    bool saveConfig() { return writeFile(m_config, m_configCorrupt, NORVAKVARS::configFilePath()); }
    bool saveDialog()
    {
        m_dialogPending = !writeFile(m_dialog, m_dialogCorrupt, NORVAKVARS::dialogFilePath());
        return !m_dialogPending;
    }
    // A changed dialog-memory value: written at once outside a command, else when the
    // outermost command ends.
    bool dialogChanged()
    {
        if (!AcEditor::instance().isCommandActive())
            return saveDialog();
        m_dialogPending = true;
        return true;
    }
    bool writePendingDialog() { return !m_dialogPending || saveDialog(); }

    const void* resolveDatabase(const void* bound, const NvkVarObject& object)
    {
        if (object.database())
            return object.database();
        if (object.key() != 0 && storage) {
            if (const void* db = storage->databaseOfObject(object.key()))
                return db;
        }
        if (bound)
            return bound;
        return storage ? storage->currentDatabase() : nullptr;
    }

    DrawingScope& drawing(const void* database, const std::wstring& dictionary)
    {
        // A drawing's values are read many times a step, nearly always of one drawing and one
        // dictionary: the last scope found answers without a lookup (map nodes stay where they
        // are until the scope is forgotten).
        if (m_lastScope && m_lastDatabase == database && m_lastDictionary == dictionary)
            return *m_lastScope;
        const auto key = std::make_pair(database, dictionary);
        auto it = m_drawings.find(key);
        if (it != m_drawings.end()) {
            rememberScope(database, dictionary, it->second);
            return it->second;
        }
        keysChanged();
        DrawingScope& scope = m_drawings[key];
        scope.view = std::make_unique<NORVAKVARS>(database, dictionary.c_str());
        loadDrawing(database, dictionary, scope);
        if (dictionary == kDefaultDictionary) {
            // The drawing unit factor: millimetres unless the drawing says otherwise.
            // Millimetres are 1; a metre drawing 1000, an inch drawing 25.4.
            NORVAKVARS::setRange(L"ZEICHNUNGSEINHEIT", kSmallestDrawingUnit, kLargestDrawingUnit);
            if (!scope.values.count(L"ZEICHNUNGSEINHEIT")) {
                Entry unit;
                unit.defaultValue = makeValue(1.0);
                unit.declared = true;
                unit.saveType = VST_DRAWING;
                scope.values[L"ZEICHNUNGSEINHEIT"] = unit;
            }
            scope.initRun = true;
            const auto inits = dwgInits;
            for (const auto& init : inits)
                init(scope.view.get());
        }
        rememberScope(database, dictionary, scope);
        return scope;
    }

    void rememberScope(const void* database, const std::wstring& dictionary, DrawingScope& scope)
    {
        m_lastScope = &scope;
        m_lastDatabase = database;
        m_lastDictionary = dictionary;
    }

    // Writes what a change touched: one object's record (objectId non-zero) or the drawing's own
    // values when the storage keeps object records, else the drawing's whole text.
    bool saveChange(const void* database, const std::wstring& dictionary, std::uint64_t objectId)
    {
        if (!storage)
            return true;
        auto it = m_drawings.find(std::make_pair(database, dictionary));
        if (it == m_drawings.end())
            return true;
        DrawingScope& scope = it->second;
        bool ok = true;
        if (!storage->keepsObjectRecords()) {
            ok = storage->save(database, dictionary, drawingText(scope.values, &scope.objects));
        } else if (objectId != 0) {
            auto object = scope.objects.find(objectId);
            if (object != scope.objects.end())
                ok = storage->saveObjectRecord(database, dictionary, objectId, objectRecordText(object->second));
        } else {
            ok = writeDrawingValues(database, dictionary, scope);
        }
        if (!ok)
            scope.unsaved = true;
        return ok;
    }

    // True when a set of the value the store holds may write nothing.
    bool drawingWritten(const void* database, const std::wstring& dictionary) const
    {
        auto it = m_drawings.find(std::make_pair(database, dictionary));
        return it == m_drawings.end() || !it->second.unsaved;
    }

    bool saveAllDrawings()
    {
        bool ok = true;
        if (!storage)
            return ok;
        for (auto& [key, scope] : m_drawings) {
            const auto& [database, dictionary] = key;
            bool written = true;
            if (!storage->keepsObjectRecords()) {
                written = storage->save(database, dictionary, drawingText(scope.values, &scope.objects));
            } else {
                written = writeDrawingValues(database, dictionary, scope);
                for (const auto& [id, values] : scope.objects)
                    written = storage->saveObjectRecord(database, dictionary, id, objectRecordText(values)) && written;
            }
            scope.unsaved = !written;
            ok = written && ok;
        }
        return ok;
    }
    void runInitsForLoadedDrawings(const NORVAKVARS::InitFunc& init)
    {
        std::vector<NORVAKVARS*> views;
        for (auto& [key, scope] : m_drawings) {
            if (key.second == kDefaultDictionary)
                views.push_back(scope.view.get());
        }
        for (NORVAKVARS* view : views)
            init(view);
    }

    void forget(const void* database)
    {
        m_lastScope = nullptr;
        keysChanged();
        for (auto it = m_drawings.begin(); it != m_drawings.end();) {
            if (it->first.first == database)
                it = m_drawings.erase(it);
            else
                ++it;
        }
    }

    void reset()
    {
        writePendingDialog();
        m_dialogPending = false;
        m_config.clear();
        m_dialog.clear();
        m_configLoaded = m_dialogLoaded = false;
        m_configCorrupt = m_dialogCorrupt = false;
        m_drawings.clear();
        m_lastScope = nullptr;
        keysChanged();
        cfgInits.clear();
        dwgInits.clear();
        memInits.clear();
        lastFileError.clear();
    }

    void reportFileError(const std::wstring& message)
    {
        lastFileError = message;
        // On the command line as well: a settings file set aside is something a person must hear of.
        HostLog::instance().write(L"\n" + message + L"\n");
        CLogger::GetInstance()->Write("NORVAKVARS", "read", 0, L"%ls", message.c_str());
    }

private:
    Scope& fileScope(Scope& scope, bool& loaded, bool& corrupt, const std::wstring& path)
    {
        if (loaded)
            return scope;
        loaded = true;
        keysChanged();
        std::error_code ec;
        if (!std::filesystem::exists(basekit::hostPath(path), ec)) {
            // A link that leads nowhere is no settings file either: named and set aside as one
            // (writing through it would put the settings wherever it points).
            if (std::filesystem::is_symlink(basekit::hostPath(path), ec)) {
                corrupt = true;
                reportFileError(path + L": a link to nothing; the defaults stay in force");
            }
            return scope;
        }
        CNode root;
        basekit::PrdError error;
        std::wstring fault;
        Scope read;
        if (!basekit::readPrdFile(path, L':', root, error)) {
            fault = error.text();
        } else if (!checkRoot(root, fault)) {
            fault = path + L": " + fault;
        } else if (const CNode* values = root.GetChild(L"VALUES"); values && !readScope(*values, read, fault)) {
            fault = path + L": " + fault;
        }
        if (!fault.empty()) {
            corrupt = true;
            reportFileError(fault + L"; the defaults stay in force");
            return scope;
        }
        // Declarations made before the file was read keep their defaults; stored values win.
        for (auto& [key, entry] : read) {
            Entry& target = scope[key];
            if (target.declared && target.defaultValue.type != entry.value.type) {
                Value converted;
                if (!convertTo(entry.value, target.defaultValue.type, converted))
                    continue;
                target.value = converted;
            } else {
                if (!target.declared)
                    target = entry;
                target.value = entry.value;
            }
            target.isSet = true;
        }
        return scope;
    }

    bool writeFile(const Scope& scope, bool& corrupt, const std::wstring& path, bool reportFailure = true)
    {
        const std::string host = basekit::hostPath(path);
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(host).parent_path(), ec);
        if (corrupt) {
            // Keep the damaged file for a person to look at instead of overwriting it.
            std::filesystem::rename(host, host + ".corrupt", ec);
            corrupt = false;
        }
        CNode root(kDefaultDictionary);
        root.AddLeaf(L"VER", kStoreVersion);
        writeScope(*root.AddChild(L"VALUES"), scope, true);
        std::wstring error;
        if (basekit::writePrdFile(path, root, &error))
            return true;
        if (reportFailure)
            reportFileError(error);
        return false;
    }

    // The drawing's own values with their per-object values in one record: the texts of an
    // object record are laid out alike, without objects.
    bool readDrawingText(const std::wstring& text, const std::wstring& where, Scope& values,
                         std::map<std::uint64_t, Scope>* objects, std::wstring& fault)
    {
        CNode root;
        basekit::PrdError error;
        if (!basekit::readPrdText(text, where, L':', root, error)) {
            fault = error.text();
            return false;
        }
        if (!checkRoot(root, fault)) {
            fault = where + L": " + fault;
            return false;
        }
        bool ok = true;
        if (const CNode* node = root.GetChild(L"VALUES"))
            ok = readScope(*node, values, fault);
        if (const CNode* node = root.GetChild(L"OBJECTS"); node && objects) {
            for (int i = 0; ok && i < node->NrOfChildren(); ++i) {
                const CNode* object = node->GetChildAt(i);
                const std::string hex = basekit::toUtf8(object->GetName());
                char* end = nullptr;
                const unsigned long long id = std::strtoull(hex.c_str(), &end, 16);
                if (hex.empty() || *end != '\0' || id == 0) {
                    fault = L"object id \"" + object->GetName() + L"\" is not a hexadecimal id";
                    ok = false;
                    break;
                }
                ok = readScope(*object, (*objects)[id], fault);
            }
        }
        if (!ok)
            fault = where + L": " + fault;
        return ok;
    }

    // The drawing unit scales every length the system draws and checks: a factor outside the
    // range the drawing scope declares for it (0, a negative or an absurd factor: damaged or
    // foreign data) is named and the drawing's values go without it, so millimetres are used.
    // Other settings keep what the drawing stores; their readers bound them.
    void boundDrawingUnit(Scope& values, const std::wstring& where)
    {
        const auto unit = values.find(L"ZEICHNUNGSEINHEIT");
        if (unit == values.end() || !unit->second.isSet)
            return;
        const Value& value = unit->second.value;
        const double factor = value.type == VarType::Int ? value.i : value.d;
        if (isNumber(value.type) && factor >= kSmallestDrawingUnit && factor <= kLargestDrawingUnit)
            return;
        const std::wstring message = L"The drawing unit ZEICHNUNGSEINHEIT = " + valueText(value) + L" in " + where +
                                     L" lies outside its range " + sformat(L"%g", kSmallestDrawingUnit) + L" to " +
                                     sformat(L"%g", kLargestDrawingUnit) + L"; millimetres (1) are used.";
        HostLog::instance().write(L"\n" + message + L"\n");
        CLogger::GetInstance()->Write("NORVAKVARS", "range", 0, L"%ls", message.c_str());
        values.erase(unit);
    }

    void loadDrawing(const void* database, const std::wstring& dictionary, DrawingScope& scope)
    {
        if (!storage)
            return;
        const std::wstring where = L"drawing dictionary " + dictionary;
        std::wstring text;
        if (storage->load(database, dictionary, text) && !text.empty()) {
            Scope values;
            std::map<std::uint64_t, Scope> objects;
            std::wstring fault;
            if (readDrawingText(text, where, values, &objects, fault)) {
                if (dictionary == kDefaultDictionary)
                    boundDrawingUnit(values, where);
                scope.values = std::move(values);
                scope.objects = std::move(objects);
                scope.objectsInText = !scope.objects.empty();
            } else {
                reportFileError(fault + L"; the defaults stay in force");
            }
        }
        std::vector<std::pair<std::uint64_t, std::wstring>> records;
        if (!storage->keepsObjectRecords() || !storage->loadObjectRecords(database, dictionary, records))
            return;
        // An object's record is newer than what the drawing's text may still hold for it.
        for (const auto& [id, record] : records) {
            Scope values;
            std::wstring fault;
            const std::wstring objectWhere = where + sformat(L" object %llX", static_cast<unsigned long long>(id));
            if (id != 0 && readDrawingText(record, objectWhere, values, nullptr, fault))
                scope.objects[id] = std::move(values);
            else
                reportFileError((fault.empty() ? objectWhere + L": no object" : fault) +
                                L"; the object's defaults stay in force");
        }
    }

    // The drawing's own values, after the per-object values its text still held went into
    // their records (first, so that a failure on the way loses none of them).
    bool writeDrawingValues(const void* database, const std::wstring& dictionary, DrawingScope& scope)
    {
        if (scope.objectsInText) {
            for (const auto& [id, values] : scope.objects) {
                if (!storage->saveObjectRecord(database, dictionary, id, objectRecordText(values)))
                    return false;
            }
            scope.objectsInText = false;
        }
        return storage->save(database, dictionary, drawingText(scope.values, nullptr));
    }

public:
    // The answers of reads: where a key read in a scope was found (null: nowhere). An entry stays
    // where it is in its map until its key is dropped, so a write of a value is what the next
    // read answers; anything that adds or drops keys or scopes (a key declared or first set, a
    // file or a drawing read, a drawing forgotten, a reset) starts the table afresh.
    struct Answer {
        const void* database;
        std::wstring dictionary;
        int saveType;
        std::uint64_t objectId;
        Entry* entry;
        int kind;  // the ScopeKind the entry lives in
    };
    std::unordered_map<std::wstring, std::vector<Answer>> answers;
    // The same for keys made once (NvkVarKey), by the key's number.
    std::vector<std::vector<Answer>> numberedAnswers;
    void keysChanged()
    {
        answers.clear();
        for (std::vector<Answer>& kept : numberedAnswers) kept.clear();
    }

private:
    Scope m_config;
    Scope m_dialog;
    bool m_configLoaded = false;
    bool m_dialogLoaded = false;
    bool m_configCorrupt = false;
    bool m_dialogCorrupt = false;
    bool m_dialogPending = false;  // changed since the file was last written
    CommandEndWriter m_commandEndWriter;
    std::map<std::pair<const void*, std::wstring>, DrawingScope> m_drawings;
    DrawingScope* m_lastScope = nullptr;
    const void* m_lastDatabase = nullptr;
    std::wstring m_lastDictionary;
};

void writePendingDialogMemory()
{
    Backend& b = Backend::instance();
    std::lock_guard<std::recursive_mutex> lock(b.mutex);
    b.writePendingDialog();
}

void dropDestroyedDrawing(AcDbDatabase* database)
{
    if (!g_backendGone)
        NORVAKVARS::forgetDrawing(database);
}

bool validSaveType(int saveType) { return saveType >= 0 && saveType <= 5; }

// The entry a read or write with that save type means; null when it does not exist.
// `where` tells which scope holds it (for writing back).
enum class ScopeKind { None, Drawing, Config, Dialog, Object };

struct Located {
    Entry* entry = nullptr;
    ScopeKind kind = ScopeKind::None;
    const void* database = nullptr;
};

Located locate(Backend& b, const void* bound, const std::wstring& dictionary, const std::wstring& key, int saveType,
               const NvkVarObject& object)
{
    const std::uint64_t objectId = object.key();
    Located found;
    const void* db = b.resolveDatabase(bound, object);
    found.database = db;
    auto look = [&](Scope& scope, ScopeKind kind) {
        auto it = scope.find(key);
        if (it == scope.end())
            return false;
        found.entry = &it->second;
        found.kind = kind;
        return true;
    };
    switch (saveType) {
    case VST_DRAWING:
    case VST_DRAWING_5:
        look(b.drawing(db, dictionary).values, ScopeKind::Drawing);
        break;
    case VST_CONFIG:
        look(b.config(), ScopeKind::Config);
        break;
    case VST_DIALOG:
        look(b.dialog(), ScopeKind::Dialog);
        break;
    case VST_OBJECT: {
        DrawingScope& drawing = b.drawing(db, dictionary);
        auto values = drawing.objects.find(objectId);
        if (objectId != 0 && values != drawing.objects.end())
            look(values->second, ScopeKind::Object);
        break;
    }
    case VST_DECLARED: {
        DrawingScope& drawing = b.drawing(db, dictionary);
        if (objectId != 0) {
            auto values = drawing.objects.find(objectId);
            if (values != drawing.objects.end() && look(values->second, ScopeKind::Object))
                break;
        }
        if (look(drawing.values, ScopeKind::Drawing) || look(b.config(), ScopeKind::Config))
            break;
        look(b.dialog(), ScopeKind::Dialog);
        break;
    }
    default:
        break;
    }
    return found;
}

// The number of a key given as text alone (NvkVarKey numbers count from 0).
constexpr std::size_t kUnnumbered = static_cast<std::size_t>(-1);

// The entry a read or write means (see locate), answered from the table of earlier lookups when
// it holds the key in that scope (a pass reads and stores the same few keys on every step); a
// key made once is found there by its number.
Located locateKept(Backend& b, const void* bound, const std::wstring& dictionary, const std::wstring& key,
                   std::size_t number, int saveType, const NvkVarObject& object)
{
    const void* database = b.resolveDatabase(bound, object);
    const std::uint64_t objectId = object.key();
    const std::vector<Backend::Answer>* known = nullptr;
    if (number != kUnnumbered) {
        if (number < b.numberedAnswers.size()) known = &b.numberedAnswers[number];
    } else if (auto kept = b.answers.find(key); kept != b.answers.end()) {
        known = &kept->second;
    }
    if (known) {
        for (const Backend::Answer& answer : *known) {
            if (answer.database == database && answer.saveType == saveType && answer.objectId == objectId &&
                answer.dictionary == dictionary)
                return {answer.entry, static_cast<ScopeKind>(answer.kind), database};
        }
    }
    // Looking may read a file or a drawing's values, which starts the table afresh: the answer
    // goes in after it.
    const Located found = locate(b, bound, dictionary, key, saveType, object);
    // Reads of many objects' values or of keys made from names would grow it without end: it
    // keeps a few scopes per key and starts afresh beyond a few thousand keys.
    std::vector<Backend::Answer>* answers = nullptr;
    if (number != kUnnumbered) {
        if (number >= b.numberedAnswers.size()) b.numberedAnswers.resize(number + 1);
        answers = &b.numberedAnswers[number];
    } else {
        if (b.answers.size() >= 4096) b.answers.clear();
        answers = &b.answers[key];
    }
    if (answers->size() >= 8) answers->erase(answers->begin());
    answers->push_back({found.database, dictionary, saveType, objectId, found.entry, static_cast<int>(found.kind)});
    return found;
}

Scope* scopeFor(Backend& b, const void* db, const std::wstring& dictionary, int saveType, std::uint64_t objectId,
                ScopeKind& kind)
{
    switch (saveType) {
    case VST_DRAWING:
    case VST_DRAWING_5:
    case VST_DECLARED:
        kind = ScopeKind::Drawing;
        return &b.drawing(db, dictionary).values;
    case VST_CONFIG:
        kind = ScopeKind::Config;
        return &b.config();
    case VST_DIALOG:
        kind = ScopeKind::Dialog;
        return &b.dialog();
    case VST_OBJECT:
        kind = ScopeKind::Object;
        return &b.drawing(db, dictionary).objects[objectId];
    default:
        return nullptr;
    }
}

bool persist(Backend& b, ScopeKind kind, const void* db, const std::wstring& dictionary, std::uint64_t objectId)
{
    switch (kind) {
    case ScopeKind::Config: return b.saveConfig();
    case ScopeKind::Dialog: return b.dialogChanged();
    case ScopeKind::Drawing: return b.saveChange(db, dictionary, 0);
    case ScopeKind::Object: return b.saveChange(db, dictionary, objectId);
    default: return true;
    }
}

std::wstring homeConfigFolder()
{
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        return basekit::fromUtf8Lenient(xdg);
    if (const char* home = std::getenv("HOME"); home && *home)
        return basekit::fromUtf8Lenient(home) + L"/.config";
    return L".";
}

}  // namespace

// The store's operations share one implementation per value type.
namespace {

std::unordered_map<std::wstring, std::pair<double, double>>& declaredRanges()
{
    // Asked for on every step of a pass (a pipe's remembered pressure): hashed, not searched.
    static std::unordered_map<std::wstring, std::pair<double, double>> ranges;
    return ranges;
}

std::map<std::wstring, std::pair<double, double>>& declaredPrefixRanges()
{
    static std::map<std::wstring, std::pair<double, double>> ranges;
    return ranges;
}

int doMake(const void* bound, const std::wstring& dictionary, const std::wstring& key, const Value& value, int saveType,
           const NvkVarObject& object)
{
    const std::uint64_t objectId = object.key();
    if (key.empty())
        return kVarBadKey;
    // A number that is not finite is no value of a number key: every reader may rely on a
    // finite number, so nothing is stored.
    if (value.type == VarType::Double && !std::isfinite(value.d))
        return kVarTypeMismatch;
    if (!validSaveType(saveType))
        return kVarBadSaveType;
    if (saveType == VST_OBJECT && objectId == 0)
        return kVarNoObject;
    Backend& b = Backend::instance();
    std::lock_guard<std::recursive_mutex> lock(b.mutex);
    const Located found = locate(b, bound, dictionary, key, saveType, object);
    if (found.entry) {
        Value ignored;
        return convertTo(value, found.entry->defaultValue.type, ignored) ? kVarExists : kVarTypeMismatch;
    }
    ScopeKind kind = ScopeKind::None;
    Scope* scope = scopeFor(b, found.database, dictionary, saveType, objectId, kind);
    b.keysChanged();
    Entry& e = (*scope)[key];
    e.defaultValue = value;
    e.value = value;
    e.declared = true;
    e.saveType = saveType == VST_DECLARED ? VST_DRAWING : saveType;
    // Drawing and object declarations are part of the drawing (a part file carries its
    // values as declarations); configuration and memory defaults come from the code.
    if (kind == ScopeKind::Drawing || kind == ScopeKind::Object) {
        if (!persist(b, kind, found.database, dictionary, objectId))
            return kVarStorageFailed;
    }
    return kVarOk;
}

int doSet(const void* bound, const std::wstring& dictionary, const std::wstring& key, const Value& value, int saveType,
          const NvkVarObject& object, std::size_t number = kUnnumbered)
{
    const std::uint64_t objectId = object.key();
    if (key.empty())
        return kVarBadKey;
    // A number that is not finite is no value of a number key: every reader may rely on a
    // finite number, so nothing is stored.
    if (value.type == VarType::Double && !std::isfinite(value.d))
        return kVarTypeMismatch;
    if (!validSaveType(saveType))
        return kVarBadSaveType;
    if (saveType == VST_OBJECT && objectId == 0)
        return kVarNoObject;
    Backend& b = Backend::instance();
    std::lock_guard<std::recursive_mutex> lock(b.mutex);
    Located found = locateKept(b, bound, dictionary, key, number, saveType, object);
    if (!found.entry) {
        if (saveType == VST_DECLARED)
            return kVarUnknownKey;
        Scope* scope = scopeFor(b, found.database, dictionary, saveType, objectId, found.kind);
        b.keysChanged();
        Entry& e = (*scope)[key];
        e.defaultValue = unsetOf(value.type);
        e.saveType = saveType;
        found.entry = &e;
    }
    Value converted;
    if (!convertTo(value, found.entry->defaultValue.type, converted))
        return kVarTypeMismatch;
    // Storing the value the dialog memory or the drawing already holds writes nothing (a pass
    // stores some values on every step).
    if (found.entry->isSet && sameValue(found.entry->value, converted)) {
        if (found.kind == ScopeKind::Dialog)
            return kVarOk;
        if ((found.kind == ScopeKind::Drawing || found.kind == ScopeKind::Object) &&
            b.drawingWritten(found.database, dictionary))
            return kVarOk;
    }
    found.entry->value = converted;
    found.entry->isSet = true;
    return persist(b, found.kind, found.database, dictionary, objectId) ? kVarOk : kVarStorageFailed;
}

bool doGet(const void* bound, const std::wstring& dictionary, const std::wstring& key, VarType type, Value& out,
           int saveType, const NvkVarObject& object, int& status, std::size_t number = kUnnumbered)
{
    const std::uint64_t objectId = object.key();
    out = unsetOf(type);
    if (key.empty()) {
        status = kVarBadKey;
        return false;
    }
    if (!validSaveType(saveType)) {
        status = kVarBadSaveType;
        return false;
    }
    if (saveType == VST_OBJECT && objectId == 0) {
        status = kVarNoObject;
        return false;
    }
    Backend& b = Backend::instance();
    std::lock_guard<std::recursive_mutex> lock(b.mutex);
    const Entry* entry = locateKept(b, bound, dictionary, key, number, saveType, object).entry;
    if (!entry) {
        status = kVarUnknownKey;
        return false;
    }
    Value converted;
    if (!convertTo(entry->current(), type, converted)) {
        status = kVarTypeMismatch;
        return false;
    }
    out = std::move(converted);
    status = kVarOk;
    return true;
}

}  // namespace

NORVAKVARS::NORVAKVARS(const void* database, const wchar_t* dictionaryName)
    : m_database(database), m_dictionary(dictionaryName && *dictionaryName ? dictionaryName : kDefaultDictionary)
{
}

int NORVAKVARS::make(const std::wstring& key, int defaultValue, int saveType, const Object& object)
{
    return m_lastStatus = doMake(m_database, m_dictionary, key, makeValue(defaultValue), saveType, object);
}

int NORVAKVARS::make(const std::wstring& key, double defaultValue, int saveType, const Object& object)
{
    return m_lastStatus = doMake(m_database, m_dictionary, key, makeValue(defaultValue), saveType, object);
}

int NORVAKVARS::make(const std::wstring& key, const std::wstring& defaultValue, int saveType, const Object& object)
{
    return m_lastStatus = doMake(m_database, m_dictionary, key, makeValue(defaultValue), saveType, object);
}

int NORVAKVARS::set(const std::wstring& key, int value, int saveType, const Object& object)
{
    return m_lastStatus = doSet(m_database, m_dictionary, key, makeValue(value), saveType, object);
}

int NORVAKVARS::set(const std::wstring& key, double value, int saveType, const Object& object)
{
    return m_lastStatus = doSet(m_database, m_dictionary, key, makeValue(value), saveType, object);
}

int NORVAKVARS::set(const std::wstring& key, const std::wstring& value, int saveType, const Object& object)
{
    return m_lastStatus = doSet(m_database, m_dictionary, key, makeValue(value), saveType, object);
}

int NORVAKVARS::make_set(const std::wstring& key, int value, int saveType, const Object& object)
{
    const int made = make(key, value, saveType, object);
    return made >= kVarUnknownKey ? made : set(key, value, saveType, object);
}

int NORVAKVARS::make_set(const std::wstring& key, double value, int saveType, const Object& object)
{
    const int made = make(key, value, saveType, object);
    return made >= kVarUnknownKey ? made : set(key, value, saveType, object);
}

int NORVAKVARS::make_set(const std::wstring& key, const std::wstring& value, int saveType, const Object& object)
{
    const int made = make(key, value, saveType, object);
    return made >= kVarUnknownKey ? made : set(key, value, saveType, object);
}

bool NORVAKVARS::get(const std::wstring& key, int& value, int saveType, const Object& object) const
{
    Value out;
    const bool ok = doGet(m_database, m_dictionary, key, VarType::Int, out, saveType, object, m_lastStatus);
    value = out.i;
    return ok;
}

bool NORVAKVARS::get(const std::wstring& key, double& value, int saveType, const Object& object) const
{
    Value out;
    const bool ok = doGet(m_database, m_dictionary, key, VarType::Double, out, saveType, object, m_lastStatus);
    value = out.d;
    return ok;
}

bool NORVAKVARS::get(const std::wstring& key, std::wstring& value, int saveType, const Object& object) const
{
    Value out;
    const bool ok = doGet(m_database, m_dictionary, key, VarType::Text, out, saveType, object, m_lastStatus);
    value = std::move(out.s);
    return ok;
}

NvkVarKey::NvkVarKey(std::wstring name) : m_name(std::move(name))
{
    static std::mutex mutex;
    static std::unordered_map<std::wstring, std::size_t> numbers;
    std::lock_guard<std::mutex> lock(mutex);
    m_number = numbers.emplace(m_name, numbers.size()).first->second;
}

int NORVAKVARS::set(const NvkVarKey& key, int value, int saveType, const Object& object)
{
    return m_lastStatus = doSet(m_database, m_dictionary, key.name(), makeValue(value), saveType, object, key.number());
}

int NORVAKVARS::set(const NvkVarKey& key, double value, int saveType, const Object& object)
{
    return m_lastStatus = doSet(m_database, m_dictionary, key.name(), makeValue(value), saveType, object, key.number());
}

int NORVAKVARS::set(const NvkVarKey& key, const std::wstring& value, int saveType, const Object& object)
{
    return m_lastStatus = doSet(m_database, m_dictionary, key.name(), makeValue(value), saveType, object, key.number());
}

bool NORVAKVARS::get(const NvkVarKey& key, int& value, int saveType, const Object& object) const
{
    Value out;
    const bool ok =
        doGet(m_database, m_dictionary, key.name(), VarType::Int, out, saveType, object, m_lastStatus, key.number());
    value = out.i;
    return ok;
}

bool NORVAKVARS::get(const NvkVarKey& key, double& value, int saveType, const Object& object) const
{
    Value out;
    const bool ok =
        doGet(m_database, m_dictionary, key.name(), VarType::Double, out, saveType, object, m_lastStatus, key.number());
    value = out.d;
    return ok;
}

bool NORVAKVARS::get(const NvkVarKey& key, std::wstring& value, int saveType, const Object& object) const
{
    Value out;
    const bool ok =
        doGet(m_database, m_dictionary, key.name(), VarType::Text, out, saveType, object, m_lastStatus, key.number());
    value = std::move(out.s);
    return ok;
}

int NORVAKVARS::getInt(const std::wstring& key, int readDefault, int saveType, const Object& object) const
{
    int value = 0;
    return get(key, value, saveType, object) ? value : readDefault;
}

double NORVAKVARS::getDouble(const std::wstring& key, double readDefault, int saveType, const Object& object) const
{
    double value = 0;
    return get(key, value, saveType, object) ? value : readDefault;
}

std::wstring NORVAKVARS::getString(const std::wstring& key, const std::wstring& readDefault, int saveType,
                                   const Object& object) const
{
    std::wstring value;
    return get(key, value, saveType, object) ? value : readDefault;
}

bool NORVAKVARS::exists(const std::wstring& key, int saveType, const Object& object) const
{
    if (key.empty() || !validSaveType(saveType))
        return false;
    Backend& b = Backend::instance();
    std::lock_guard<std::recursive_mutex> lock(b.mutex);
    return locateKept(b, m_database, m_dictionary, key, kUnnumbered, saveType, object).entry != nullptr;
}

std::vector<std::wstring> NORVAKVARS::objectKeys(const Object& object) const
{
    std::vector<std::wstring> keys;
    if (object.key() == 0)
        return keys;
    Backend& b = Backend::instance();
    std::lock_guard<std::recursive_mutex> lock(b.mutex);
    DrawingScope& drawing = b.drawing(b.resolveDatabase(m_database, object), m_dictionary);
    const auto values = drawing.objects.find(object.key());
    if (values == drawing.objects.end())
        return keys;
    for (const auto& [key, entry] : values->second)
        keys.push_back(key);
    return keys;
}

int NORVAKVARS::removeObjectValue(const std::wstring& key, const Object& object)
{
    if (key.empty())
        return m_lastStatus = kVarBadKey;
    if (object.key() == 0)
        return m_lastStatus = kVarNoObject;
    Backend& b = Backend::instance();
    std::lock_guard<std::recursive_mutex> lock(b.mutex);
    const void* db = b.resolveDatabase(m_database, object);
    DrawingScope& drawing = b.drawing(db, m_dictionary);
    const auto values = drawing.objects.find(object.key());
    if (values == drawing.objects.end() || values->second.find(key) == values->second.end())
        return m_lastStatus = kVarUnknownKey;
    // Earlier answers may point at the value taken away.
    b.keysChanged();
    values->second.erase(key);
    // The object's record is written again without the key (an emptied record reads as none).
    return m_lastStatus = b.saveChange(db, m_dictionary, object.key()) ? kVarOk : kVarStorageFailed;
}

int NORVAKVARS::removeDrawingValue(const std::wstring& key)
{
    if (key.empty())
        return m_lastStatus = kVarBadKey;
    Backend& b = Backend::instance();
    std::lock_guard<std::recursive_mutex> lock(b.mutex);
    const void* db = b.resolveDatabase(m_database, Object());
    Scope& values = b.drawing(db, m_dictionary).values;
    if (values.find(key) == values.end())
        return m_lastStatus = kVarUnknownKey;
    // Earlier answers may point at the value taken away.
    b.keysChanged();
    values.erase(key);
    return m_lastStatus = b.saveChange(db, m_dictionary, 0) ? kVarOk : kVarStorageFailed;
}

int NORVAKVARS::save()
{
    Backend& b = Backend::instance();
    std::lock_guard<std::recursive_mutex> lock(b.mutex);
    b.config();
    b.dialog();
    bool ok = b.saveConfig();
    ok = b.saveDialog() && ok;
    ok = b.saveAllDrawings() && ok;
    return m_lastStatus = ok ? kVarOk : kVarStorageFailed;
}

void NORVAKVARS::AddCfgInitFunc(const InitFunc& init)
{
    if (!init)
        return;
    Backend& b = Backend::instance();
    std::lock_guard<std::recursive_mutex> lock(b.mutex);
    b.cfgInits.push_back(init);
    init(this);
}

void NORVAKVARS::AddDwgInitFunc(const InitFunc& init)
{
    if (!init)
        return;
    Backend& b = Backend::instance();
    std::lock_guard<std::recursive_mutex> lock(b.mutex);
    b.dwgInits.push_back(init);
    b.runInitsForLoadedDrawings(init);
}

void NORVAKVARS::AddMemInitFunc(const InitFunc& init)
{
    if (!init)
        return;
    Backend& b = Backend::instance();
    std::lock_guard<std::recursive_mutex> lock(b.mutex);
    b.memInits.push_back(init);
}

void NORVAKVARS::initMem()
{
    Backend& b = Backend::instance();
    std::lock_guard<std::recursive_mutex> lock(b.mutex);
    const auto inits = b.memInits;
    for (const auto& init : inits)
        init(this);
}

void NORVAKVARS::setDrawingStorage(DrawingSettingsStorage* storage)
{
    Backend& b = Backend::instance();
    std::lock_guard<std::recursive_mutex> lock(b.mutex);
    b.storage = storage;
}

void NORVAKVARS::forgetDrawing(const void* database)
{
    Backend& b = Backend::instance();
    std::lock_guard<std::recursive_mutex> lock(b.mutex);
    b.forget(database);
}

std::wstring NORVAKVARS::lastFileError()
{
    Backend& b = Backend::instance();
    std::lock_guard<std::recursive_mutex> lock(b.mutex);
    return b.lastFileError;
}

void NORVAKVARS::setRange(const std::wstring& key, double minimum, double maximum)
{
    Backend& b = Backend::instance();
    std::lock_guard<std::recursive_mutex> lock(b.mutex);
    declaredRanges()[key] = {minimum, maximum};
}

bool NORVAKVARS::getRange(const std::wstring& key, double& minimum, double& maximum)
{
    Backend& b = Backend::instance();
    std::lock_guard<std::recursive_mutex> lock(b.mutex);
    const auto found = declaredRanges().find(key);
    if (found != declaredRanges().end()) {
        minimum = found->second.first;
        maximum = found->second.second;
        return true;
    }
    std::size_t longest = 0;
    for (const auto& [prefix, range] : declaredPrefixRanges()) {
        if (prefix.size() <= longest || key.compare(0, prefix.size(), prefix) != 0) continue;
        longest = prefix.size();
        minimum = range.first;
        maximum = range.second;
    }
    return longest > 0;
}

void NORVAKVARS::setPrefixRange(const std::wstring& prefix, double minimum, double maximum)
{
    if (prefix.empty()) return;
    Backend& b = Backend::instance();
    std::lock_guard<std::recursive_mutex> lock(b.mutex);
    declaredPrefixRanges()[prefix] = {minimum, maximum};
}

void NORVAKVARS::resetSession()
{
    Backend& b = Backend::instance();
    std::lock_guard<std::recursive_mutex> lock(b.mutex);
    b.reset();
    declaredRanges().clear();
    declaredPrefixRanges().clear();
}

std::wstring NORVAKVARS::configFilePath() { return homeConfigFolder() + L"/norvak/settings.prd"; }
std::wstring NORVAKVARS::dialogFilePath() { return homeConfigFolder() + L"/norvak/dialogs.prd"; }

NORVAKVARS* GetNorvakVarsPtr()
{
    static NORVAKVARS store;
    return &store;
}
