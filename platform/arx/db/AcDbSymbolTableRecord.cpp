/*
 * Stores the name of a symbol table record and the size, width scale and font file of a text
 * style. Each setter checks its argument first, then calls assertWriteEnabled, then assigns, so a
 * refused value leaves the record as it was. Filing is layered: each class files its base's
 * fields, then its own version number, then its own fields, and reading must follow the same
 * order. Renames are reported through arxRecordRenamed, both from setName and when an undo reads
 * the name back.
 */
#include "AcDbSymbolTableRecord.h"

#include <cstring>
#include <cwchar>

#include "AcDbDwgFiler.h"
#include "AcRxMembers.h"
#include "FilingVersion.h"
#include "LookupIndexes.h"

ACRX_NO_CONS_DEFINE_MEMBERS(AcDbSymbolTableRecord, AcDbObject)
ACRX_DXF_DEFINE_MEMBERS(AcDbRegAppTableRecord, AcDbSymbolTableRecord, 25, 0, 0, APPID, AcDb)
ACRX_DXF_DEFINE_MEMBERS(AcDbTextStyleTableRecord, AcDbSymbolTableRecord, 25, 0, 0, STYLE, AcDb)

Acad::ErrorStatus AcDbSymbolTableRecord::getName(wchar_t*& name) const
{
    assertReadEnabled();
    // One extra element holds the terminator, which the copy includes: "abc" takes four.
    name = new wchar_t[m_name.size() + 1];
    std::wmemcpy(name, m_name.c_str(), m_name.size() + 1);
    return Acad::eOk;
}

// The whole name is checked before anything changes. "*U" passes because its star is at the front,
// while "A*B" fails at the second character. Clashes with other records are not looked for here.
Acad::ErrorStatus AcDbSymbolTableRecord::setName(const wchar_t* name)
{
    if (!name || !*name) return Acad::eInvalidInput;
    // "*" is allowed in front only (anonymous and space names).
    for (const wchar_t* p = name; *p; ++p) {
        if (std::wcschr(L"<>/\\\":;?|,=`", *p) || (*p == L'*' && p != name)) return Acad::eInvalidInput;
    }
    assertWriteEnabled();
    m_name = name;
    // Called after the assignment, so the record already carries its new name.
    arxRecordRenamed(this);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbSymbolTableRecord::dwgOutFields(AcDbDwgFiler* filer) const
{
    AcDbObject::dwgOutFields(filer);
    filer->writeInt32(1);
    filer->writeString(m_name);
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbSymbolTableRecord::dwgInFields(AcDbDwgFiler* filer)
{
    Acad::ErrorStatus es = AcDbObject::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    Adesk::Int32 version = 0;
    if ((es = readFilingVersion(filer, 1, version)) != Acad::eOk) return es;
    filer->readString(m_name);
    // An undo may give the record back an earlier name.
    if (filer->filerType() == AcDb::kUndoFiler) arxRecordRenamed(this);
    return filer->filerStatus();
}

// Zero is accepted and is also the value a new style starts with.
Acad::ErrorStatus AcDbTextStyleTableRecord::setTextSize(double size)
{
    if (size < 0) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_textSize = size;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbTextStyleTableRecord::setFileName(const wchar_t* name)
{
    if (!name) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_fileName = name;
    return Acad::eOk;
}

// Unlike the text size, zero is refused here.
Acad::ErrorStatus AcDbTextStyleTableRecord::setXScale(double scale)
{
    if (scale <= 0) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_xScale = scale;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbTextStyleTableRecord::dwgOutFields(AcDbDwgFiler* filer) const
{
    AcDbSymbolTableRecord::dwgOutFields(filer);
    // This version belongs to the text style fields alone; the base has already written its own.
    filer->writeInt32(1);
    filer->writeDouble(m_textSize);
    filer->writeDouble(m_xScale);
    filer->writeString(m_fileName);
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbTextStyleTableRecord::dwgInFields(AcDbDwgFiler* filer)
{
    Acad::ErrorStatus es = AcDbSymbolTableRecord::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    Adesk::Int32 version = 0;
    if ((es = readFilingVersion(filer, 1, version)) != Acad::eOk) return es;
    filer->readDouble(&m_textSize);
    filer->readDouble(&m_xScale);
    filer->readString(m_fileName);
    return filer->filerStatus();
}
