// The one concrete DWG filer: a typed byte stream in memory. Every item carries a tag, so
// reading a value of the wrong kind, or past the end, is a status instead of garbage.
// The same class serves files, copies, undo records and paging; only its kind differs.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "AcDbDwgFiler.h"

class DwgMemoryFiler : public AcDbDwgFiler {
public:
    // Translates ids while reading (deep clone, wblock); null keeps them as they are.
    using IdTranslator = std::function<AcDbObjectId(const AcDbObjectId&)>;

    DwgMemoryFiler(AcDb::FilerType type, AcDbDatabase* database);

    AcDb::FilerType filerType() const override { return m_type; }
    Acad::ErrorStatus filerStatus() const override { return m_status; }
    void setFilerStatus(Acad::ErrorStatus status) override { m_status = status; }
    void resetFilerStatus() override { m_status = Acad::eOk; }
    AcDbDatabase* database() const override { return m_database; }
    void setDatabase(AcDbDatabase* database) { m_database = database; }
    // A file filer writes ids as handles and looks them up in this database when reading;
    // unknown handles get a placeholder slot there (drawing files reference objects not
    // read yet). Every other kind keeps ids as they are in memory.
    void setCreateMissingIds(bool create) { m_createMissingIds = create; }
    void setIdTranslator(IdTranslator translator) { m_translator = std::move(translator); }

    // What was written (or given with setBytes).
    const std::vector<std::uint8_t>& bytes() const
    {
        // Writing keeps spare room at the end of the buffer; it is cut off only when asked.
        if (m_bytes.size() != m_end) m_bytes.resize(m_end);
        return m_bytes;
    }
    // The same bytes without trimming the buffer (valid until the next write).
    const std::uint8_t* writtenData() const { return m_bytes.data(); }
    std::size_t writtenSize() const { return m_end; }
    void setBytes(std::vector<std::uint8_t> bytes)
    {
        m_bytes = std::move(bytes);
        m_end = m_bytes.size();
        m_view = nullptr;
        m_viewSize = 0;
        m_readPos = 0;
        m_status = Acad::eOk;
    }
    void setBytes(const void* data, std::size_t size);
    // Reads from the caller's buffer without copying it; it must outlive the reads.
    void setView(const void* data, std::size_t size);
    void rewind() { m_readPos = 0; m_status = Acad::eOk; }
    std::size_t readPosition() const { return m_readPos; }
    bool atEnd() const { return m_readPos >= readSize(); }
    // Bytes left to read: readers check stored counts against it before allocating.
    std::size_t remainingBytes() const { return m_readPos < readSize() ? readSize() - m_readPos : 0; }
    // Keeps the buffer's room, so filing one object after another allocates nothing.
    void clear() { m_end = 0; m_view = nullptr; m_viewSize = 0; m_readPos = 0; m_status = Acad::eOk; }

    // The handles of the ownership ids (hard and soft, nulls left out) in bytes a file filer
    // wrote, in order, found without the class that wrote them: every item carries its tag.
    // False when the bytes do not walk whole to their end; what was found before is kept.
    static bool ownedHandles(const std::uint8_t* data, std::size_t size, std::vector<std::uint64_t>& handles);

    Acad::ErrorStatus readHardOwnershipId(AcDbHardOwnershipId* id) override;
    Acad::ErrorStatus writeHardOwnershipId(const AcDbHardOwnershipId& id) override;
    Acad::ErrorStatus readSoftOwnershipId(AcDbSoftOwnershipId* id) override;
    Acad::ErrorStatus writeSoftOwnershipId(const AcDbSoftOwnershipId& id) override;
    Acad::ErrorStatus readHardPointerId(AcDbHardPointerId* id) override;
    Acad::ErrorStatus writeHardPointerId(const AcDbHardPointerId& id) override;
    Acad::ErrorStatus readSoftPointerId(AcDbSoftPointerId* id) override;
    Acad::ErrorStatus writeSoftPointerId(const AcDbSoftPointerId& id) override;

