// NORVAKVARS: the settings store. Named values of type int, double or text, each declared
// with a default and a save type that decides where the value lives.
//
// Save types (numbers fixed by the callers):
//   0  drawing: kept per drawing, saved with it (through DrawingSettingsStorage)
//   1  configuration: per user, file $XDG_CONFIG_HOME/norvak/settings.prd
//   2  the key in the scope it was declared with (the ordinary read and write); for a key
//      that was never declared, the first scope holding a value: the drawing, the
//      configuration, the dialog memory
//   3  dialog memory: per user, file $XDG_CONFIG_HOME/norvak/dialogs.prd
//   4  per object: bound to an object (by its handle), kept with the object's drawing
//   5  drawing, like 0 (remembered as the declared save type)
// Rules:
// - A declared key answers its default until it is set.
// - Writing with 0, 1, 3, 4 or 5 creates the key in that scope when it is missing (so keys
//   that are never declared work with 0 and 2); writing with 2 needs an existing key and
//   answers kVarUnknownKey otherwise, changing nothing.
// - Reading a key that does not exist returns false and gives the read default:
//   kVarUnsetInt (2147483647), kVarUnsetDouble (DBL_MAX), the empty text, or the default
//   the caller gives (getInt/getDouble/getString).
// - int and double convert into each other (a double read as int is cut towards zero); a
//   text is never read as a number nor a number set into a text key (kVarTypeMismatch).
// - The object of the calls (NvkVarObject: an object id of the drawing database, or its
//   64-bit value): with save type 4 the object the value is bound to; otherwise the null id
//   means the current drawing (or the drawing this store was opened on) and any other id
//   the drawing of that object. Per-object values are keyed by the object's handle, so they
//   stay with the object when the drawing is saved and opened again.
// - Configuration values are written to their file on every set and on save(); drawing values
//   are handed to the storage on every set and on save(). Dialog-memory values are written
//   when they change: at once outside a command, else when the outermost command ends (or
//   fails or is cancelled), at save(), resetSession() and the end of the process, so a pass
//   storing a value on every step does not rewrite the file each time. Every write goes to a
//   temporary file that is synced and renamed over the old one. A file
//   that cannot be read leaves the defaults in force, the message (file, line, fault) is in
//   lastFileError() and the log, and the damaged file is moved aside to "<file>.corrupt"
//   before it is next written.
// - Without a registered DrawingSettingsStorage drawing values live in memory only.
#pragma once

#include <cfloat>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class DrawingSettingsStorage;

// The object (or drawing) a settings call is about. Built from an object id of the drawing
// database (anything with isNull(), database() and handle().value()) or from a raw 64-bit
// key; 0 and the null id mean "no object".
class NvkVarObject {
public:
    NvkVarObject() = default;
    NvkVarObject(std::uint64_t key, const void* database = nullptr) : m_key(key), m_database(database) {}
    template <class Id, class = decltype(std::declval<const Id&>().handle().value()),
              class = decltype(std::declval<const Id&>().database())>
    NvkVarObject(const Id& id)
        : m_key(id.isNull() ? 0 : id.handle().value()),
          m_database(id.isNull() ? nullptr : static_cast<const void*>(id.database()))
    {
    }

    std::uint64_t key() const { return m_key; }
    // The object's drawing when the id knows it; null otherwise.
    const void* database() const { return m_database; }

private:
    std::uint64_t m_key = 0;
    const void* m_database = nullptr;
};

enum VarSaveType : int {
    VST_DRAWING = 0,
    VST_CONFIG = 1,
    VST_DECLARED = 2,
    VST_DIALOG = 3,
    VST_OBJECT = 4,
    VST_DRAWING_5 = 5,
};

enum NvkVarStatus : int {
    kVarOk = 0,            // set/save done; make: the key was declared now
    kVarExists = 1,        // make: the key was declared before (its value is kept)
    kVarUnknownKey = 2,    // read or write with save type 2 of a key that does not exist
    kVarTypeMismatch = 3,  // text against number
    kVarBadSaveType = 4,   // a save type outside 0..5
    kVarNoObject = 5,      // save type 4 with the null object id
    kVarStorageFailed = 6, // the file or the drawing could not take the value
    kVarBadKey = 7,        // empty key
};

constexpr int kVarUnsetInt = 2147483647;
constexpr double kVarUnsetDouble = DBL_MAX;

// A key a caller reads or writes again and again (a pass uses the same few keys on every step),
// made once where it is used (a static): the store finds where its value lies by the key's
// number, without building, hashing or comparing the key's text. Keys of the same name share
// a number.
class NvkVarKey {
public:
    explicit NvkVarKey(std::wstring name);
    const std::wstring& name() const { return m_name; }
    std::size_t number() const { return m_number; }

private:
    std::wstring m_name;
    std::size_t m_number;
};

class NORVAKVARS {
public:
    using InitFunc = std::function<void(NORVAKVARS*)>;

    // A store on one drawing (a side database) or, with null, on the current drawing; the
    // dictionary name selects a separate set of drawing values ("NVK_PRODUCT_DICT").
    explicit NORVAKVARS(const void* database = nullptr, const wchar_t* dictionaryName = nullptr);

    using Object = NvkVarObject;

