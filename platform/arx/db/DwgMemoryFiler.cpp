/*
 * Files typed values into one growing byte buffer and reads them back in the order they were
 * written. Writers go through put, which stores a one-byte tag and the raw value in the machine's
 * own byte order; readers go through takeTag, which checks the tag and the bytes left before a
 * value is copied out. The first failed check stays in m_status, and later reads then consume
 * nothing until the status is set back to eOk. Reads come from the filer's own buffer or from a
 * caller's view, while writes go to the own buffer. The filer kind decides whether an id is filed
 * as a handle or as its in-memory value.
 */
#include "DwgMemoryFiler.h"

#include <algorithm>
#include <cstring>

#include "AcDbDatabase.h"
#include "AcGePoint2d.h"
#include "AcGePoint3d.h"
#include "AcGeScale3d.h"
#include "AcGeVector2d.h"
#include "AcGeVector3d.h"
#include "HandleRange.h"
#include "HostLog.h"

// These numbers are part of the stored bytes (Int8 is 1, String 11, SoftPointerId 23), so a new
// tag belongs at the end: one put in the middle would make bytes already written read as other
// kinds. It also needs its length in ownedHandles. Zero is no tag, so a zeroed byte is refused.
enum class DwgMemoryFiler::Tag : std::uint8_t {
    Int8 = 1, Int16, Int32, Int64, UInt8, UInt16, UInt32, UInt64, Bool, Double, String,
    Point2d, Point3d, Vector2d, Vector3d, Scale3d, Bytes, Address, Handle,
    HardOwnershipId, SoftOwnershipId, HardPointerId, SoftPointerId,
};

