/*
 * Ties an installation wall's body in the drawing to its number, its layer and the entities linked
 * to it. The number is read from the layer first and from settings stored on the body after that,
 * and a new one comes from scanning the bodies already drawn. It must be set before layer names
 * are composed, because they carry it as a key. Parts point to their wall by its handle text in
 * extended data, so a lookup turns the body into a handle, asks the link index for candidates and
 * checks their links again before they count.
 */
#include "CInstwand.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cwchar>
#include <cwctype>
#include <map>

#include "AcDb3dPolyline.h"
#include "AcDbAttribute.h"
#include "AcDbBlockReference.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbLayerTableRecord.h"
#include "AcDbObjectPointer.h"
#include "AcDbPolyFaceMesh.h"
#include "AcDbProxyObject.h"
#include "AcEdInput.h"
#include "AcEdSelectionSet.h"
#include "AcEditor.h"
#include "acutWcMatch.h"
#include "Archkit.h"
#include "CNumString.h"
#include "FrameworkHelpers.h"
#include "GETSETVAR.h"
#include "HmVersionIs.h"
#include "HostLog.h"
#include "NORVAKVARS.h"
#include "SelectionFilter.h"
#include "WashplanModule.h"
#include "WashplanSettings.h"
#include "WallLinkIndex.h"
#include "nvkAnlagenManager.h"
#include "nvkDrawingUtil.h"
#include "nvkFrameworkManager.h"
#include "nvkGeschossManager.h"
#include "nvkLayerUtil.h"
#include "nvkPlanartenManager.h"
#include "nvkPlanartRecord.h"
#include "sformat.h"

namespace {

// Application names of the extended data: the first is read from a wall body for its form code,
// the second from a part for the handle of its wall.
const wchar_t* const kWallData = L"NORVAK_Iwand";
const wchar_t* const kLinkData = L"NORVAK_IwEinricht";

// A selection filter built item by item; freed with the object.
class Filter {
public:
    // Returns the filter itself so that conditions can be chained. The call order becomes the list
    // order, which matters for the -4 operators: "<OR" has to come before its conditions and "OR>"
    // after them.
    Filter& add(int code, const std::wstring& text)
    {
        resbuf* item = acutNewRb(code);
        acutRbSetString(item, text.c_str());
        append(item);
        return *this;
    }
    // Releases the whole list, so a pointer taken from chain() must not be used after the filter
    // is gone.
    ~Filter()
    {
        if (m_head) acutRelRb(m_head);
    }
    const resbuf* chain() const { return m_head; }

private:
    void append(resbuf* item)
    {
        if (!m_head) {
            m_head = item;
            return;
        }
        resbuf* last = m_head;
        while (last->rbnext) last = last->rbnext;
        last->rbnext = item;
    }
    resbuf* m_head = nullptr;
};

// The wall body filter: polyface meshes on the pre-wall layers or on "INSTWAND".
void wallBodyFilter(Filter& filter)
{
    // The entity type stands outside the group and is therefore combined by AND with it: an entity
    // passes when it is a POLYLINE and lies on one of the two layers.
    filter.add(0, L"POLYLINE")
        .add(-4, L"<OR")
        .add(8, FrameworkHelpers::ComposeLayerMaskFor(L"A", L"VWÄNDE"))
        .add(8, L"INSTWAND")
        .add(-4, L"OR>");
}


bool isPolyFaceMesh(AcDbObjectId id)
{
    // Opening with the class as template argument is the test itself: a null or erased id or an
    // object of another class gives a status other than eOk.
    AcDbObjectPointer<AcDbPolyFaceMesh> mesh(id, AcDb::kForRead);
    return mesh.openStatus() == Acad::eOk;
}

bool setLayerOf(AcDbObjectId id, const std::wstring& layer)
{
    // composeLayerName answers an empty name while the wall has no number; the entity then keeps
    // its layer.
    if (layer.empty()) return false;
    AcDbObjectPointer<AcDbEntity> entity(id, AcDb::kForWrite);
    if (entity.openStatus() != Acad::eOk) return false;
    // Setting a layer by name fails when the drawing has no such layer, so the layer is asked for
    // first; the id it returns is not needed.
    nvkLayerUtil::getLayerId(layer.c_str());
    return entity->setLayer(layer.c_str()) == Acad::eOk;
}

// "Installationswand %i" read back (untranslated); -1 when the text is not of that form, or its
// number lies beyond an int (cut to an int, 4294967297 would name wall 1).
int numberFromWallName(const std::wstring& name)
{
    const std::wstring word = L"Installationswand";
    if (name.compare(0, word.size(), word) != 0) return -1;
    const wchar_t* digits = name.c_str() + word.size();
    while (std::iswspace(*digits)) ++digits;
    if (!std::iswdigit(*digits) && *digits != L'+' && *digits != L'-') return -1;
    wchar_t* rest = nullptr;
    // wcstoll sets errno on overflow but does not clear it on success, so a value left from an
    // earlier call would look like an overflow here.
    errno = 0;
    const long long number = std::wcstoll(digits, &rest, 10);
    // The text must end with the number: "Installationswand 12" gives 12, "Installationswand 12a"
    // gives -1. A minus sign is let through, so a caller has to refuse negative results itself.
    if (rest == digits || *rest != L'\0' || errno == ERANGE || number < INT_MIN || number > INT_MAX) return -1;
    return static_cast<int>(number);
}

bool g_hmCached = false;
bool g_hmValue = false;

}  // namespace

