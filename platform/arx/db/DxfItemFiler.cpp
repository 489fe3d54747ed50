/*
 * Keeps DXF groups as a list of result buffers in memory, filled by the typed writers and read
 * back in order. Each writer makes one node and hands it to append, after which the filer owns it
 * until setItems or the destructor releases it. Readers get a node's fields while its strings stay
 * with the filer, and can step back by one item. Whole chains are copied on the way in and out, so
 * caller and filer never share nodes.
 */
#include "DxfItemFiler.h"

#include <cstdarg>
#include <cwchar>

#include "AcGePoint2d.h"
#include "AcGePoint3d.h"
#include "AcGeScale3d.h"
#include "AcGeVector3d.h"
#include "sformat.h"

DxfItemFiler::DxfItemFiler(AcDb::FilerType type, AcDbDatabase* database)
    : m_type(type), m_database(database)
{
}

DxfItemFiler::~DxfItemFiler()
{
    // acutRelRb releases everything linked to a node, so the stored nodes must stay unlinked or
    // some would be released twice. Strings handed out by readItem end here.
    for (resbuf* rb : m_items) acutRelRb(rb);
}

Acad::ErrorStatus DxfItemFiler::setError(Acad::ErrorStatus status, const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    m_errorText = basekit::vformat(format, args);
    va_end(args);
    // Replaces any earlier status, unlike the overload below.
    m_status = status;
    return status;
}

Acad::ErrorStatus DxfItemFiler::setError(const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    m_errorText = basekit::vformat(format, args);
    va_end(args);
    // Keeps the first error's status and falls back to eInvalidDxfCode only when there was none;
    // the text is replaced either way.
    if (m_status == Acad::eOk) m_status = Acad::eInvalidDxfCode;
    return m_status;
}

// Takes over the node and stores it even after an error; the returned status tells of that earlier
// error, not of this item.
Acad::ErrorStatus DxfItemFiler::append(resbuf* item)
{
    m_items.push_back(item);
    return m_status;
}

Acad::ErrorStatus DxfItemFiler::readItem(resbuf* item)
{
    if (!item) return Acad::eInvalidInput;
    // Running out of items leaves m_status alone, and m_lastRead too, so a push back after the end
    // still returns to the last item.
    if (m_readPos >= m_items.size()) {
        item->restype = static_cast<short>(AcDb::kDxfInvalid);
        item->rbnext = nullptr;
        return Acad::eEndOfFile;
    }
    m_lastRead = static_cast<long>(m_readPos);
    const resbuf* source = m_items[m_readPos++];
    item->restype = source->restype;
    item->resval = source->resval;  // strings stay owned by the filer
    item->rbnext = nullptr;
    return Acad::eOk;
}

Acad::ErrorStatus DxfItemFiler::pushBackItem()
{
    // Only one step back is possible: after item 4 is read the position is 5, the first call sets
    // it to 4, and a second one fails until something is read again.
    if (m_lastRead < 0) return Acad::eInvalidInput;
    m_readPos = static_cast<std::size_t>(m_lastRead);
    m_lastRead = -1;
    return Acad::eOk;
}

// More than a test: on a match the subclass marker is consumed and reading goes on with its data.
// Otherwise nothing moves, so another name can be tried.
bool DxfItemFiler::atSubclassData(const wchar_t* subClassName)
{
    if (m_readPos >= m_items.size() || !subClassName) return false;
    const resbuf* next = m_items[m_readPos];
    if (next->restype != AcDb::kDxfSubclass || !next->resval.rstring ||
        std::wcscmp(next->resval.rstring, subClassName) != 0) {
        return false;
    }
    m_lastRead = static_cast<long>(m_readPos);
    ++m_readPos;
    return true;
}

Acad::ErrorStatus DxfItemFiler::writeItem(const resbuf& item)
{
    // The link is cut in a copy because acutCopyRb would copy the rest of the chain as well.
    resbuf copy = item;
    copy.rbnext = nullptr;
    return append(acutCopyRb(&copy));
}

Acad::ErrorStatus DxfItemFiler::writeItem(AcDb::DxfCode code, const wchar_t* text)
{
    resbuf* rb = acutNewRb(code);
    // Null is stored as an empty text, so a text group still carries a string.
    acutRbSetString(rb, text ? text : L"");
    return append(rb);
}