Acad::ErrorStatus AcDbDwgFiler::readString(wchar_t** value)
{
    // After this check the caller gets an array even when reading fails, and has to release it
    // with delete[].
    if (!value) return Acad::eInvalidInput;
    std::wstring text;
    Acad::ErrorStatus es = readString(text);
    *value = new wchar_t[text.size() + 1];
    // The extra character is the closing null that c_str() guarantees.
    std::memcpy(*value, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    return es;
}

// The database may be null: readId then leaves the references of a file filer null without an
// error.
DwgMemoryFiler::DwgMemoryFiler(AcDb::FilerType type, AcDbDatabase* database)
    : m_type(type), m_database(database)
{
}

// Copies the bytes in. The view has to be dropped as well, because readData and readSize prefer it
// over the own buffer.
void DwgMemoryFiler::setBytes(const void* data, std::size_t size)
{
    const auto* p = static_cast<const std::uint8_t*>(data);
    m_bytes.assign(p, p + size);
    m_end = size;
    m_view = nullptr;
    m_viewSize = 0;
    m_readPos = 0;
    m_status = Acad::eOk;
}

void DwgMemoryFiler::setView(const void* data, std::size_t size)
{
    // Null data leaves m_view null, which makes reads fall back to the own buffer; with m_end at 0
    // that buffer counts as empty, so the first read fails instead of finding old bytes.
    m_bytes.clear();
    m_end = 0;
    m_view = static_cast<const std::uint8_t*>(data);
    m_viewSize = data ? size : 0;
    m_readPos = 0;
    m_status = Acad::eOk;
}

// The vector's size is the room and m_end the part in use. With nothing written, a 9-byte item
// makes 256 bytes of room; with 1000 bytes written it makes 2000, or 1500 if that is the capacity
// already reserved.
void DwgMemoryFiler::makeRoom(std::size_t size)
{
    // At least doubles what is written so far, so the zeroed room costs a constant per byte.
    const std::size_t step = std::max<std::size_t>(size, std::max<std::size_t>(256, m_end));
    std::size_t wanted = m_end + step;
    // Room the caller reserved is used up before growing past it: doubling beyond it would
    // move every byte written so far to a fresh, larger buffer (a save reserves room for its
    // largest record, a block listing every object).
    if (m_end + size <= m_bytes.capacity()) wanted = std::min(wanted, m_bytes.capacity());
    // Both choices of wanted hold at least m_end + size, so this never shrinks the buffer. It may
    // move it, so pointers into it have to be taken afterwards.
    m_bytes.resize(wanted);
}

// Does not look at m_status: a write after an error still appends, and the public writers report
// the old error. The extra byte in the room check is the tag.
inline void DwgMemoryFiler::put(Tag tag, const void* data, std::size_t size)
{
    if (m_bytes.size() - m_end < size + 1) makeRoom(size + 1);
    std::uint8_t* out = m_bytes.data() + m_end;
    out[0] = static_cast<std::uint8_t>(tag);
    if (size) std::memcpy(out + 1, data, size);
    m_end += size + 1;
}

// Adds no tag of its own, so it may only follow a put that stored the length; otherwise neither
// the readers nor ownedHandles could find the next item.
void DwgMemoryFiler::putRaw(const void* data, std::size_t size)
{
    if (size == 0) return;
    if (m_bytes.size() - m_end < size) makeRoom(size);
    std::memcpy(m_bytes.data() + m_end, data, size);
    m_end += size;
}

bool DwgMemoryFiler::takeTag(Tag tag, std::size_t size)
{
    // An earlier failure blocks this read too, so a class can read all its fields and check the
    // status once at the end.
    if (m_status != Acad::eOk) return false;
    const std::size_t available = readSize();
    // The position is compared first, so the subtraction cannot wrap. A Double needs 9 bytes left,
    // tag included. On failure the position stays on the tag.
    if (m_readPos >= available || available - m_readPos < 1 + size || readData()[m_readPos] != static_cast<std::uint8_t>(tag)) {
        m_status = Acad::eFilerError;
        return false;
    }
    ++m_readPos;
    return true;
}

// Checks nothing: the caller must already have made sure, through takeTag or its own length check,
// that size bytes are left.
void DwgMemoryFiler::takeRaw(void* data, std::size_t size)
{
    std::memcpy(data, readData() + m_readPos, size);
    m_readPos += size;
}

// One tag covers the whole group, so a 3D point takes 25 bytes: the tag and three doubles.
void DwgMemoryFiler::putDoubles(Tag tag, const double* values, int count)
{
    put(tag, values, sizeof(double) * count);
}

bool DwgMemoryFiler::takeDoubles(Tag tag, double* values, int count)
{
    if (!takeTag(tag, sizeof(double) * count)) {
        // The point, vector and scale readers ignore the result and build their value from this
        // array, so it must be filled on failure too.
        for (int i = 0; i < count; ++i) values[i] = 0.0;
        return false;
    }
    takeRaw(values, sizeof(double) * count);
    return true;
}

// Defines a reader and a writer for one fixed-size type. A failed read stores zero; a null pointer
// skips the value but still moves past it.
#define NVK_SCALAR_FILING(NAME, TYPE, TAG)                                       \
    Acad::ErrorStatus DwgMemoryFiler::read##NAME(TYPE* value)                    \
    {                                                                            \
        TYPE v{};                                                                \
        if (takeTag(Tag::TAG, sizeof(TYPE))) {                                   \
            /* A copy of known size: one load, not a generic copy. */            \
            std::memcpy(&v, readData() + m_readPos, sizeof(TYPE));               \
            m_readPos += sizeof(TYPE);                                           \
        }                                                                        \
        if (value) *value = v;                                                   \
        return m_status;                                                         \
    }                                                                            \
    Acad::ErrorStatus DwgMemoryFiler::write##NAME(TYPE value)                    \
    {                                                                            \
        put(Tag::TAG, &value, sizeof(TYPE));                                     \
        return m_status;                                                         \
    }

// Nothing is converted between kinds: a value written as Int16 fails to read as Int32, and as
// UInt16 too, although the size is the same.
NVK_SCALAR_FILING(Int8, Adesk::Int8, Int8)
NVK_SCALAR_FILING(Int16, Adesk::Int16, Int16)
NVK_SCALAR_FILING(Int32, Adesk::Int32, Int32)
NVK_SCALAR_FILING(Int64, Adesk::Int64, Int64)
NVK_SCALAR_FILING(UInt8, Adesk::UInt8, UInt8)
NVK_SCALAR_FILING(UInt16, Adesk::UInt16, UInt16)
NVK_SCALAR_FILING(UInt32, Adesk::UInt32, UInt32)
NVK_SCALAR_FILING(UInt64, Adesk::UInt64, UInt64)
NVK_SCALAR_FILING(Double, double, Double)
#undef NVK_SCALAR_FILING

Acad::ErrorStatus DwgMemoryFiler::readBool(bool* value)
{
    // Read as a byte and compared with zero, since copying any value other than 0 or 1 straight
    // into a bool would be undefined.
    std::uint8_t v = 0;
    if (takeTag(Tag::Bool, 1)) takeRaw(&v, 1);
    if (value) *value = v != 0;
    return m_status;
}

Acad::ErrorStatus DwgMemoryFiler::writeBool(bool value)
{
    std::uint8_t v = value ? 1 : 0;
    put(Tag::Bool, &v, 1);
    return m_status;
}

Acad::ErrorStatus DwgMemoryFiler::readString(std::wstring& value)
{
    value.clear();
    std::uint32_t length = 0;
    // This covers only the 4-byte length; the text itself is checked below. The length counts
    // UTF-8 bytes, so "abc" takes 1 + 4 + 3 = 8 bytes in all.
    if (!takeTag(Tag::String, sizeof(length))) return m_status;
    takeRaw(&length, sizeof(length));
    if (readSize() - m_readPos < length) {
        m_status = Acad::eFilerError;
        return m_status;
    }
    const auto* bytes = readData() + m_readPos;
    m_readPos += length;
    // Most stored texts are plain ASCII, whose characters are their bytes: those are widened
    // in place; any other text goes through the full decoding.
    std::uint32_t ascii = 0;
    while (ascii < length && bytes[ascii] < 0x80) ++ascii;
    // One byte of 0x80 or more sends the whole text to the decoder: "é" is stored as two bytes but
    // must become one character.
    if (ascii == length) {
        // Widened into the string's own room: assigning the byte range would build and free a
        // temporary string for every text longer than the few characters kept inline.
        value.resize(length);
        std::copy(bytes, bytes + length, value.begin());
        return m_status;
    }
    value = fromUtf8(std::string(reinterpret_cast<const char*>(bytes), length));
    return m_status;
}

Acad::ErrorStatus DwgMemoryFiler::writeString(const std::wstring& value)
{
    std::string utf8 = toUtf8(value);
    // Taken after the conversion, because the reader steps over bytes and not characters.
    auto length = static_cast<std::uint32_t>(utf8.size());
    put(Tag::String, &length, sizeof(length));
    putRaw(utf8.data(), utf8.size());
    return m_status;
}

Acad::ErrorStatus DwgMemoryFiler::readBytes(void* buffer, Adesk::UInt64 size)
{
    std::uint64_t length = 0;
    if (!takeTag(Tag::Bytes, sizeof(length))) return m_status;
    takeRaw(&length, sizeof(length));
    // The caller must ask for exactly the size that was written; a block of 16 bytes read as 8 is
    // an error. The buffer is then left untouched, not zeroed as the number readers do.
    if (length != size || readSize() - m_readPos < length) {
        m_status = Acad::eFilerError;
        return m_status;
    }
    if (buffer && size) std::memcpy(buffer, readData() + m_readPos, size);
    m_readPos += length;
    return m_status;
}

Acad::ErrorStatus DwgMemoryFiler::writeBytes(const void* buffer, Adesk::UInt64 size)
{
    // A null buffer is filed as an empty block whatever size says, and reads back only when size 0
    // is asked for.
    std::uint64_t length = buffer ? size : 0;
    put(Tag::Bytes, &length, sizeof(length));
    if (length) putRaw(buffer, length);
    return m_status;
}

Acad::ErrorStatus DwgMemoryFiler::readAddress(void** value)
{
    std::uint64_t raw = 0;
    // An address only means something inside this process: a file never carries one.
    if (m_type == AcDb::kFileFiler) m_status = Acad::eFilerError;
    // With the error set above, takeTag refuses at once, so a file filer hands out null and does
    // not move.
    if (takeTag(Tag::Address, sizeof(raw))) takeRaw(&raw, sizeof(raw));
    if (value) *value = m_status == Acad::eOk ? reinterpret_cast<void*>(raw) : nullptr;
    return m_status;
}

Acad::ErrorStatus DwgMemoryFiler::writeAddress(const void* value)
{
    // Widened to 64 bits so the item has the 8 bytes ownedHandles steps over, whatever the pointer
    // size.
    auto raw = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(value));
    put(Tag::Address, &raw, sizeof(raw));
    return m_status;
}

