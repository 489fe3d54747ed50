// A field template inside a block definition: tag, prompt, default text and the constant
// and invisible flags. Block references carry an AcDbAttribute per non-constant definition.
//
// Drawing: in a layout (model or paper space) the definition shows its tag; inside a block
// definition only constant, visible definitions show their text, since references draw
// their own attributes.
#pragma once

#include "AcDbText.h"

class AcDbAttributeDefinition : public AcDbText {
public:
    ACRX_DECLARE_MEMBERS(AcDbAttributeDefinition);

    AcDbAttributeDefinition();
    AcDbAttributeDefinition(const AcGePoint3d& position, const wchar_t* text, const wchar_t* tag,
                            const wchar_t* prompt, AcDbObjectId style = AcDbObjectId::kNull);

    // tag() and prompt() give new[] copies the caller frees; the Const forms do not copy.
    wchar_t* tag() const;
    const wchar_t* tagConst() const { assertReadEnabled(); return m_tag.c_str(); }
    // Tags are stored in capitals and may not be empty or hold spaces (eInvalidInput).
    Acad::ErrorStatus setTag(const wchar_t* tag);
    wchar_t* prompt() const;
    const wchar_t* promptConst() const { assertReadEnabled(); return m_prompt.c_str(); }
    Acad::ErrorStatus setPrompt(const wchar_t* prompt);
    bool isConstant() const { assertReadEnabled(); return m_constant; }
    Acad::ErrorStatus setConstant(bool constant);
    bool isInvisible() const { assertReadEnabled(); return m_invisible; }
    Acad::ErrorStatus setInvisible(bool invisible);

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

protected:
    bool subWorldDraw(AcGiWorldDraw* worldDraw) override;
    void subList() const override;

private:
    std::wstring m_tag;
    std::wstring m_prompt;
    bool m_constant = false;
    bool m_invisible = false;
};

// Checks and capitalises an attribute tag; false for empty tags or tags with spaces.
bool acdbNormalizeAttributeTag(const wchar_t* tag, std::wstring& normalized);
