/*
 * Implements a text entity that carries a tag, a prompt and two flags on top of AcDbText. Tags set
 * through the constructor or setTag pass through acdbNormalizeAttributeTag, while dwgInFields
 * stores the filed tag as read. Drawing picks the tag, the text or nothing from the kind of block
 * that owns the object and from the flags. The filing methods run the AcDbText part first and stop
 * on its error, then handle their own fields in a fixed order that dwgOutFields and dwgInFields
 * must share.
 */
#include "AcDbAttributeDefinition.h"

#include <cwchar>
#include <cwctype>

#include "AcDbBlockTableRecord.h"
#include "AcDbDwgFiler.h"
#include "AcDbDxfFiler.h"
#include "AcDbObjectSlot.h"
#include "AcRxMembers.h"
#include "FilingVersion.h"
#include "HostLog.h"

ACRX_DXF_DEFINE_MEMBERS(AcDbAttributeDefinition, AcDbText, 25, 0, 0, ATTDEF, AcDb)

namespace {

constexpr Adesk::Int32 kAttributeDefinitionFilingVersion = 1;

// The extra element carries the terminating null. The array comes from new[], so it must be
// released with delete[].
wchar_t* copyText(const std::wstring& text)
{
    auto* copy = new wchar_t[text.size() + 1];
    std::wmemcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

}  // namespace

// Works on a local string, so a rejected tag leaves the output argument as it was. Any whitespace
// character counts, tabs included. For Latin-1 letters the capital lies 0x20 lower, so 0xE9
// becomes 0xC9; 0xF7 is the division sign and has no capital. 0xFF is left to towupper because its
// capital lies outside Latin-1.
bool acdbNormalizeAttributeTag(const wchar_t* tag, std::wstring& normalized)
{
    if (!tag || !*tag) return false;
    std::wstring result;
    for (const wchar_t* p = tag; *p; ++p) {
        if (std::iswspace(static_cast<wint_t>(*p))) return false;
        wchar_t c = *p;
        // Latin-1 letters are capitalised here too: the C locale's towupper leaves them.
        if (c >= 0xE0 && c <= 0xFE && c != 0xF7) c = static_cast<wchar_t>(c - 0x20);
        else c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
        result.push_back(c);
    }
    normalized = std::move(result);
    return true;
}

AcDbAttributeDefinition::AcDbAttributeDefinition() = default;

AcDbAttributeDefinition::AcDbAttributeDefinition(const AcGePoint3d& position, const wchar_t* text, const wchar_t* tag,
                                                 const wchar_t* prompt, AcDbObjectId style)
    : AcDbText(position, text, style), m_prompt(prompt ? prompt : L"")
{
    // The result is not checked: a null, empty or spaced tag leaves m_tag empty, whereas setTag
    // reports eInvalidInput.
    acdbNormalizeAttributeTag(tag, m_tag);
}

wchar_t* AcDbAttributeDefinition::tag() const
{
    assertReadEnabled();
    return copyText(m_tag);
}

Acad::ErrorStatus AcDbAttributeDefinition::setTag(const wchar_t* tag)
{
    std::wstring normalized;
    // The tag is checked before write access is asserted, so a refused tag leaves the object
    // untouched.
    if (!acdbNormalizeAttributeTag(tag, normalized)) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_tag = std::move(normalized);
    return Acad::eOk;
}

wchar_t* AcDbAttributeDefinition::prompt() const
{
    assertReadEnabled();
    return copyText(m_prompt);
}

Acad::ErrorStatus AcDbAttributeDefinition::setPrompt(const wchar_t* prompt)
{
    assertWriteEnabled();
    // A null prompt is stored as an empty string.
    m_prompt = prompt ? prompt : L"";
    return Acad::eOk;
}

Acad::ErrorStatus AcDbAttributeDefinition::setConstant(bool constant)
{
    assertWriteEnabled();
    m_constant = constant;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbAttributeDefinition::setInvisible(bool invisible)
{
    assertWriteEnabled();
    m_invisible = invisible;
    return Acad::eOk;
}

bool AcDbAttributeDefinition::subWorldDraw(AcGiWorldDraw* worldDraw)
{
    // The owner is looked at without opening it: it may well be open for write right now.
    bool inBlockDefinition = false;
    AcDbObjectId owner = ownerId();
    // An owner that is null, invalid or has no object in its slot counts as no block definition,
    // so the tag is drawn.
    if (!owner.isNull() && owner.isValid() && arxSlotObject(owner.slot())) {
        auto* block = AcDbBlockTableRecord::cast(arxSlotObject(owner.slot()));
        // Layouts are block table records too, so the type alone does not settle the case.
        inBlockDefinition = block && !block->isLayout();
    }
    // Inside a block definition, a non-constant or invisible definition matches neither branch and
    // draws nothing.
    if (!inBlockDefinition) {
        drawText(worldDraw, m_tag);
    } else if (m_constant && !m_invisible) {
        drawText(worldDraw, textStringConst());
    }
    return true;
}

void AcDbAttributeDefinition::subList() const
{
    AcDbText::subList();
    acutPrintf(L"    Tag: %ls\n", m_tag.c_str());
    acutPrintf(L"    Prompt: %ls\n", m_prompt.c_str());
    acutPrintf(L"    %ls%ls\n", m_constant ? L"Constant " : L"", m_invisible ? L"Invisible" : L"");
}

Acad::ErrorStatus AcDbAttributeDefinition::dwgOutFields(AcDbDwgFiler* filer) const
{
    Acad::ErrorStatus es = AcDbText::dwgOutFields(filer);
    if (es != Acad::eOk) return es;
    // The version goes ahead of the fields because dwgInFields checks it before reading them.
    filer->writeInt32(kAttributeDefinitionFilingVersion);
    filer->writeString(m_tag);
    filer->writeString(m_prompt);
    filer->writeBool(m_constant);
    filer->writeBool(m_invisible);
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbAttributeDefinition::dwgInFields(AcDbDwgFiler* filer)
{
    Acad::ErrorStatus es = AcDbText::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    Adesk::Int32 version = 0;
    if ((es = readFilingVersion(filer, kAttributeDefinitionFilingVersion, version)) != Acad::eOk) return es;
    std::wstring tag, prompt;
    bool constant = false, invisible = false;
    filer->readString(tag);
    filer->readString(prompt);
    filer->readBool(&constant);
    filer->readBool(&invisible);
    // One status check covers all four reads. The members are assigned only after it, so a failed
    // read leaves this class's fields unchanged, though the AcDbText part has already been read.
    if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
    m_tag = std::move(tag);
    m_prompt = std::move(prompt);
    m_constant = constant;
    m_invisible = invisible;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbAttributeDefinition::dxfOutFields(AcDbDxfFiler* filer) const
{
    Acad::ErrorStatus es = AcDbText::dxfOutFields(filer);
    if (es != Acad::eOk) return es;
    filer->writeItem(AcDb::kDxfSubclass, L"AcDbAttributeDefinition");
    filer->writeItem(3, m_prompt.c_str());
    filer->writeItem(2, m_tag.c_str());
    // Bit 1 marks invisible and bit 2 constant, so a definition with both flags writes 3.
    filer->writeInt16(70, static_cast<Adesk::Int16>((m_invisible ? 1 : 0) | (m_constant ? 2 : 0)));
    return filer->filerStatus();
}
