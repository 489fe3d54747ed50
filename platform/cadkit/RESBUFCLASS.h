// RESBUFCLASS: an owned extended-data chain that is built item by item, searched by group code
// and read from or written to an entity (one application's data: the 1001 item first).
//
// Choices of this stand-in:
// - The class owns its chain: copies are deep, the destructor frees it.
// - Find answers the n-th item (0-based) of a group code, or null; the item stays owned.
// - readFrom replaces the chain with the object's data of one application (empty when it
//   has none) and answers whether there was any; attachTo writes the chain to an object open
//   for write (the application must be registered in the drawing, as setXData requires).
#pragma once

#include <string>

#include "AcDbObjectId.h"
#include "Acad.h"
#include "resbuf.h"

class AcDbObject;

class RESBUFCLASS {
public:
    RESBUFCLASS() = default;
    RESBUFCLASS(const RESBUFCLASS& other);
    RESBUFCLASS& operator=(const RESBUFCLASS& other);
    ~RESBUFCLASS();

    void Clear();
    bool isEmpty() const { return m_head == nullptr; }
    int count() const;
    const resbuf* chain() const { return m_head; }

    // Appends one item; text codes (1000-1005 and 0-9) take the text, 1070 a 16-bit and 1071
    // a 32-bit number, 1040-1042 a real.
    void AddString(int groupCode, const wchar_t* text);
    void AddInt(int groupCode, int value);
    void AddReal(int groupCode, double value);

    resbuf* Find(int groupCode, int occurrence = 0) const;
    // The text of the n-th item of the group code; empty when there is none.
    std::wstring FindString(int groupCode, int occurrence = 0) const;

    bool readFrom(const AcDbObject* object, const wchar_t* appName);
    bool readFrom(AcDbObjectId id, const wchar_t* appName);
    Acad::ErrorStatus attachTo(AcDbObject* object) const;
    // Opens the entity for write, attaches the chain and closes it again.
    Acad::ErrorStatus attachTo(AcDbObjectId id) const;

private:
    resbuf* append(int groupCode);

    resbuf* m_head = nullptr;
};