    int make(const std::wstring& key, int defaultValue, int saveType = VST_DECLARED, const Object& object = {});
    int make(const std::wstring& key, double defaultValue, int saveType = VST_DECLARED, const Object& object = {});
    int make(const std::wstring& key, const std::wstring& defaultValue, int saveType = VST_DECLARED,
             const Object& object = {});

    int set(const std::wstring& key, int value, int saveType = VST_DECLARED, const Object& object = {});
    int set(const std::wstring& key, double value, int saveType = VST_DECLARED, const Object& object = {});
    int set(const std::wstring& key, const std::wstring& value, int saveType = VST_DECLARED, const Object& object = {});

    // Declares the key with the value as default when it is missing, then sets it.
    int make_set(const std::wstring& key, int value, int saveType = VST_DECLARED, const Object& object = {});
    int make_set(const std::wstring& key, double value, int saveType = VST_DECLARED, const Object& object = {});
    int make_set(const std::wstring& key, const std::wstring& value, int saveType = VST_DECLARED,
                 const Object& object = {});

    // True when the key exists (declared or set) in the scope asked for; value gets the value
    // or the read default.
    bool get(const std::wstring& key, int& value, int saveType = VST_DECLARED, const Object& object = {}) const;
    bool get(const std::wstring& key, double& value, int saveType = VST_DECLARED, const Object& object = {}) const;
    bool get(const std::wstring& key, std::wstring& value, int saveType = VST_DECLARED,
             const Object& object = {}) const;

    // The same for a key made once (see NvkVarKey).
    int set(const NvkVarKey& key, int value, int saveType = VST_DECLARED, const Object& object = {});
    int set(const NvkVarKey& key, double value, int saveType = VST_DECLARED, const Object& object = {});
    int set(const NvkVarKey& key, const std::wstring& value, int saveType = VST_DECLARED, const Object& object = {});
    bool get(const NvkVarKey& key, int& value, int saveType = VST_DECLARED, const Object& object = {}) const;
    bool get(const NvkVarKey& key, double& value, int saveType = VST_DECLARED, const Object& object = {}) const;
    bool get(const NvkVarKey& key, std::wstring& value, int saveType = VST_DECLARED, const Object& object = {}) const;

    int getInt(const std::wstring& key, int readDefault = kVarUnsetInt, int saveType = VST_DECLARED,
               const Object& object = {}) const;
    double getDouble(const std::wstring& key, double readDefault = kVarUnsetDouble, int saveType = VST_DECLARED,
                     const Object& object = {}) const;
    std::wstring getString(const std::wstring& key, const std::wstring& readDefault = std::wstring(),
                           int saveType = VST_DECLARED, const Object& object = {}) const;

    bool exists(const std::wstring& key, int saveType = VST_DECLARED, const Object& object = {}) const;
    // The keys the object has values of in this store's dictionary (save type 4), in key order.
    std::vector<std::wstring> objectKeys(const Object& object) const;
    // Takes the object's value of the key away, in memory and in the drawing: kVarOk, or
    // kVarUnknownKey when the object had none.
    int removeObjectValue(const std::wstring& key, const Object& object);
    // Takes the drawing's own value of the key away (save types 0, 2 and 5), in memory and in
    // the drawing, as if it had never been declared: kVarOk, or kVarUnknownKey when the drawing
    // had none. Configuration and memory values are not touched.
    int removeDrawingValue(const std::wstring& key);
    // The status of the last call of this store (for a get that returned false: why).
    int lastStatus() const { return m_lastStatus; }

    // Writes the configuration and dialog-memory files and hands every drawing's values to
    // the storage. kVarOk or kVarStorageFailed.
    int save();

    // Declaration callbacks of a module. Drawing callbacks run for every drawing on its
    // first use (and at once for the drawings already in use); configuration callbacks run
    // at once; memory callbacks are only kept, and run whenever initMem is called, so a
    // module that needs its dialog-memory keys at once declares them itself as well.
    void AddCfgInitFunc(const InitFunc& init);
    void AddDwgInitFunc(const InitFunc& init);
    void AddMemInitFunc(const InitFunc& init);
    void initMem();

    // The range a prompt accepts for a number key, both ends included: the host's settings
    // command refuses a value outside it and keeps the stored one. Declared with the key by its
    // module; dropped with the session. getRange answers false for a key without a range.
    static void setRange(const std::wstring& key, double minimum, double maximum);
    static bool getRange(const std::wstring& key, double& minimum, double& maximum);
    // The range of a family of keys a module builds on its way ("SYSPN_<parts set>_<table>"),
    // declared at load so that a key stored by an earlier session is bounded before the module
    // names it again: getRange answers it for a key beginning with the prefix that has no range
    // of its own (the longest such prefix).
    static void setPrefixRange(const std::wstring& prefix, double minimum, double maximum);

    // Host side: the drawing storage (null: in memory only), a closed drawing's values are dropped
    // (by itself when a database is destroyed), and the message of the last file not read.
    static void setDrawingStorage(DrawingSettingsStorage* storage);
    static void forgetDrawing(const void* database);
    static std::wstring lastFileError();
    // Drops every value, declaration and callback, as at process start (tests and the host's
    // NEW session); the files are read again on next use.
    static void resetSession();

    static std::wstring configFilePath();
    static std::wstring dialogFilePath();

private:
    const void* m_database;
    std::wstring m_dictionary;
    mutable int m_lastStatus = kVarOk;
};

// The process-wide store on the current drawing.
NORVAKVARS* GetNorvakVarsPtr();