Acad::ErrorStatus DwgMemoryFiler::readDbHandle(AcDbHandle* value)
{
    // A handle filed this way stays a plain number: it is not looked up, not translated and not
    // reported by ownedHandles.
    std::uint64_t raw = 0;
    if (takeTag(Tag::Handle, sizeof(raw))) takeRaw(&raw, sizeof(raw));
    if (value) *value = AcDbHandle(raw);
    return m_status;
}

Acad::ErrorStatus DwgMemoryFiler::writeDbHandle(const AcDbHandle& value)
{
    std::uint64_t raw = value.value();
    put(Tag::Handle, &raw, sizeof(raw));
    return m_status;
}

// Starts from the null id, so a wrong tag, a stored zero and a damaged handle all leave id null;
// only the first and last of these set an error.
Acad::ErrorStatus DwgMemoryFiler::readId(Tag tag, AcDbObjectId& id)
{
    id = AcDbObjectId::kNull;
    std::uint64_t raw = 0;
    if (!takeTag(tag, sizeof(raw))) return m_status;
    takeRaw(&raw, sizeof(raw));
    if (raw != 0 && m_type != AcDb::kFileFiler) {
        // In-memory records (copies, undo, clones) keep the id itself, so an id of another
        // drawing stays that drawing's id until a translation maps it.
        id.setFromOldId(static_cast<Adesk::IntPtr>(raw));
    } else if (raw != 0 && !arxIsValidHandle(raw)) {
        // Damaged bytes: a reference no saved drawing can hold.
        if (m_status == Acad::eOk) m_status = Acad::eDwgCorrupt;
    } else if (raw != 0 && m_database) {
        // The result of the lookup is not checked, so a handle that is not found is no read error.
        m_database->getAcDbObjectId(id, m_createMissingIds, AcDbHandle(raw));
    }
    // Runs last, on the id already resolved; null ids never reach the translator.
    if (m_translator && !id.isNull()) id = m_translator(id);
    return m_status;
}