// The macro handler captures nothing, so it does not depend on the lifetime of the wall that
// defined it.
CInstwand::CInstwand()
{
    // The numeric fields may name the cladding thickness; its value follows the drawing.
    CNumString::DefineMacro(L"VERKLEIDUNGSDICKE", [](const std::wstring& name, std::wstring& text) {
        if (name != L"VERKLEIDUNGSDICKE") return false;
        std::wstring buffer = sformat(L"%.2f", getIwVerkleidungsdicke());
        text = buffer;
        return true;
    });
}

CInstwand::~CInstwand() = default;

// Sets number and display name together so that they cannot drift apart. Neither the layer of the
// body nor its stored IW_ID is touched; renumber does that.
void CInstwand::setNumber(int number)
{
    wallNumber = number;
    std::wstring buffer = sformat(washplanText(L"Installationswand %i").c_str(), number);
    wallName = buffer;
}

// The number is not reserved: it comes from the bodies in the drawing at this moment. Two walls
// that ask before either is drawn or renumbered get the same one.
void CInstwand::assignNextNumber()
{
    setNumber(findNextInstwandNumber());
}

std::wstring CInstwand::composeLayerName(const std::wstring& trade, const std::wstring& component, bool)
{
    if (wallNumber <= 0) return {};
    // The plan type key has at least two digits: wall 3 gives "03", wall 12 "12", wall 100 "100".
    // getInstwandNumber reads the number back from this part of the layer name.
    std::wstring key = sformat(L"%02i", wallNumber);
    // When the key is not found as a plan type, one is appended under it, with the translated wall
    // name as its text, before the layer name is composed.
    if (!nvkPlanartenManager::instance()->getAtDictkuerzel(key)) {
        std::wstring text = sformat(L"%ls %i", washplanText(L"Installationswand").c_str(), wallNumber);
        FrameworkHelpers::appendPlanart(text, key, key, 50.0, 25, 18, 18);
    }
    // The wall's own storey and plant go first; the current selection of the managers fills in
    // only for an empty one.
    const std::wstring storey = !storeyId.empty() ? storeyId : nvkGeschossManager::instance()->getActSelection();
    const std::wstring plant = !plantId.empty() ? plantId : nvkAnlagenManager::instance()->getActSelection();
    return nvkFrameworkManager::instance()->getLayername(storey, plant, trade, key, component, L"$OHNE$");
}

