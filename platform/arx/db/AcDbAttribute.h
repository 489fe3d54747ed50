// The value of an attribute on a block reference, which owns it: a text with a tag and the
// invisible and constant flags.
#pragma once

#include "AcDbText.h"

class AcDbAttributeDefinition;
class AcGeMatrix3d;

class AcDbAttribute : public AcDbText {
public:
    ACRX_DECLARE_MEMBERS(AcDbAttribute);

    AcDbAttribute();
    AcDbAttribute(const AcGePoint3d& position, const wchar_t* text, const wchar_t* tag,
                  AcDbObjectId style = AcDbObjectId::kNull);

    // tag() gives a new[] copy the caller frees; tagConst() does not copy.
    wchar_t* tag() const;
    const wchar_t* tagConst() const { assertReadEnabled(); return m_tag.c_str(); }
    // Tags are stored in capitals and may not be empty or hold spaces (eInvalidInput).
    Acad::ErrorStatus setTag(const wchar_t* tag);
    bool isInvisible() const { assertReadEnabled(); return m_invisible; }
    Acad::ErrorStatus setInvisible(bool invisible);
    bool isConstant() const { assertReadEnabled(); return m_constant; }
    // Takes text, placement, style, properties, tag and flags from a definition and places
    // them with the reference's block transform.
    Acad::ErrorStatus setAttributeFromBlock(const AcDbAttributeDefinition* definition,
                                            const AcGeMatrix3d& blockTransform);

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

protected:
    // Invisible attributes draw nothing.
    bool subWorldDraw(AcGiWorldDraw* worldDraw) override;
    void subList() const override;

private:
    std::wstring m_tag;
    bool m_invisible = false;
    bool m_constant = false;
};