// There is no 8-bit field: the value is widened and shares rint with the 16-bit ones.
Acad::ErrorStatus DxfItemFiler::writeInt8(AcDb::DxfCode code, Adesk::Int8 value) { return writeInt16(code, value); }

Acad::ErrorStatus DxfItemFiler::writeInt16(AcDb::DxfCode code, Adesk::Int16 value)
{
    resbuf* rb = acutNewRb(code);
    rb->resval.rint = value;
    return append(rb);
}

Acad::ErrorStatus DxfItemFiler::writeInt32(AcDb::DxfCode code, Adesk::Int32 value)
{
    resbuf* rb = acutNewRb(code);
    rb->resval.rlong = value;
    return append(rb);
}

Acad::ErrorStatus DxfItemFiler::writeInt64(AcDb::DxfCode code, Adesk::Int64 value)
{
    resbuf* rb = acutNewRb(code);
    rb->resval.mnInt64 = value;
    return append(rb);
}

// The bits are kept but the sign changes: 40000 is stored as -25536, and a reader has to cast it
// back. The 32-bit form below does the same.
Acad::ErrorStatus DxfItemFiler::writeUInt16(AcDb::DxfCode code, Adesk::UInt16 value) { return writeInt16(code, static_cast<Adesk::Int16>(value)); }
Acad::ErrorStatus DxfItemFiler::writeUInt32(AcDb::DxfCode code, Adesk::UInt32 value) { return writeInt32(code, static_cast<Adesk::Int32>(value)); }
Acad::ErrorStatus DxfItemFiler::writeBool(AcDb::DxfCode code, bool value) { return writeInt16(code, value ? 1 : 0); }

// The unnamed last argument has no effect; the value is kept as a full double.
Acad::ErrorStatus DxfItemFiler::writeDouble(AcDb::DxfCode code, double value, int)
{
    resbuf* rb = acutNewRb(code);
    rb->resval.rreal = value;
    return append(rb);
}

Acad::ErrorStatus DxfItemFiler::writePoint2d(AcDb::DxfCode code, const AcGePoint2d& value, int)
{
    resbuf* rb = acutNewRb(code);
    rb->resval.rpoint[0] = value.x;
    rb->resval.rpoint[1] = value.y;
    // The field holds three numbers, so the unused one is set to a defined value.
    rb->resval.rpoint[2] = 0.0;
    return append(rb);
}

Acad::ErrorStatus DxfItemFiler::writePoint3d(AcDb::DxfCode code, const AcGePoint3d& value, int)
{
    resbuf* rb = acutNewRb(code);
    rb->resval.rpoint[0] = value.x;
    rb->resval.rpoint[1] = value.y;
    rb->resval.rpoint[2] = value.z;
    return append(rb);
}

Acad::ErrorStatus DxfItemFiler::writeVector3d(AcDb::DxfCode code, const AcGeVector3d& value, int)
{
    return writePoint3d(code, AcGePoint3d(value.x, value.y, value.z));
}

Acad::ErrorStatus DxfItemFiler::writeScale3d(AcDb::DxfCode code, const AcGeScale3d& value, int)
{
    return writePoint3d(code, AcGePoint3d(value.sx, value.sy, value.sz));
}

Acad::ErrorStatus DxfItemFiler::writeObjectId(AcDb::DxfCode code, const AcDbObjectId& id)
{
    resbuf* rb = acutNewRb(code);
    // The in-memory id and not the handle, so the item has a meaning only while the drawing is
    // loaded.
    rb->resval.rlname[0] = id.asOldId();
    rb->resval.rlname[1] = 0;
    return append(rb);
}

void DxfItemFiler::setItems(const resbuf* chain)
{
    // The old nodes go first, so chain must not point into this filer's own items.
    for (resbuf* rb : m_items) acutRelRb(rb);
    m_items.clear();
    for (const resbuf* rb = chain; rb; rb = rb->rbnext) writeItem(*rb);
    rewind();
}

resbuf* DxfItemFiler::itemsAsChain() const
{
    // An empty filer gives null; otherwise the caller owns the copies and releases the chain from
    // its head.
    resbuf* head = nullptr;
    resbuf** tail = &head;
    for (const resbuf* rb : m_items) {
        *tail = acutCopyRb(rb);
        // tail is the link to fill next, which lets the first node and the later ones be attached
        // in the same way.
        tail = &(*tail)->rbnext;
    }
    return head;
}
