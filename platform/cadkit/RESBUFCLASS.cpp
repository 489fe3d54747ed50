/*
 * Manages a singly linked resbuf chain through its head pointer, which is null for an empty chain.
 * The Add methods build it through append, the Find methods walk it, and readFrom and attachTo
 * exchange it with an object's extended data. The id overloads open and close the object around
 * the pointer overloads.
 */
#include "RESBUFCLASS.h"

#include "AcDbObject.h"

RESBUFCLASS::RESBUFCLASS(const RESBUFCLASS& other) : m_head(acutCopyRb(other.m_head)) {}

RESBUFCLASS& RESBUFCLASS::operator=(const RESBUFCLASS& other)
{
    if (this == &other) return *this;
    // The copy is made before Clear, and the new head is set only after the old chain is gone.
    resbuf* copy = acutCopyRb(other.m_head);
    Clear();
    m_head = copy;
    return *this;
}

RESBUFCLASS::~RESBUFCLASS()
{
    Clear();
}

void RESBUFCLASS::Clear()
{
    if (m_head) acutRelRb(m_head);
    m_head = nullptr;
}

int RESBUFCLASS::count() const
{
    int n = 0;
    for (const resbuf* item = m_head; item; item = item->rbnext) ++n;
    return n;
}

resbuf* RESBUFCLASS::append(int groupCode)
{
    resbuf* item = acutNewRb(groupCode);
    if (!m_head) {
        m_head = item;
        return item;
    }
    resbuf* last = m_head;
    while (last->rbnext) last = last->rbnext;
    last->rbnext = item;
    return item;
}

void RESBUFCLASS::AddString(int groupCode, const wchar_t* text)
{
    acutRbSetString(append(groupCode), text ? text : L"");
}

void RESBUFCLASS::AddInt(int groupCode, int value)
{
    resbuf* item = append(groupCode);
    // The group code decides which member of the resval union is written, so a reader must choose
    // by the same code.
    if (resbufValueKind(groupCode) == ResbufValueKind::kInt16)
        item->resval.rint = static_cast<short>(value);
    else
        item->resval.rlong = value;
}

void RESBUFCLASS::AddReal(int groupCode, double value)
{
    append(groupCode)->resval.rreal = value;
}

resbuf* RESBUFCLASS::Find(int groupCode, int occurrence) const
{
    for (resbuf* item = m_head; item; item = item->rbnext) {
        if (item->restype != groupCode) continue;
        // Counts down on matches only: with codes 1000, 1070, 1000 and occurrence 1, the first
        // match lowers it to 0 and the third item is returned.
        if (occurrence-- == 0) return item;
    }
    return nullptr;
}

std::wstring RESBUFCLASS::FindString(int groupCode, int occurrence) const
{
    const resbuf* item = Find(groupCode, occurrence);
    // The kind is checked first because rstring is a valid pointer only in text items.
    if (!item || resbufValueKind(groupCode) != ResbufValueKind::kString || !item->resval.rstring) return {};
    return item->resval.rstring;
}

bool RESBUFCLASS::readFrom(const AcDbObject* object, const wchar_t* appName)
{
    Clear();
    if (!object || !appName) return false;
    // The chain returned by xData now belongs to this object and is freed by Clear.
    m_head = object->xData(appName);
    return m_head != nullptr;
}

bool RESBUFCLASS::readFrom(AcDbObjectId id, const wchar_t* appName)
{
    AcDbObject* object = nullptr;
    if (acdbOpenObject(object, id, AcDb::kForRead) != Acad::eOk) {
        // Cleared here too, so a failed open leaves no data from an earlier read.
        Clear();
        return false;
    }
    const bool found = readFrom(object, appName);
    object->close();
    return found;
}

Acad::ErrorStatus RESBUFCLASS::attachTo(AcDbObject* object) const
{
    if (!object || !m_head) return Acad::eInvalidInput;
    return object->setXData(m_head);
}

Acad::ErrorStatus RESBUFCLASS::attachTo(AcDbObjectId id) const
{
    AcDbObject* object = nullptr;
    Acad::ErrorStatus status = acdbOpenObject(object, id, AcDb::kForWrite);
    if (status != Acad::eOk) return status;
    status = attachTo(object);
    object->close();
    return status;
}