void CInstwand::renumber(AcDbObjectId body, const std::vector<AcDbObjectId>& parts)
{
    // Must come first, since composeLayerName below builds on the new number. The body still
    // counts with its old number in the search: among walls 1, 2 and 3, renumbering wall 2 gives
    // 4. If the layer mask check then refuses, only this object holds the new number and the
    // drawing stays as it was.
    assignNextNumber();
    if (!FrameworkHelpers::CheckLayerMask(L"P")) return;
    setLayerOf(body, composeLayerName(L"A", L"VWÄNDE", true));
    for (const AcDbObjectId& part : parts) {
        std::wstring storey, plant, trade, planType, component, medium;
        if (!nvkFrameworkManager::instance()->deComposeLayername(layerOfEntity(part), storey, plant, trade, planType,
                                                                 component, medium))
            continue;  // a part whose layer does not split keeps it
        // Only trade and component are kept from the part's old layer; storey, plant and number
        // come from this wall, so its parts end up together under the new key.
        setLayerOf(part, composeLayerName(trade, component, true));
    }
    // The number stays with the body also where its layer says nothing.
    GetNorvakVarsPtr()->set(L"IW_ID", wallNumber, 4, body);
}

// Builds the name from the body's layer rather than from wallNumber: plant "A" and plan type "03"
// give "Installationswand A-3", and plant ".." gives "Installationswand 3". Falls back to wallName
// when the body does not open or its layer yields no plant or plan type.
std::wstring CInstwand::getDisplayName() const
{
    if (AcDbObjectPointer<AcDbEntity>(entityId, AcDb::kForRead).openStatus() != Acad::eOk) return wallName;
    std::wstring storey, plant, trade, planType, component, medium;
    if (!nvkFrameworkManager::instance()->deComposeLayername(layerOfEntity(entityId), storey, plant, trade, planType,
                                                             component, medium) ||
        plant.empty() || planType.empty())
        return wallName;
    // Strips the leading zeros of the key; a key of zeros alone leaves no number in the name.
    const std::size_t digits = planType.find_first_not_of(L'0');
    const std::wstring number = digits == std::wstring::npos ? std::wstring() : planType.substr(digits);
    const std::wstring word = washplanText(L"Installationswand");
    if (plant == L"..") return word + L" " + number;
    return word + L" " + plant + L"-" + number;
}

int CInstwand::findLinkedObjects(const std::function<bool(AcDbObjectId)>& accept, std::vector<AcDbObjectId>& ids) const
{
    if (entityId.isNull()) return static_cast<int>(ids.size());
    // Compares resolved object ids, while linkedBlocksOf compares the handle texts. The caller's
    // test runs last, so it sees only entities whose link to this wall is confirmed. The list is
    // not cleared first, so the returned count includes what it already held.
    for (const AcDbObjectId& id : linkedEntitiesOf(handleTextOf(entityId)))
        if (idOfLinkHandle(linkHandleOf(id)) == entityId && (!accept || accept(id))) ids.push_back(id);
    return static_cast<int>(ids.size());
}

// Fills the first block reference in paper space that lies on the format layer and stops there; 0
// when there is none.
int CInstwand::updateTitleBlock()
{
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    if (!db) return 0;
    std::vector<AcDbObjectId> entities;
    {
        // The ids are copied in a scope of their own so that the block table record is closed
        // before its entities are opened.
        AcDbObjectPointer<AcDbBlockTableRecord> paper(db->paperSpaceId(), AcDb::kForRead);
        if (paper.openStatus() != Acad::eOk) return 0;
        entities = paper->entityIds();
    }
    const std::wstring layer = FrameworkHelpers::GetLayerNameFor(L"@FORMAT", L"$OHNE$");
    for (const AcDbObjectId& id : entities) {
        if (id.isErased() || AcDbObjectPointer<AcDbBlockReference>(id, AcDb::kForRead).openStatus() != Acad::eOk)
            continue;
        if (layerOfEntity(id) == layer) return fillTitleBlock(id);
    }
    return 0;
}

