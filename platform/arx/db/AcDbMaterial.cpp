/*
 * Stores a material's name, description and diffuse colour and files them in that order behind a
 * version number. The setters differ on null text: a name is required, so null or empty is
 * refused, while a null description clears it.
 */
#include "AcDbMaterial.h"

#include "AcDbDwgFiler.h"
#include "AcRxMembers.h"
#include "FilingVersion.h"

ACRX_DXF_DEFINE_MEMBERS(AcDbMaterial, AcDbObject, 25, 0, 0, MATERIAL, AcDb)

Acad::ErrorStatus AcDbMaterial::setName(const wchar_t* name)
{
    if (!name || !*name) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_name = name;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbMaterial::setDiffuseColor(const AcCmEntityColor& color)
{
    assertWriteEnabled();
    m_diffuse = color;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbMaterial::setDescription(const wchar_t* text)
{
    assertWriteEnabled();
    m_description = text ? text : L"";
    return Acad::eOk;
}

Acad::ErrorStatus AcDbMaterial::dwgOutFields(AcDbDwgFiler* filer) const
{
    AcDbObject::dwgOutFields(filer);
    filer->writeInt32(1);
    filer->writeString(m_name);
    filer->writeString(m_description);
    // The colour is filed as the single 32-bit value that color() returns, and dwgInFields hands
    // it back through setColor. The two calls must stay a matching pair.
    filer->writeUInt32(m_diffuse.color());
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbMaterial::dwgInFields(AcDbDwgFiler* filer)
{
    Acad::ErrorStatus es = AcDbObject::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    Adesk::Int32 version = 0;
    if ((es = readFilingVersion(filer, 1, version)) != Acad::eOk) return es;
    Adesk::UInt32 raw = 0;
    filer->readString(m_name);
    filer->readString(m_description);
    filer->readUInt32(&raw);
    m_diffuse.setColor(raw);
    return filer->filerStatus();
}
