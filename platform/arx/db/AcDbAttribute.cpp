/*
 * Adds a tag and two flags to a text entity, leaving placement and style to AcDbText. Drawing,
 * listing and filing each go through the base class and then deal with the added fields. An
 * attribute is either built directly or filled from a definition by setAttributeFromBlock, which
 * copies everything in block coordinates first and applies the reference's transform last.
 */
#include "AcDbAttribute.h"

#include <cwchar>

#include "AcDbAttributeDefinition.h"
#include "AcDbDwgFiler.h"
#include "AcDbDxfFiler.h"
#include "AcGeMatrix3d.h"
#include "AcRxMembers.h"
#include "FilingVersion.h"
#include "HostLog.h"

ACRX_DXF_DEFINE_MEMBERS(AcDbAttribute, AcDbText, 25, 0, 0, ATTRIB, AcDb)

namespace {
constexpr Adesk::Int32 kAttributeFilingVersion = 1;
}

AcDbAttribute::AcDbAttribute() = default;

AcDbAttribute::AcDbAttribute(const AcGePoint3d& position, const wchar_t* text, const wchar_t* tag, AcDbObjectId style)
    : AcDbText(position, text, style)
{
    acdbNormalizeAttributeTag(tag, m_tag);
}

wchar_t* AcDbAttribute::tag() const
{
    assertReadEnabled();
    auto* copy = new wchar_t[m_tag.size() + 1];
    // The extra element carries the terminating null, so an empty tag still yields a valid
    // one-character buffer to be released with delete[].
    std::wmemcpy(copy, m_tag.c_str(), m_tag.size() + 1);
    return copy;
}

Acad::ErrorStatus AcDbAttribute::setTag(const wchar_t* tag)
{
    std::wstring normalized;
    // Normalizes into a local, so a refused tag leaves the stored one unchanged.
    if (!acdbNormalizeAttributeTag(tag, normalized)) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_tag = std::move(normalized);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbAttribute::setInvisible(bool invisible)
{
    assertWriteEnabled();
    m_invisible = invisible;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbAttribute::setAttributeFromBlock(const AcDbAttributeDefinition* definition,
                                                       const AcGeMatrix3d& blockTransform)
{
    if (!definition) return Acad::eInvalidInput;
    assertWriteEnabled();
    setPropertiesFrom(definition);
    // Values are copied as they stand in the block; the transform at the end carries them into the
    // reference's space. A definition at (1,2,0) in a block moved by (10,0,0) ends up at (11,2,0).
    // Any setter placed after the transform would overwrite its result with block coordinates.
    setPosition(definition->position());
    setHeight(definition->height());
    setTextString(definition->textStringConst());
    setRotation(definition->rotation());
    setNormal(definition->normal());
    setWidthFactor(definition->widthFactor());
    setOblique(definition->oblique());
    setTextStyle(definition->textStyle());
    m_tag = definition->tagConst();
    m_invisible = definition->isInvisible();
    // There is no setter for this flag; it changes only here and in dwgInFields.
    m_constant = definition->isConstant();
    // The only status passed on. If the transform fails, the copied values have already replaced
    // the old ones.
    return transformBy(blockTransform);
}

bool AcDbAttribute::subWorldDraw(AcGiWorldDraw* worldDraw)
{
    if (!m_invisible) AcDbText::subWorldDraw(worldDraw);
    // Reports the same result whether or not the text was drawn.
    return true;
}

void AcDbAttribute::subList() const
{
    AcDbText::subList();
    acutPrintf(L"    Tag: %ls\n", m_tag.c_str());
    if (m_invisible) acutPrintf(L"    Invisible\n");
}

Acad::ErrorStatus AcDbAttribute::dwgOutFields(AcDbDwgFiler* filer) const
{
    Acad::ErrorStatus es = AcDbText::dwgOutFields(filer);
    if (es != Acad::eOk) return es;
    // This class has its own version number, separate from the base class's data before it. The
    // reads in dwgInFields follow the same order.
    filer->writeInt32(kAttributeFilingVersion);
    filer->writeString(m_tag);
    filer->writeBool(m_invisible);
    filer->writeBool(m_constant);
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbAttribute::dwgInFields(AcDbDwgFiler* filer)
{
    Acad::ErrorStatus es = AcDbText::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    Adesk::Int32 version = 0;
    if ((es = readFilingVersion(filer, kAttributeFilingVersion, version)) != Acad::eOk) return es;
    std::wstring tag;
    bool invisible = false, constant = false;
    filer->readString(tag);
    filer->readBool(&invisible);
    filer->readBool(&constant);
    // Members are assigned only after all three reads succeed, so a failed read does not leave a
    // new tag with old flags.
    if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
    m_tag = std::move(tag);
    m_invisible = invisible;
    m_constant = constant;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbAttribute::dxfOutFields(AcDbDxfFiler* filer) const
{
    Acad::ErrorStatus es = AcDbText::dxfOutFields(filer);
    if (es != Acad::eOk) return es;
    filer->writeItem(AcDb::kDxfSubclass, L"AcDbAttribute");
    filer->writeItem(2, m_tag.c_str());
    // Bit 1 marks invisible and bit 2 constant, so an attribute with both writes 3.
    filer->writeInt16(70, static_cast<Adesk::Int16>((m_invisible ? 1 : 0) | (m_constant ? 2 : 0)));
    return filer->filerStatus();
}