Acad::ErrorStatus DwgMemoryFiler::writeId(Tag tag, const AcDbObjectId& id)
{
    std::uint64_t raw = 0;
    // An erased object is not saved, so a saved owner must not list it: an object made and then
    // undone, aborted or erased would come back as an id without an object on reopen.
    const bool ownership = tag == Tag::HardOwnershipId || tag == Tag::SoftOwnershipId;
    // Only ownership is dropped: a pointer to an erased object is still filed with its handle.
    const bool notSaved = m_type == AcDb::kFileFiler && ownership && id.isErased();
    if (!id.isNull() && !notSaved) {
        raw = m_type == AcDb::kFileFiler ? id.handle().value() : static_cast<std::uint64_t>(id.asOldId());
    }
    // A null or dropped id is still written, as zero, so the record keeps its number of items and
    // the reader stays in step.
    put(tag, &raw, sizeof(raw));
    return m_status;
}

// The tag comes from the method's name, so a hard id cannot be read as a soft one, nor an owner as
// a pointer. A failed read stores a null id.
#define NVK_ID_FILING(NAME, TYPE)                                                \
    Acad::ErrorStatus DwgMemoryFiler::read##NAME(TYPE* id)                       \
    {                                                                            \
        AcDbObjectId value;                                                      \
        readId(Tag::NAME, value);                                                \
        if (id) *id = TYPE(value);                                               \
        return m_status;                                                         \
    }                                                                            \
    Acad::ErrorStatus DwgMemoryFiler::write##NAME(const TYPE& id) { return writeId(Tag::NAME, id); }

NVK_ID_FILING(HardOwnershipId, AcDbHardOwnershipId)
NVK_ID_FILING(SoftOwnershipId, AcDbSoftOwnershipId)
NVK_ID_FILING(HardPointerId, AcDbHardPointerId)
NVK_ID_FILING(SoftPointerId, AcDbSoftPointerId)
#undef NVK_ID_FILING