int CInstwand::fillTitleBlock(AcDbObjectId blockReference)
{
    std::vector<AcDbObjectId> attributes;
    {
        AcDbObjectPointer<AcDbBlockReference> reference(blockReference, AcDb::kForRead);
        if (reference.openStatus() != Acad::eOk) return 0;
        attributes = reference->attributeIds();
    }
    NORVAKVARS* vars = GetNorvakVarsPtr();
    // Content lines have a default when their setting is empty: "Montageplan" for the first, the
    // wall's display name for the second. MASSSTAB is always blanked. For the other tags the
    // attribute keeps its text when the setting is missing.
    for (const AcDbObjectId& id : attributes) {
        AcDbObjectPointer<AcDbAttribute> attribute(id, AcDb::kForWrite);
        if (attribute.openStatus() != Acad::eOk) continue;
        const std::wstring tag = attribute->tagConst();
        std::wstring text;
        if (tag == L"DWG_INHALT_1") {
            text = vars->getString(L"INHALT_1", L"", 0);
            attribute->setTextString((text.empty() ? washplanText(L"Montageplan") : text).c_str());
        } else if (tag == L"DWG_INHALT_2") {
            text = vars->getString(L"INHALT_2", L"", 0);
            attribute->setTextString((text.empty() ? getDisplayName() : text).c_str());
        } else if (tag == L"MASSSTAB") {
            attribute->setTextString(L"");
        } else if (tag == L"DWG_NR") {
            if (vars->get(L"Z_NR", text, 0)) attribute->setTextString(text.c_str());
        } else {
            // The setting is named like the tag without its prefix: "DWG_PLAN" looks up "PLAN",
            // while a tag without "DWG_" is looked up as it stands.
            const std::wstring key = tag.rfind(L"DWG_", 0) == 0 ? tag.substr(4) : tag;
            if (vars->get(key, text, 0)) attribute->setTextString(text.c_str());
        }
    }
    return 1;
}

void CInstwand::makeLinkData()
{
    // entityId must be set before this, as its handle becomes the link. Clearing first keeps a
    // repeated call from adding a second link, and the 1001 application name has to lead the data
    // that belongs to it.
    xdata.Clear();
    xdata.AddString(1001, kLinkData);
    xdata.AddString(1005, handleTextOf(entityId).c_str());
}

// Tries the layer key, then IW_ID, then IW_NAME. A layer key that begins with a digit settles the
// answer, so "07" gives 7 whatever the settings say. The result can be 0 or negative, which
// nextFreeNumber drops.
int getInstwandNumber(AcDbObjectId entity)
{
    std::wstring key;
    if (FrameworkHelpers::DecomposeLayerPartDKey(layerOfEntity(entity), 3, key) && !key.empty() &&
        std::iswdigit(key[0])) {
        // A key beyond the numbers a wall can have (a hand-made or damaged layer) is no number:
        // cut to an int it would name another wall.
        const long long number = std::wcstoll(key.c_str(), nullptr, 10);
        return number > INT_MAX ? -1 : static_cast<int>(number);
    }
    NORVAKVARS* vars = GetNorvakVarsPtr();
    int number = 0;
    if (vars->get(L"IW_ID", number, 4, entity)) return number;
    std::wstring name;
    if (vars->get(L"IW_NAME", name, 4, entity)) {
        number = numberFromWallName(name);
        if (number >= 0) {
            // Stores the number found in the name so that the next call ends at IW_ID. Asking for
            // a number can therefore write to the entity.
            vars->set(L"IW_ID", number, 4, entity);
            return number;
        }
    }
    return -1;
}

int nextFreeNumber(std::vector<int> numbers)
{
    numbers.erase(std::remove_if(numbers.begin(), numbers.end(), [](int n) { return n <= 0; }), numbers.end());
    if (numbers.empty()) return 1;
    std::sort(numbers.begin(), numbers.end());
    // Finds the first sorted number that is larger than its position: 1, 2, 4 gives 3. Duplicates
    // use up positions, so 1, 1, 3 gives 4 although 2 is free; the result is still never a number
    // in use.
    for (std::size_t i = 0; i < numbers.size(); ++i)
        if (numbers[i] > static_cast<int>(i) + 1) return static_cast<int>(i) + 1;
    // Reached only when no number exceeds its position, so the largest is at most the count and
    // adding 1 cannot overflow.
    return numbers.back() + 1;
}

int findNextInstwandNumber()
{
    Filter filter;
    wallBodyFilter(filter);
    std::vector<int> numbers;
    for (const AcDbObjectId& id : selectAllEntities(filter.chain())) numbers.push_back(getInstwandNumber(id));
    return nextFreeNumber(std::move(numbers));
}

