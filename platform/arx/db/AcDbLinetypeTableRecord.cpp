/*
 * Stores a line type's description and dash list and files them as a version, the text, a count
 * and then that many lengths. Reading checks the count before using it and replaces the dash list
 * only when all lengths were read.
 */
#include "AcDbLinetypeTableRecord.h"

#include <cmath>

#include "AcDbDwgFiler.h"
#include "AcRxMembers.h"
#include "FilingVersion.h"

ACRX_DXF_DEFINE_MEMBERS(AcDbLinetypeTableRecord, AcDbSymbolTableRecord, 25, 0, 0, LTYPE, AcDb)

Acad::ErrorStatus AcDbLinetypeTableRecord::setComments(const wchar_t* text)
{
    assertWriteEnabled();
    m_comments = text ? text : L"";
    return Acad::eOk;
}

// An index outside the list gives 0.0, which is also the value of a dot, so compare with numDashes
// to tell them apart.
double AcDbLinetypeTableRecord::dashLengthAt(int index) const
{
    return index >= 0 && index < numDashes() ? m_dashes[index] : 0.0;
}

Acad::ErrorStatus AcDbLinetypeTableRecord::setDashes(const std::vector<double>& dashes)
{
    // All values are checked first, so one NaN or infinity leaves the old pattern in place.
    for (double d : dashes) {
        if (!std::isfinite(d)) return Acad::eInvalidInput;
    }
    assertWriteEnabled();
    m_dashes = dashes;
    return Acad::eOk;
}

double AcDbLinetypeTableRecord::patternLength() const
{
    double length = 0;
    // Gaps are stored negative, hence the absolute values: {0.5, -0.25, 0, -0.25} repeats every
    // 1.0.
    for (double d : m_dashes) length += std::fabs(d);
    return length;
}

Acad::ErrorStatus AcDbLinetypeTableRecord::dwgOutFields(AcDbDwgFiler* filer) const
{
    AcDbSymbolTableRecord::dwgOutFields(filer);
    filer->writeInt32(1);
    filer->writeString(m_comments);
    filer->writeInt32(static_cast<Adesk::Int32>(m_dashes.size()));
    for (double d : m_dashes) filer->writeDouble(d);
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbLinetypeTableRecord::dwgInFields(AcDbDwgFiler* filer)
{
    Acad::ErrorStatus es = AcDbSymbolTableRecord::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    Adesk::Int32 version = 0;
    if ((es = readFilingVersion(filer, 1, version)) != Acad::eOk) return es;
    Adesk::Int32 count = 0;
    filer->readString(m_comments);
    filer->readInt32(&count);
    // The count sizes the vector below, so a negative or oversized one has to be stopped here.
    if (filer->filerStatus() != Acad::eOk || count < 0 || count > 1024) return Acad::eFilerError;
    std::vector<double> dashes(count);
    for (double& d : dashes) filer->readDouble(&d);
    if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
    m_dashes = std::move(dashes);
    return Acad::eOk;
}