Acad::ErrorStatus DwgMemoryFiler::readPoint2d(AcGePoint2d* value)
{
    // Needs no start value, since takeDoubles fills it on success and on failure.
    double v[2];
    takeDoubles(Tag::Point2d, v, 2);
    if (value) *value = AcGePoint2d(v[0], v[1]);
    return m_status;
}
Acad::ErrorStatus DwgMemoryFiler::writePoint2d(const AcGePoint2d& value)
{
    double v[2] = {value.x, value.y};
    putDoubles(Tag::Point2d, v, 2);
    return m_status;
}
Acad::ErrorStatus DwgMemoryFiler::readPoint3d(AcGePoint3d* value)
{
    double v[3];
    takeDoubles(Tag::Point3d, v, 3);
    if (value) *value = AcGePoint3d(v[0], v[1], v[2]);
    return m_status;
}
Acad::ErrorStatus DwgMemoryFiler::writePoint3d(const AcGePoint3d& value)
{
    double v[3] = {value.x, value.y, value.z};
    putDoubles(Tag::Point3d, v, 3);
    return m_status;
}
Acad::ErrorStatus DwgMemoryFiler::readVector2d(AcGeVector2d* value)
{
    // Laid out like a 2D point but under its own tag, so neither reads as the other.
    double v[2];
    takeDoubles(Tag::Vector2d, v, 2);
    if (value) *value = AcGeVector2d(v[0], v[1]);
    return m_status;
}
Acad::ErrorStatus DwgMemoryFiler::writeVector2d(const AcGeVector2d& value)
{
    double v[2] = {value.x, value.y};
    putDoubles(Tag::Vector2d, v, 2);
    return m_status;
}
Acad::ErrorStatus DwgMemoryFiler::readVector3d(AcGeVector3d* value)
{
    double v[3];
    takeDoubles(Tag::Vector3d, v, 3);
    if (value) *value = AcGeVector3d(v[0], v[1], v[2]);
    return m_status;
}
Acad::ErrorStatus DwgMemoryFiler::writeVector3d(const AcGeVector3d& value)
{
    double v[3] = {value.x, value.y, value.z};
    putDoubles(Tag::Vector3d, v, 3);
    return m_status;
}
Acad::ErrorStatus DwgMemoryFiler::readScale3d(AcGeScale3d* value)
{
    // A failed read gives the scale 0, 0, 0 and not 1, 1, 1, so the status has to be checked
    // before the scale is used.
    double v[3];
    takeDoubles(Tag::Scale3d, v, 3);
    if (value) *value = AcGeScale3d(v[0], v[1], v[2]);
    return m_status;
}
Acad::ErrorStatus DwgMemoryFiler::writeScale3d(const AcGeScale3d& value)
{
    double v[3] = {value.sx, value.sy, value.sz};
    putDoubles(Tag::Scale3d, v, 3);
    return m_status;
}

// Walks from tag to tag, adding each item's length to the position. An Int32 followed by the
// string "abc" moves it from 0 to 5 to 13. The lengths must match what the writers store, and
// handles are appended to whatever the vector already holds.
bool DwgMemoryFiler::ownedHandles(const std::uint8_t* data, std::size_t size, std::vector<std::uint64_t>& handles)
{
    std::size_t at = 0;
    // The position never passes size, so the subtraction cannot wrap as adding a large stored
    // length to it could.
    auto fits = [&](std::size_t bytes) { return size - at >= bytes; };
    while (at < size) {
        const auto tag = static_cast<Tag>(data[at++]);
        std::size_t length = 0;
        switch (tag) {
        case Tag::Int8: case Tag::UInt8: case Tag::Bool: length = 1; break;
        case Tag::Int16: case Tag::UInt16: length = 2; break;
        case Tag::Int32: case Tag::UInt32: length = 4; break;
        // Pointer ids are stepped over like plain values, because they refer to an object without
        // owning it.
        case Tag::Int64: case Tag::UInt64: case Tag::Double: case Tag::Address: case Tag::Handle:
        case Tag::HardPointerId: case Tag::SoftPointerId: length = 8; break;
        case Tag::Point2d: case Tag::Vector2d: length = 16; break;
        case Tag::Point3d: case Tag::Vector3d: case Tag::Scale3d: length = 24; break;
        case Tag::HardOwnershipId: case Tag::SoftOwnershipId: {
            // Checked here because the value is read before the common check after the switch.
            if (!fits(8)) return false;
            std::uint64_t raw = 0;
            std::memcpy(&raw, data + at, 8);
            if (raw != 0) handles.push_back(raw);
            length = 8;
            break;
        }
        case Tag::String: {
            std::uint32_t text = 0;
            if (!fits(4)) return false;
            std::memcpy(&text, data + at, 4);
            // Past the length field, so that the common check below covers just the text.
            at += 4;
            length = text;
            break;
        }
        case Tag::Bytes: {
            std::uint64_t block = 0;
            if (!fits(8)) return false;
            std::memcpy(&block, data + at, 8);
            at += 8;
            // Compared while still 64 bits wide: where size_t is narrower, the cast could turn a
            // huge length into a small one that fits.
            if (block > size) return false;
            length = static_cast<std::size_t>(block);
            break;
        }
        // An unknown tag has no known length, so there is no way to find the item after it.
        default: return false;  // not a tag this filer writes
        }
        if (!fits(length)) return false;
        at += length;
    }
    // Reached only when the last item ends exactly at size; empty input counts as whole too.
    return true;
}