// The result is not checked against WallFormCode; a caller has to expect values outside that list.
int readInstwandForm(AcDbObjectId entity)
{
    RESBUFCLASS data;
    bool found = false;
    {
        AcDbObjectPointer<AcDbPolyFaceMesh> mesh(entity, AcDb::kForRead);
        if (mesh.openStatus() != Acad::eOk) return -1;
        found = data.readFrom(mesh.object(), kWallData);
    }
    // The form code is the third item, whatever its group code says.
    const resbuf* item = data.chain();
    for (int i = 0; item && i < 2; ++i) item = item->rbnext;
    if (!found || !item) return -1;
    switch (resbufValueKind(item->restype)) {
    case ResbufValueKind::kInt16: return item->resval.rint;
    // A 32-bit item is cut to 16 bits, the width of the other case: 65541 gives 5.
    case ResbufValueKind::kInt32: return static_cast<short>(item->resval.rlong);
    default: return -1;
    }
}

// A body answers itself; another entity answers the wall its link names. A link whose target is
// gone or is no polyface mesh gives the null id.
AcDbObjectId getInstwandIdOfEntity(AcDbObjectId entity)
{
    if (isPolyFaceMesh(entity)) return entity;
    if (AcDbObjectPointer<AcDbEntity>(entity, AcDb::kForRead).openStatus() != Acad::eOk) return AcDbObjectId::kNull;
    const AcDbObjectId wall = idOfLinkHandle(linkHandleOf(entity));
    return isPolyFaceMesh(wall) ? wall : AcDbObjectId::kNull;
}

namespace {

// Erases the entity; false when it does not open for write.
bool eraseIfOpens(AcDbObjectId id)
{
    AcDbObjectPointer<AcDbEntity> entity(id, AcDb::kForWrite);
    if (entity.openStatus() != Acad::eOk) return false;
    entity->erase();
    return true;
}

}  // namespace

int eraseInstwand(AcDbObjectId wallBody)
{
    const std::wstring handle = handleTextOf(wallBody);
    eraseIfOpens(wallBody);
    // The parts are found by handle text, so the search does not need the body, which is already
    // erased. It returns a finished list that erasing does not disturb. Linked blocks on other
    // layers stay, and entities that do not open are passed over.
    for (const AcDbObjectId& id : linkedPartBlocksOf(handle)) eraseIfOpens(id);
    return 1;
}

std::wstring linkHandleOf(AcDbObjectId entity)
{
    RESBUFCLASS link;
    if (!link.readFrom(entity, kLinkData)) return {};
    return link.FindString(1005);
}

namespace {

// The link handle and layer of a block reference; false for any other entity.
bool linkedBlockFacts(AcDbObjectId id, std::wstring& link, std::wstring& layer)
{
    {
        // On failure neither output is written, so callers that reuse the strings from pass to
        // pass must test the result before reading them.
        AcDbObjectPointer<AcDbBlockReference> reference(id, AcDb::kForRead);
        if (reference.openStatus() != Acad::eOk) return false;
        wchar_t* name = reference->layer();
        layer = name ? name : L"";
        delete[] name;
    }
    link = linkHandleOf(id);
    return true;
}

}  // namespace

std::vector<AcDbObjectId> linkedBlocksOf(const std::wstring& wallHandle)
{
    std::vector<AcDbObjectId> blocks;
    std::wstring link, layer;
    for (const AcDbObjectId& id : linkedEntitiesOf(wallHandle))
        if (linkedBlockFacts(id, link, layer) && link == wallHandle) blocks.push_back(id);
    return blocks;
}

std::vector<AcDbObjectId> linkedPartBlocksOf(const std::wstring& wallHandle)
{
    const std::wstring masks[] = {FrameworkHelpers::ComposeLayerMaskFor(L"S", L"BEFEST"),
                                  FrameworkHelpers::ComposeLayerMaskFor(L"S", L"BTZUB"),
                                  FrameworkHelpers::ComposeLayerMaskFor(L"A", L"FLIESEN"),
                                  L"KONS_*",
                                  L"MODULE_*",
                                  L"EINRICHTG_*"};
    std::vector<AcDbObjectId> blocks;
    std::wstring link, layer;
    for (const AcDbObjectId& id : linkedEntitiesOf(wallHandle)) {
        if (!linkedBlockFacts(id, link, layer) || link != wallHandle) continue;
        // Stops at the first mask that fits, so a block whose layer matches several masks is
        // listed once.
        for (const std::wstring& mask : masks)
            if (arxWcMatch(layer, mask)) {
                blocks.push_back(id);
                break;
            }
    }
    return blocks;
}

