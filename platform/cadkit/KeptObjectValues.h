// The values an object keeps outside its own fields (per-object settings, extended data, the
// named id lists of a part's ports, extension dictionaries), as each module lists them for its
// own kinds of object, and what a copy made by COPY, MIRROR or PASTECLIP does with each. Every
// module keeps its own list as plain data; whoever checks copies gathers the lists of the modules
// it loads. None of these values has a hand, so a mirrored copy is treated as a copy.
#pragma once

enum class KeptStore {
    kSetting,       // a per-object value of the settings store (by the object's handle)
    kExtendedData,  // extended data under an application name
    kPortList,      // a named id list of a part's port
    kDictionary,    // an entry of the object's extension dictionary
};

enum class KeptRule {
    kCarries,        // the copy gets the source's value
    kOwnValue,       // the copy gets a value of its own (a new number ...)
    kDrops,          // the copy has none
    kFollowsCopies,  // ids of objects copied along name their copies; ids of objects not copied go
    kTranslates,     // ids of objects copied along name their copies; the others stay (what the
                     // object belongs to, not what belongs to it)
};

enum class KeptValueType { kText, kNumber, kIds };

struct KeptValueRow {
    // The class of object that keeps the value (its subclasses too) and, when not null, the
    // extended-data application an object of that class must carry to be this kind.
    const wchar_t* objectClass;
    const wchar_t* marker;
    KeptStore store;
    const wchar_t* name;
    KeptValueType type;
    KeptRule rule;
};
