/*
 * Turns the short codes in block attributes into pipe-system bit codes, and reads fixture
 * connections and component ports from the drawing. initCodeTables has to run first: until then
 * both maps are empty and each table lookup misses. collectAttrData then walks a block reference,
 * readAttrData fills one record per attribute from the attrTypes cache or from its tag and text,
 * and the wanted code filters the records. mediumKeyOfType goes the other way, from a code to a
 * layer's medium key.
 */
#include "NvkSanitaerAutoVerbinden.h"

#include <cwctype>
#include <memory>

#include "AcDbAttribute.h"
#include "AcDbBlockReference.h"
#include "AcDbObjectPointer.h"
#include "NvkAnschluss.h"
#include "nvkDbConnectedObject.h"

namespace {

// Pipe-system codes of the attribute tags and of the layers' medium keys, in table order.
struct CodeEntry {
    const wchar_t* key;
    Adesk::Int32 code;
};
// Codes are bits, so a key can stand for several systems: XL, 0x30003, is VL, RL, VK and RK
// combined.
constexpr CodeEntry kTagCodes[] = {
    {L"VL", 0x1},    {L"RL", 0x2},    {L"V", 0x1},      {L"R", 0x2},     {L"VK", 0x10000}, {L"RK", 0x20000},
    {L"XL", 0x30003}, {L"KW", 0x8},   {L"WW", 0x10},    {L"XW", 0x7F},   {L"ZK", 0x20},    {L"ZW", 0x20},
    {L"MW", 0x40},   {L"SW", 0x80},   {L"RW", 0x100},   {L"SO", 0x200},  {L"ST", 0x4000},  {L"DL", 0x800},
    {L"LU", 0x1000}, {L"G_", 0x2000}, {L"B_", 0x8000},
};
// Order matters here: VL and V share 0x1, and mediumKeyOfType returns whichever comes first.
constexpr CodeEntry kMediumCodes[] = {
    {L"VL", 0x1},     {L"RL", 0x2},     {L"V", 0x1},     {L"R", 0x2},      {L"VLK", 0x10000}, {L"RLK", 0x20000},
    {L"TWK", 0x8},    {L"TWW", 0x10},   {L"TWM", 0x40},  {L"SW", 0x80},    {L"TWZ", 0x20},    {L"TWR", 0x4},
    {L"RW", 0x100},   {L"SWL", 0x1000}, {L"GAS", 0x2000}, {L"DRL", 0x800}, {L"FEL", 0x8000},
};

}  // namespace

bool readReferencedPort(const nvkPortRef& ref, NvkAnschluss& port)
{
    if (ref.isNull()) return false;
    AcDbObjectPointer<nvkDbConnectedObject> component(ref.componentId, AcDb::kForRead);
    if (component.openStatus() != Acad::eOk) return false;
    const NvkAnschluss* found = component->getAnschluss(ref.port);
    if (!found) return false;
    // Copied while the component is still open, since the found pointer must not be used once this
    // function closes it.
    port = *found;
    return true;
}

NvkSanitaerAutoVerbinden::NvkSanitaerAutoVerbinden() = default;

NvkSanitaerAutoVerbinden::~NvkSanitaerAutoVerbinden() = default;

void NvkSanitaerAutoVerbinden::initCodeTables()
{
    for (const CodeEntry& entry : kTagCodes) tagCodes[entry.key] = entry.code;
    for (const CodeEntry& entry : kMediumCodes) mediumCodes[entry.key] = entry.code;
}

Adesk::Int32 NvkSanitaerAutoVerbinden::pipeTypeOfKey(const std::wstring& key) const
{
    // Also keeps the key[1] read below within the text.
    if (key.size() < 2) return 0;
    if (key[0] == L'P' && key[1] >= L'0' && key[1] <= L'9') return PipeConnTypes::kGeneric;
    // Has to come before the lookup, which would cut "SWP" to "SW" and return 0x80.
    if (key.compare(0, 3, L"SWP") == 0) return 0;
    // A tag is looked up by its first two characters: "VL1" is flow, the one-letter keys of the
    // table are never reached from here.
    const auto found = tagCodes.find(key.substr(0, 2));
    return found == tagCodes.end() ? 0 : found->second;
}

Adesk::Int32 NvkSanitaerAutoVerbinden::pipeTypeOfAttribute(const AcDbAttribute* attribute) const
{
    const Adesk::Int32 tagType = pipeTypeOfKey(attribute->tagConst());
    if (tagType != PipeConnTypes::kGeneric) return tagType;
    // A generic connection names its system in the text; "XL" (every heating system) says
    // nothing about which one.
    const Adesk::Int32 textType = pipeTypeOfKey(attribute->textStringConst());
    // Text with no known code leaves the connection purely generic instead of rejecting it.
    if (textType == 0 || textType == PipeConnTypes::kAllFlowReturn) return PipeConnTypes::kGeneric;
    // Tag "P1" with text "VL" gives the generic bit plus 0x1.
    return PipeConnTypes::kGeneric | textType;
}

int NvkSanitaerAutoVerbinden::readAttrData(AcDbObjectId attributeId, PipeConnTypes::tAttrData& record) const
{
    AcDbObjectPointer<AcDbAttribute> attribute(attributeId, AcDb::kForRead);
    if (attribute.openStatus() != Acad::eOk) return 0;
    record.attributeId = attributeId;
    const auto cached = attrTypes.find(attributeId);
    // A cached code wins over the tag; a newly computed one is not stored, as this method is
    // const.
    record.type = cached != attrTypes.end() ? cached->second : pipeTypeOfAttribute(attribute.object());
    const std::wstring tag = attribute->tagConst();
    record.thirdLetterA = tag.size() >= 3 && tag[2] == L'A' ? 1 : 0;
    record.position = attribute->position();
    return 1;
}

Adesk::Int32 NvkSanitaerAutoVerbinden::collectAttrData(AcDbObjectId blockRefId, Adesk::Int32 wanted,
                                                      Adesk::Int32 allowGeneric,
                                                      AcArray<PipeConnTypes::tAttrData>& records) const
{
    // Emptied before the first exit, so records of an earlier call never survive a failure.
    records.setLogicalLength(0);
    AcDbObjectPointer<AcDbBlockReference> reference(blockRefId, AcDb::kForRead);
    if (reference.openStatus() != Acad::eOk) return -1;
    // The caller owns the iterator, so the unique_ptr deletes it on each path.
    std::unique_ptr<AcDbObjectIterator> attributes(reference->attributeIterator());
    if (!attributes) return -1;
    for (attributes->start(); !attributes->done(); attributes->step()) {
        PipeConnTypes::tAttrData record;
        // One attribute that does not open is skipped without failing the whole block.
        if (readAttrData(attributes->objectId(), record) == 0) continue;
        if (PipeConnTypes::isTypeMatching(wanted, record.type, allowGeneric)) records.append(record);
    }
    return records.length();
}

std::wstring NvkSanitaerAutoVerbinden::mediumKeyOfType(Adesk::Int32 type) const
{
    const Adesk::Int32 plain = type & ~static_cast<Adesk::Int32>(PipeConnTypes::kGeneric);
    // Walked in table order so that a code two keys share gives the same key every time.
    for (const CodeEntry& entry : kMediumCodes) {
        const auto found = mediumCodes.find(entry.key);
        if (found != mediumCodes.end() && found->second == plain) return found->first;
    }
    // Reached for combined codes such as 0x30003 and for tag codes without a medium key, such as
    // 0x200.
    return std::wstring();
}
