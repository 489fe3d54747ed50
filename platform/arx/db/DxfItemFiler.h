// The one concrete DXF filer: a list of group-coded items in memory, of any filer kind.
// A DXF file writer or reader of the host sits on top of it.
#pragma once

#include <vector>

#include "AcDbDxfFiler.h"
#include "resbuf.h"

class DxfItemFiler : public AcDbDxfFiler {
public:
    DxfItemFiler(AcDb::FilerType type, AcDbDatabase* database);
    ~DxfItemFiler() override;
    DxfItemFiler(const DxfItemFiler&) = delete;
    DxfItemFiler& operator=(const DxfItemFiler&) = delete;

    AcDb::FilerType filerType() const override { return m_type; }
    Acad::ErrorStatus filerStatus() const override { return m_status; }
    void resetFilerStatus() override { m_status = Acad::eOk; m_errorText.clear(); }
    Acad::ErrorStatus setError(Acad::ErrorStatus status, const wchar_t* format, ...) override;
    Acad::ErrorStatus setError(const wchar_t* format, ...) override;
    const wchar_t* errorMessage() const override { return m_errorText.c_str(); }
    AcDbDatabase* database() const override { return m_database; }

    Acad::ErrorStatus readItem(resbuf* item) override;
    Acad::ErrorStatus pushBackItem() override;
    bool atEOF() override { return m_readPos >= m_items.size(); }
    bool atEndOfObject() override { return atEOF(); }
    bool atSubclassData(const wchar_t* subClassName) override;

    using AcDbDxfFiler::writeItem;
    using AcDbDxfFiler::writeInt32;
    using AcDbDxfFiler::writeInt16;
    using AcDbDxfFiler::writeDouble;
    using AcDbDxfFiler::writePoint3d;
    Acad::ErrorStatus writeItem(const resbuf& item) override;
    Acad::ErrorStatus writeItem(AcDb::DxfCode code, const wchar_t* text) override;
    Acad::ErrorStatus writeInt8(AcDb::DxfCode code, Adesk::Int8 value) override;
    Acad::ErrorStatus writeInt16(AcDb::DxfCode code, Adesk::Int16 value) override;
    Acad::ErrorStatus writeInt32(AcDb::DxfCode code, Adesk::Int32 value) override;
    Acad::ErrorStatus writeInt64(AcDb::DxfCode code, Adesk::Int64 value) override;
    Acad::ErrorStatus writeUInt16(AcDb::DxfCode code, Adesk::UInt16 value) override;
    Acad::ErrorStatus writeUInt32(AcDb::DxfCode code, Adesk::UInt32 value) override;
    Acad::ErrorStatus writeBool(AcDb::DxfCode code, bool value) override;
    Acad::ErrorStatus writeDouble(AcDb::DxfCode code, double value, int precision = 16) override;
    Acad::ErrorStatus writePoint2d(AcDb::DxfCode code, const AcGePoint2d& value, int precision = 16) override;
    Acad::ErrorStatus writePoint3d(AcDb::DxfCode code, const AcGePoint3d& value, int precision = 16) override;
    Acad::ErrorStatus writeVector3d(AcDb::DxfCode code, const AcGeVector3d& value, int precision = 16) override;
    Acad::ErrorStatus writeScale3d(AcDb::DxfCode code, const AcGeScale3d& value, int precision = 16) override;
    Acad::ErrorStatus writeObjectId(AcDb::DxfCode code, const AcDbObjectId& id) override;

    // The items written so far (owned by the filer), and reading from the start again.
    const std::vector<resbuf*>& items() const { return m_items; }
    // Takes a copy of an item chain as the items to read.
    void setItems(const resbuf* chain);
    void rewind() { m_readPos = 0; m_lastRead = -1; }
    // A copy of all items as a chain the caller frees with acutRelRb.
    resbuf* itemsAsChain() const;

private:
    Acad::ErrorStatus append(resbuf* item);

    AcDb::FilerType m_type;
    AcDbDatabase* m_database;
    std::vector<resbuf*> m_items;
    std::size_t m_readPos = 0;
    long m_lastRead = -1;
    Acad::ErrorStatus m_status = Acad::eOk;
    std::wstring m_errorText;
};