std::vector<AcDbObjectId> selectAllWallBodies()
{
    Filter filter;
    wallBodyFilter(filter);
    return selectAllEntities(filter.chain());
}

std::vector<AcDbObjectId> selectWallBodiesNear(const AcDbExtents& box)
{
    // Every class the filter's type "POLYLINE" can name: the meshes, 3D polylines and a proxy
    // standing for either.
    static const std::vector<const AcRxClass*> kinds = {AcDbPolyFaceMesh::desc(), AcDb3dPolyline::desc(),
                                                        AcDbProxyEntity::desc()};
    Filter filter;
    wallBodyFilter(filter);
    SelectionFilter bodies;
    std::wstring error;
    // Uses the same filter list as selectAllWallBodies so that both agree on what a wall body is.
    // A list that does not parse gives no bodies at all.
    if (!bodies.parse(filter.chain(), error)) return {};
    std::vector<AcDbObjectId> ids = Archkit::entitiesOfKindsNear(kinds, box, true);
    // The spatial search picks by class and box only; this pass applies the layer conditions.
    ids.erase(std::remove_if(ids.begin(), ids.end(), [&](const AcDbObjectId& id) { return !bodies.accepts(id); }),
              ids.end());
    return ids;
}

double rawFloorUnder(double height)
{
    const nvkGeschossManager* storeys = nvkGeschossManager::instance();
    const nvkGeschossRecord* storey = storeys->geschossAt(storeys->getGeschossDatenFromAbsolut(height));
    // A missing storey and a floor level that is not finite both give 0, which a caller cannot
    // tell from a floor that really lies at 0.
    return storey && std::isfinite(storey->levels[0]) ? storey->levels[0] : 0.0;
}

std::vector<AcDbObjectId> selectAllEntities(const resbuf* filter)
{
    std::vector<AcDbObjectId> ids;
    ads_name set;
    // "_X" searches the whole database, including layers that are off or frozen. Without a match
    // the call does not return RTNORM, and there is no set to free.
    if (acedSSGet(L"_X", nullptr, nullptr, filter, set) != RTNORM) return ids;
    arxSelectionSetIds(set, ids);
    // AutoCAD allows only a limited number of open selection sets, so this one is freed as soon as
    // its ids are copied.
    acedSSFree(set);
    return ids;
}

void setWallLayerTransparency(AcDbObjectId body)
{
    const AcDbObjectId layerId = nvkLayerUtil::getLayerId(layerOfEntity(body).c_str(), 7);
    if (layerId.isNull()) return;
    // The transparency is set on the layer record, not on the body, so it reaches everything on
    // that layer that takes its transparency from it.
    AcDbObjectPointer<AcDbLayerTableRecord> record(layerId, AcDb::kForWrite);
    if (record.openStatus() != Acad::eOk) return;
    AcCmTransparency transparency;
    transparency.setAlphaPercent(0.2);
    record->setTransparency(transparency);
}

// Asks for the edition on the first call only; a later change goes unseen until
// resetHmVersion5Cache is called.
bool isHmVersion5Cached()
{
    if (!g_hmCached) {
        g_hmValue = HmVersionIs(5);
        g_hmCached = true;
    }
    return g_hmValue;
}

void resetHmVersion5Cache()
{
    // Clearing the flag is enough, because g_hmValue is read only after it has been filled again.
    g_hmCached = false;
}

std::wstring handleTextOf(AcDbObjectId id)
{
    if (id.isNull()) return {};
    return id.handle().text();
}

AcDbObjectId idOfLinkHandle(const std::wstring& handleText)
{
    if (handleText.empty() || handleText[0] == L'0') return AcDbObjectId::kNull;
    return objIdFromHandleString(handleText.c_str(), nullptr, nullptr, false);
}

std::wstring layerOfEntity(AcDbObjectId id)
{
    AcDbObjectPointer<AcDbEntity> entity(id, AcDb::kForRead);
    if (entity.openStatus() != Acad::eOk) return {};
    // layer() hands over a string that the caller must free, so it is copied before delete[].
    wchar_t* name = entity->layer();
    std::wstring layer = name ? name : L"";
    delete[] name;
    return layer;
}