    Acad::ErrorStatus readInt8(Adesk::Int8* value) override;
    Acad::ErrorStatus writeInt8(Adesk::Int8 value) override;
    Acad::ErrorStatus readInt16(Adesk::Int16* value) override;
    Acad::ErrorStatus writeInt16(Adesk::Int16 value) override;
    Acad::ErrorStatus readInt32(Adesk::Int32* value) override;
    Acad::ErrorStatus writeInt32(Adesk::Int32 value) override;
    Acad::ErrorStatus readInt64(Adesk::Int64* value) override;
    Acad::ErrorStatus writeInt64(Adesk::Int64 value) override;
    Acad::ErrorStatus readUInt8(Adesk::UInt8* value) override;
    Acad::ErrorStatus writeUInt8(Adesk::UInt8 value) override;
    Acad::ErrorStatus readUInt16(Adesk::UInt16* value) override;
    Acad::ErrorStatus writeUInt16(Adesk::UInt16 value) override;
    Acad::ErrorStatus readUInt32(Adesk::UInt32* value) override;
    Acad::ErrorStatus writeUInt32(Adesk::UInt32 value) override;
    Acad::ErrorStatus readUInt64(Adesk::UInt64* value) override;
    Acad::ErrorStatus writeUInt64(Adesk::UInt64 value) override;
    Acad::ErrorStatus readBool(bool* value) override;
    Acad::ErrorStatus writeBool(bool value) override;
    Acad::ErrorStatus readDouble(double* value) override;
    Acad::ErrorStatus writeDouble(double value) override;
    using AcDbDwgFiler::readString;
    using AcDbDwgFiler::writeString;
    Acad::ErrorStatus readString(std::wstring& value) override;
    Acad::ErrorStatus writeString(const std::wstring& value) override;
    Acad::ErrorStatus readBytes(void* buffer, Adesk::UInt64 size) override;
    Acad::ErrorStatus writeBytes(const void* buffer, Adesk::UInt64 size) override;
    Acad::ErrorStatus readAddress(void** value) override;
    Acad::ErrorStatus writeAddress(const void* value) override;
    Acad::ErrorStatus readDbHandle(AcDbHandle* value) override;
    Acad::ErrorStatus writeDbHandle(const AcDbHandle& value) override;
    Acad::ErrorStatus readPoint2d(AcGePoint2d* value) override;
    Acad::ErrorStatus writePoint2d(const AcGePoint2d& value) override;
    Acad::ErrorStatus readPoint3d(AcGePoint3d* value) override;
    Acad::ErrorStatus writePoint3d(const AcGePoint3d& value) override;
    Acad::ErrorStatus readVector2d(AcGeVector2d* value) override;
    Acad::ErrorStatus writeVector2d(const AcGeVector2d& value) override;
    Acad::ErrorStatus readVector3d(AcGeVector3d* value) override;
    Acad::ErrorStatus writeVector3d(const AcGeVector3d& value) override;
    Acad::ErrorStatus readScale3d(AcGeScale3d* value) override;
    Acad::ErrorStatus writeScale3d(const AcGeScale3d& value) override;

private:
    enum class Tag : std::uint8_t;
    // The tag and size bytes of the value in one step: one room check, no per-byte appends.
    void put(Tag tag, const void* data, std::size_t size);
    // Makes room for at least size more bytes after m_end, growing in steps.
    void makeRoom(std::size_t size);
    // Bytes following a value just put (a string's or a byte block's contents).
    void putRaw(const void* data, std::size_t size);
    // Checks the next tag and that size bytes follow it; sets the status when not.
    bool takeTag(Tag tag, std::size_t size);
    void takeRaw(void* data, std::size_t size);
    bool takeDoubles(Tag tag, double* values, int count);
    void putDoubles(Tag tag, const double* values, int count);
    Acad::ErrorStatus readId(Tag tag, AcDbObjectId& id);
    Acad::ErrorStatus writeId(Tag tag, const AcDbObjectId& id);

    AcDb::FilerType m_type;
    AcDbDatabase* m_database;
    bool m_createMissingIds = false;
    IdTranslator m_translator;
    const std::uint8_t* readData() const { return m_view ? m_view : m_bytes.data(); }
    std::size_t readSize() const { return m_view ? m_viewSize : m_end; }

    // Written bytes are m_bytes[0, m_end); what lies beyond is room for the next writes.
    mutable std::vector<std::uint8_t> m_bytes;
    std::size_t m_end = 0;
    const std::uint8_t* m_view = nullptr;
    std::size_t m_viewSize = 0;
    std::size_t m_readPos = 0;
    Acad::ErrorStatus m_status = Acad::eOk;
};
