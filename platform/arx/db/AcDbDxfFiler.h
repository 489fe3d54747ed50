// The DXF filer objects write group-coded items to and read them from. Custom objects
// check the kind: DXF files are refused, bag and copy filers serve entity queries.
#pragma once

#include <string>

#include "AcDb.h"
#include "AcDbObjectId.h"
#include "Acad.h"
#include "Adesk.h"

struct resbuf;
class AcDbDatabase;
class AcGePoint2d;
class AcGePoint3d;
class AcGeVector3d;
class AcGeScale3d;

class AcDbDxfFiler {
public:
    virtual ~AcDbDxfFiler() = default;

    virtual AcDb::FilerType filerType() const = 0;
    virtual Acad::ErrorStatus filerStatus() const = 0;
    virtual void resetFilerStatus() = 0;
    // Records an error status and its text; the caller usually returns the status as well.
    virtual Acad::ErrorStatus setError(Acad::ErrorStatus status, const wchar_t* format, ...) = 0;
    virtual Acad::ErrorStatus setError(const wchar_t* format, ...) = 0;
    virtual const wchar_t* errorMessage() const = 0;
    virtual int dwgVersion() const { return 31; }
    virtual AcDbDatabase* database() const = 0;

    // Reading: the next item into *item (its value stays owned by the filer until the next
    // read); pushBackItem makes the last item read the next one again.
    virtual Acad::ErrorStatus readItem(resbuf* item) = 0;
    virtual Acad::ErrorStatus readResBuf(resbuf* item) { return readItem(item); }
    virtual Acad::ErrorStatus pushBackItem() = 0;
    virtual bool atEOF() = 0;
    virtual bool atEndOfObject() = 0;
    // True when the next item is the subclass marker (100) of the given class; it is consumed.
    virtual bool atSubclassData(const wchar_t* subClassName) = 0;

    virtual Acad::ErrorStatus writeItem(const resbuf& item) = 0;
    virtual Acad::ErrorStatus writeResBuf(const resbuf& item) { return writeItem(item); }
    virtual Acad::ErrorStatus writeItem(AcDb::DxfCode code, const wchar_t* text) = 0;
    virtual Acad::ErrorStatus writeItem(int code, const wchar_t* text) { return writeItem(static_cast<AcDb::DxfCode>(code), text); }
    virtual Acad::ErrorStatus writeString(AcDb::DxfCode code, const wchar_t* text) { return writeItem(code, text); }
    virtual Acad::ErrorStatus writeInt8(AcDb::DxfCode code, Adesk::Int8 value) = 0;
    virtual Acad::ErrorStatus writeInt16(AcDb::DxfCode code, Adesk::Int16 value) = 0;
    virtual Acad::ErrorStatus writeInt32(AcDb::DxfCode code, Adesk::Int32 value) = 0;
    virtual Acad::ErrorStatus writeInt64(AcDb::DxfCode code, Adesk::Int64 value) = 0;
    virtual Acad::ErrorStatus writeUInt16(AcDb::DxfCode code, Adesk::UInt16 value) = 0;
    virtual Acad::ErrorStatus writeUInt32(AcDb::DxfCode code, Adesk::UInt32 value) = 0;
    virtual Acad::ErrorStatus writeBool(AcDb::DxfCode code, bool value) = 0;
    virtual Acad::ErrorStatus writeDouble(AcDb::DxfCode code, double value, int precision = 16) = 0;
    virtual Acad::ErrorStatus writePoint2d(AcDb::DxfCode code, const AcGePoint2d& value, int precision = 16) = 0;
    virtual Acad::ErrorStatus writePoint3d(AcDb::DxfCode code, const AcGePoint3d& value, int precision = 16) = 0;
    virtual Acad::ErrorStatus writeVector3d(AcDb::DxfCode code, const AcGeVector3d& value, int precision = 16) = 0;
    virtual Acad::ErrorStatus writeScale3d(AcDb::DxfCode code, const AcGeScale3d& value, int precision = 16) = 0;
    virtual Acad::ErrorStatus writeObjectId(AcDb::DxfCode code, const AcDbObjectId& id) = 0;
    Acad::ErrorStatus writeInt32(int code, Adesk::Int32 value) { return writeInt32(static_cast<AcDb::DxfCode>(code), value); }
    Acad::ErrorStatus writeInt16(int code, Adesk::Int16 value) { return writeInt16(static_cast<AcDb::DxfCode>(code), value); }
    Acad::ErrorStatus writeDouble(int code, double value, int precision = 16) { return writeDouble(static_cast<AcDb::DxfCode>(code), value, precision); }
    Acad::ErrorStatus writePoint3d(int code, const AcGePoint3d& value, int precision = 16) { return writePoint3d(static_cast<AcDb::DxfCode>(code), value, precision); }
};
