// DrawingSettingsStorage: where the settings store keeps the values of a drawing (save types
// 0, 5 and the per-object values of save type 4). The host registers one implementation that
// puts the text into the drawing (its named object dictionary) so that it is saved with it.
//
// A drawing is an opaque key (the database pointer); a null key means the current drawing
// and is resolved through currentDatabase(). Each drawing may hold several dictionaries
// (the store's own "NORVAKVARS" and "NVK_PRODUCT_DICT"); each is one node-tree text.
//
// A storage may keep each object's values in a record of its own (keepsObjectRecords), so that
// setting one object's value writes that object's record and not the values of every other
// object of the drawing. A storage that does not gets the per-object values inside the
// dictionary's text.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class DrawingSettingsStorage {
public:
    virtual ~DrawingSettingsStorage() = default;

    // The drawing the user works in (the working database).
    virtual const void* currentDatabase() = 0;
    // The drawing an object id belongs to; null when unknown (the current drawing is taken).
    virtual const void* databaseOfObject(std::uint64_t objectId) { return nullptr; }
    // The stored text of a dictionary; false when the drawing holds none.
    virtual bool load(const void* database, const std::wstring& dictionary, std::wstring& text) = 0;
    // Stores the text; false when the drawing cannot take it.
    virtual bool save(const void* database, const std::wstring& dictionary, const std::wstring& text) = 0;

    // True when the storage keeps object records (the two calls below).
    virtual bool keepsObjectRecords() const { return false; }
    // Every object record of a dictionary: (object key, text); false when the drawing holds none.
    virtual bool loadObjectRecords(const void* /*database*/, const std::wstring& /*dictionary*/,
                                   std::vector<std::pair<std::uint64_t, std::wstring>>& /*records*/)
    {
        return false;
    }
    // Stores the text of one object's record; false when the drawing cannot take it.
    virtual bool saveObjectRecord(const void* /*database*/, const std::wstring& /*dictionary*/,
                                  std::uint64_t /*object*/, const std::wstring& /*text*/)
    {
        return false;
    }
};
