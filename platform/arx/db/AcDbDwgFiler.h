// The typed binary filer objects write their fields to and read them from: used for
// drawing files, copies, undo records and paging, told apart by filerType().
#pragma once

#include <string>

#include "AcDb.h"
#include "AcDbHandle.h"
#include "AcDbObjectId.h"
#include "Acad.h"
#include "Adesk.h"

// Forward declarations are enough here, since these types appear only as pointers and references;
// code that passes actual values includes their headers.
class AcDbDatabase;
class AcDbAuditInfo;
class AcGePoint2d;
class AcGePoint3d;
class AcGeVector2d;
class AcGeVector3d;
class AcGeScale3d;

// An abstract stream of fields: concrete filers supply the storage. The calls carry no field names
// or tags, so an object must read its fields in the same order and with the same types as it wrote
// them.
class AcDbDwgFiler {
public:
    virtual ~AcDbDwgFiler() = default;

    virtual AcDb::FilerType filerType() const = 0;
    // Objects may run several reads and check once afterwards, as AcDbDictionary does after a key
    // and its id, instead of testing the result of each call.
    virtual Acad::ErrorStatus filerStatus() const = 0;
    virtual void setFilerStatus(Acad::ErrorStatus status) = 0;
    virtual void resetFilerStatus() = 0;
    // The database ids are resolved in (for reading) or taken from (for writing).
    virtual AcDbDatabase* database() const = 0;
    // A filer that does not override this reports 31.
    virtual int dwgVersion() const { return 31; }

    // References are filed by kind: ownership or pointer, hard or soft. The kind read must match
    // the kind written, like any other field type.
    virtual Acad::ErrorStatus readHardOwnershipId(AcDbHardOwnershipId* id) = 0;
    virtual Acad::ErrorStatus writeHardOwnershipId(const AcDbHardOwnershipId& id) = 0;
    virtual Acad::ErrorStatus readSoftOwnershipId(AcDbSoftOwnershipId* id) = 0;
    virtual Acad::ErrorStatus writeSoftOwnershipId(const AcDbSoftOwnershipId& id) = 0;
    virtual Acad::ErrorStatus readHardPointerId(AcDbHardPointerId* id) = 0;
    virtual Acad::ErrorStatus writeHardPointerId(const AcDbHardPointerId& id) = 0;
    virtual Acad::ErrorStatus readSoftPointerId(AcDbSoftPointerId* id) = 0;
    virtual Acad::ErrorStatus writeSoftPointerId(const AcDbSoftPointerId& id) = 0;

    // Integers have a call for each width and sign, so the filed type is chosen by the method
    // called and not by the variable's type.
    virtual Acad::ErrorStatus readInt8(Adesk::Int8* value) = 0;
    virtual Acad::ErrorStatus writeInt8(Adesk::Int8 value) = 0;
    virtual Acad::ErrorStatus readInt16(Adesk::Int16* value) = 0;
    virtual Acad::ErrorStatus writeInt16(Adesk::Int16 value) = 0;
    virtual Acad::ErrorStatus readInt32(Adesk::Int32* value) = 0;
    virtual Acad::ErrorStatus writeInt32(Adesk::Int32 value) = 0;
    virtual Acad::ErrorStatus readInt64(Adesk::Int64* value) = 0;
    virtual Acad::ErrorStatus writeInt64(Adesk::Int64 value) = 0;
    virtual Acad::ErrorStatus readUInt8(Adesk::UInt8* value) = 0;
    virtual Acad::ErrorStatus writeUInt8(Adesk::UInt8 value) = 0;
    virtual Acad::ErrorStatus readUInt16(Adesk::UInt16* value) = 0;
    virtual Acad::ErrorStatus writeUInt16(Adesk::UInt16 value) = 0;
    virtual Acad::ErrorStatus readUInt32(Adesk::UInt32* value) = 0;
    virtual Acad::ErrorStatus writeUInt32(Adesk::UInt32 value) = 0;
    virtual Acad::ErrorStatus readUInt64(Adesk::UInt64* value) = 0;
    virtual Acad::ErrorStatus writeUInt64(Adesk::UInt64 value) = 0;
    virtual Acad::ErrorStatus readBool(bool* value) = 0;
    virtual Acad::ErrorStatus writeBool(bool value) = 0;
    // Forwards to readBool, so a filer that implements the bool pair gets the Boolean pair with
    // it.
    virtual Acad::ErrorStatus readBoolean(Adesk::Boolean* value) { return readBool(value); }
    virtual Acad::ErrorStatus writeBoolean(Adesk::Boolean value) { return writeBool(value); }
    virtual Acad::ErrorStatus readDouble(double* value) = 0;
    virtual Acad::ErrorStatus writeDouble(double value) = 0;
    // A derived class that declares its own readString or writeString hides the C-string forms for
    // calls made through its own type, unless it adds a using declaration. Calls through
    // AcDbDwgFiler still find both.
    virtual Acad::ErrorStatus readString(std::wstring& value) = 0;
    virtual Acad::ErrorStatus writeString(const std::wstring& value) = 0;
    // The C-string form: *value is allocated with new[] and owned by the caller.
    Acad::ErrorStatus readString(wchar_t** value);
    // A null pointer is written as an empty string, so a reader cannot tell the two apart.
    Acad::ErrorStatus writeString(const wchar_t* value) { return writeString(std::wstring(value ? value : L"")); }
    // The reader passes the size and gets none back, so it must know the length beforehand, for
    // example from a count filed earlier.
    virtual Acad::ErrorStatus readBytes(void* buffer, Adesk::UInt64 size) = 0;
    virtual Acad::ErrorStatus writeBytes(const void* buffer, Adesk::UInt64 size) = 0;
    // A raw address has meaning only inside the process that wrote it, so it does not suit data
    // that is read back in a later run.
    virtual Acad::ErrorStatus readAddress(void** value) = 0;
    virtual Acad::ErrorStatus writeAddress(const void* value) = 0;
    virtual Acad::ErrorStatus readDbHandle(AcDbHandle* value) = 0;
    virtual Acad::ErrorStatus writeDbHandle(const AcDbHandle& value) = 0;
    // Points, vectors and scales have calls of their own, so a filer can treat them differently
    // even where the coordinates look alike.
    virtual Acad::ErrorStatus readPoint2d(AcGePoint2d* value) = 0;
    virtual Acad::ErrorStatus writePoint2d(const AcGePoint2d& value) = 0;
    virtual Acad::ErrorStatus readPoint3d(AcGePoint3d* value) = 0;
    virtual Acad::ErrorStatus writePoint3d(const AcGePoint3d& value) = 0;
    virtual Acad::ErrorStatus readVector2d(AcGeVector2d* value) = 0;
    virtual Acad::ErrorStatus writeVector2d(const AcGeVector2d& value) = 0;
    virtual Acad::ErrorStatus readVector3d(AcGeVector3d* value) = 0;
    virtual Acad::ErrorStatus writeVector3d(const AcGeVector3d& value) = 0;
    virtual Acad::ErrorStatus readScale3d(AcGeScale3d* value) = 0;
    virtual Acad::ErrorStatus writeScale3d(const AcGeScale3d& value) = 0;
};
