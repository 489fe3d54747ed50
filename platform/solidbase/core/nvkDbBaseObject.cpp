/*
 * Holds the data common to the library's parts: catalogue ids, texts, unit factor and material,
 * with their filing, and keeps display caches for each part. Drawing goes to the display manager,
 * while getGeoCacheFor finds or makes the cache for a given view. Setters that affect the graphics
 * drop the caches at once; for the rest, subClose compares a digest of the filed bytes with the
 * last one. A transform moves the caches along and leaves a flag that subClose reads and clears.
 * Grip handling is looked up in tables of functions registered per runtime class.
 */
#include "nvkDbBaseObject.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "AcDbDwgFiler.h"
#include "AcDbDxfFiler.h"
#include "AcDbHandle.h"
#include "AcGeMatrix3d.h"
#include "AcRxMembers.h"
#include "CGripUtil.h"
#include "CNode.h"
#include "DwgMemoryFiler.h"
#include "FilingVersion.h"
#include "HostLog.h"
#include "NvkDispRepMgr.h"
#include "SolidbaseDxf.h"
#include "nvkAttrHelper.h"
#include "nvkDbNumberManager.h"
#include "nvkGeoCache.h"

// Defines the runtime class without a factory, so the class dictionary cannot create a plain base
// object.
ACRX_NO_CONS_DEFINE_MEMBERS(nvkDbBaseObject, AcDbEntity)

struct nvkDbBaseObject::GeoCacheEntry {
    // These fields up to state are the key that sameKey compares; a cache is reused only when all
    // of them match.
    const AcRxClass* viewClass = nullptr;
    int displayMode = 0;
    int segments = 0;
    AcGeVector3d viewDirection;
    int regenType = 0;
    std::uint64_t state = 0;  // geoCacheState() when it was made
    nvkGeoCache cache;
};

namespace {

// One table per hook kind, keyed by the runtime class. The first two serve the grips given as
// points and indices, the other two the grips given as grip data.
struct GripHooks {
    std::map<const AcRxClass*, nvkDbBaseObject::GetBaseGripPointsFunc> get;
    std::map<const AcRxClass*, nvkDbBaseObject::MoveBaseGripPointsAtFunc> move;
    std::map<const AcRxClass*, nvkDbBaseObject::GetGripDataFunc> getData;
    std::map<const AcRxClass*, nvkDbBaseObject::MoveGripDataFunc> moveData;
};

GripHooks& gripHooks()
{
    // Created on first use, so hooks can be registered from other static initialisers whatever
    // their order.
    static GripHooks hooks;
    return hooks;
}

// Walks from the class up through its parents, and the nearest registration wins: a hook set for a
// base class serves its derived classes until one registers its own. Without a match the result is
// an empty function, which callers must test. The depth limit of 256 ends the walk even if the
// parent chain does not.
template <typename Map>
typename Map::mapped_type findHook(const Map& hooks, const AcRxClass* cls)
{
    for (int depth = 0; cls && depth < 256; ++depth) {
        auto it = hooks.find(cls);
        if (it != hooks.end()) return it->second;
        cls = cls->myParent();
    }
    return {};
}

// Opens an object only to learn its owner.
Acad::ErrorStatus ownerOf(AcDbObjectId id, AcDbObjectId& owner)
{
    AcDbObject* object = nullptr;
    Acad::ErrorStatus es = acdbOpenAcDbObject(object, id, AcDb::kForRead);
    if (es != Acad::eOk) return es;
    owner = object->ownerId();
    object->close();
    return Acad::eOk;
}

}  // namespace

nvkDbBaseObject::nvkDbBaseObject() = default;
// Defaulted here and not in the header, because destroying the cache list needs the complete
// GeoCacheEntry.
nvkDbBaseObject::~nvkDbBaseObject() = default;

double nvkDbBaseObject::objZeinh() const
{
    assertReadEnabled();
    return m_objZeinh;
}

Acad::ErrorStatus nvkDbBaseObject::setObjZeinh(double factor)
{
    // Written as a negated comparison so that NaN is refused too: every comparison with NaN is
    // false. Infinity passes the first test and is caught by the second.
    if (!(factor > 0.0) || !std::isfinite(factor)) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_objZeinh = factor;
    resetAllGeoCaches();
    return Acad::eOk;
}

AcDbObjectId nvkDbBaseObject::getPartRecId() const { assertReadEnabled(); return m_partRecId; }
AcDbObjectId nvkDbBaseObject::getPartDictId() const { assertReadEnabled(); return m_partDictId; }
AcDbObjectId nvkDbBaseObject::getPartsSetId() const { assertReadEnabled(); return m_partsSetId; }

// Sets the row alone; table and parts set stay as they are. Use changePartRecord to keep the three
// ids consistent.
Acad::ErrorStatus nvkDbBaseObject::setPartRecId(AcDbObjectId rowId)
{
    assertWriteEnabled();
    m_partRecId = rowId;
    resetAllGeoCaches();
    return Acad::eOk;
}

// No cache reset here: the id is among the filed fields, so a change shows in the digest that
// subClose compares.
Acad::ErrorStatus nvkDbBaseObject::setPartDictId(AcDbObjectId tableId)
{
    assertWriteEnabled();
    m_partDictId = tableId;
    return Acad::eOk;
}

Acad::ErrorStatus nvkDbBaseObject::setPartsSetId(AcDbObjectId partsSetId)
{
    assertWriteEnabled();
    m_partsSetId = partsSetId;
    return Acad::eOk;
}

// Derives the table as the owner of the row and the parts set as the owner of the table. Both
// lookups finish before a member is touched, so a failed open leaves the part unchanged. A null
// row skips the lookups and clears all three ids.
Acad::ErrorStatus nvkDbBaseObject::changePartRecord(AcDbObjectId rowId, bool)
{
    AcDbObjectId tableId, setId;
    if (!rowId.isNull()) {
        Acad::ErrorStatus es = ownerOf(rowId, tableId);
        if (es != Acad::eOk) return es;
        if (!tableId.isNull() && (es = ownerOf(tableId, setId)) != Acad::eOk) return es;
    }
    assertWriteEnabled();
    m_partRecId = rowId;
    m_partDictId = tableId;
    m_partsSetId = setId;
    resetAllGeoCaches();
    return Acad::eOk;
}

// Generates a getter and setter pair for one text member. The setters do not reset the caches; the
// texts are filed and so count in the digest.
#define NVK_TEXT_ACCESSORS(Getter, Setter, member)                  \
    std::wstring nvkDbBaseObject::Getter() const                    \
    {                                                               \
        assertReadEnabled();                                        \
        return member;                                              \
    }                                                               \
    Acad::ErrorStatus nvkDbBaseObject::Setter(const std::wstring& text) \
    {                                                               \
        assertWriteEnabled();                                       \
        member = text;                                              \
        return Acad::eOk;                                           \
    }

NVK_TEXT_ACCESSORS(getKurztext, setKurztext, m_kurztext)
NVK_TEXT_ACCESSORS(getCatalogKuerzel, setCatalogKuerzel, m_catalogKuerzel)
NVK_TEXT_ACCESSORS(getKDXKuerzel, setKDXKuerzel, m_kdxKuerzel)
NVK_TEXT_ACCESSORS(getArtikelNummer, setArtikelNummer, m_artikelNummer)
NVK_TEXT_ACCESSORS(getHerstellerName, setHerstellerName, m_herstellerName)
NVK_TEXT_ACCESSORS(getTypeName, setTypeName, m_typeName)
#undef NVK_TEXT_ACCESSORS

int nvkDbBaseObject::getBauteilGruppenTyp() const { assertReadEnabled(); return m_bauteilGruppenTyp; }

Acad::ErrorStatus nvkDbBaseObject::setBauteilGruppenTyp(int type)
{
    assertWriteEnabled();
    m_bauteilGruppenTyp = type;
    return Acad::eOk;
}

AcCmColor nvkDbBaseObject::getAltMatColor() const { assertReadEnabled(); return m_altMatColor; }

Acad::ErrorStatus nvkDbBaseObject::setAltMatColor(const AcCmColor& color)
{
    assertWriteEnabled();
    m_altMatColor = color;
    return Acad::eOk;
}

AcDbObjectId nvkDbBaseObject::getAltMatId() const { assertReadEnabled(); return m_altMatId; }

Acad::ErrorStatus nvkDbBaseObject::setAltMatId(AcDbObjectId materialId)
{
    assertWriteEnabled();
    m_altMatId = materialId;
    return Acad::eOk;
}

Acad::ErrorStatus nvkDbBaseObject::setMaterial(AcDbObjectId materialId, bool doSubents)
{
    Acad::ErrorStatus es = AcDbEntity::setMaterial(materialId, doSubents);
    // Only after the host accepted the material; a refused change leaves the graphics valid.
    if (es == Acad::eOk) resetAllGeoCaches();
    return es;
}

AcDbObjectId nvkDbBaseObject::getIsoDictRecId() const { assertReadEnabled(); return m_isoDictRecId; }

Acad::ErrorStatus nvkDbBaseObject::setIsoDictRecId(AcDbObjectId recordId)
{
    assertWriteEnabled();
    m_isoDictRecId = recordId;
    return Acad::eOk;
}

int nvkDbBaseObject::getBezugType() const { assertReadEnabled(); return m_bezugType; }

Acad::ErrorStatus nvkDbBaseObject::setBezugType(int type)
{
    assertWriteEnabled();
    m_bezugType = type;
    return Acad::eOk;
}

bool nvkDbBaseObject::isChanged() const { assertReadEnabled(); return m_changed; }

Acad::ErrorStatus nvkDbBaseObject::setChanged(bool changed)
{
    assertWriteEnabled();
    m_changed = changed;
    return Acad::eOk;
}

namespace {

// The caches handed out while a fresh-geometry scope lives, each with the part that asked.
struct FreshCaches {
    // Number of living scopes. The entries are held by pointer so that a cache handed out keeps
    // its address when the vector grows.
    int depth = 0;
    std::vector<std::pair<const void*, std::unique_ptr<nvkDbBaseObject::GeoCacheEntry>>> entries;
};
FreshCaches& freshCaches()
{
    static FreshCaches caches;
    return caches;
}

// The state belongs to the key, so a cache made for an earlier state of the part is not found
// again. Directions are compared with the geometry library's tolerance, not bit by bit.
bool sameKey(const nvkDbBaseObject::GeoCacheEntry& entry, const AcRxClass* viewClass, int displayMode, int segments,
             const AcGeVector3d& viewDirection, int regenType, std::uint64_t state)
{
    return entry.viewClass == viewClass && entry.displayMode == displayMode && entry.segments == segments &&
           entry.regenType == regenType && entry.state == state && entry.viewDirection.isEqualTo(viewDirection);
}

}  // namespace

nvkDbBaseObject::FreshGeometryScope::FreshGeometryScope() { ++freshCaches().depth; }

nvkDbBaseObject::FreshGeometryScope::~FreshGeometryScope()
{
    // Scopes may nest: with two alive, the inner one takes the depth from 2 to 1 and keeps the
    // entries, and the outer one takes it to 0 and frees them. Pointers obtained within the scopes
    // are invalid from then on.
    if (--freshCaches().depth == 0) freshCaches().entries.clear();
}

// Returns the cache for this key, making an empty one when none matches, so the result is not
// null. The object keeps ownership; the caller fills and uses the cache but must not delete it.
nvkGeoCache* nvkDbBaseObject::getGeoCacheFor(const AcRxClass* viewClass, int displayMode, int segments,
                                             const AcGeVector3d& viewDirection, int regenType) const
{
    const std::uint64_t state = geoCacheState();
    // Builds an empty cache under the requested key, for whichever of the two lists is in use.
    auto made = [&] {
        auto entry = std::make_unique<GeoCacheEntry>();
        entry->viewClass = viewClass;
        entry->displayMode = displayMode;
        entry->segments = segments;
        entry->viewDirection = viewDirection;
        entry->regenType = regenType;
        entry->state = state;
        return entry;
    };
    // While a scope lives, the part's own list is neither searched nor filled, so graphics made
    // earlier are not reused and those made now do not outlast the scope.
    if (FreshCaches& fresh = freshCaches(); fresh.depth > 0) {
        for (const auto& [part, entry] : fresh.entries) {
            // The part is compared as well, since this list is shared by all parts and two of them
            // can have equal keys.
            if (part == this && sameKey(*entry, viewClass, displayMode, segments, viewDirection, regenType, state))
                return &entry->cache;
        }
        fresh.entries.emplace_back(this, made());
        return &fresh.entries.back().second->cache;
    }
    for (const auto& entry : m_geoCaches) {
        if (sameKey(*entry, viewClass, displayMode, segments, viewDirection, regenType, state)) return &entry->cache;
    }
    // Turning the view makes new keys; the oldest caches go so a part never hoards them.
    if (static_cast<int>(m_geoCaches.size()) >= kMaxGeoCaches) m_geoCaches.erase(m_geoCaches.begin());
    // The list is in order of creation, and a hit does not move an entry, so the erase above drops
    // the oldest cache and not the least used. A pointer to the dropped cache is dead afterwards.
    m_geoCaches.push_back(made());
    return &m_geoCaches.back()->cache;
}

int nvkDbBaseObject::geoCacheCount() const { return static_cast<int>(m_geoCaches.size()); }

// Frees the caches, so pointers from getGeoCacheFor must not be kept across a call. It leaves the
// caches of a fresh-geometry scope alone.
void nvkDbBaseObject::resetAllGeoCaches() const { m_geoCaches.clear(); }

// Moves the kept graphics with the part, which saves building them again.
void nvkDbBaseObject::transformAllGeoCaches(const AcGeMatrix3d& transform) const
{
    // Tells subClose that the coming change of the digest stems from a transform the caches have
    // already followed.
    m_geoCachesTransformed = true;
    for (const auto& entry : m_geoCaches) {
        entry->cache.transformBy(transform);
        entry->viewDirection.transformBy(transform);
        // The direction is part of the key and must keep its length: (0,0,1) scaled by 2 becomes
        // (0,0,2) and would no longer match a request for (0,0,1).
        entry->viewDirection.normalize();
    }
}

// Builds a new tree on each call and keeps no pointer to it, so the caller takes over the root.
// Empty texts get no child: with only a short text and a type name set, the root has two.
CNode* nvkDbBaseObject::getInfoNode() const
{
    assertReadEnabled();
    auto* root = new CNode(L"Attributes");
    const std::pair<const wchar_t*, const std::wstring*> texts[] = {
        {L"NVK_KURZTEXT", &m_kurztext},         {L"NVK_KATALOG", &m_catalogKuerzel},
        {L"NVK_KDX", &m_kdxKuerzel},            {L"NVK_ARTIKELNUMMER", &m_artikelNummer},
        {L"NVK_HERSTELLER", &m_herstellerName}, {L"NVK_TYP", &m_typeName},
    };
    for (const auto& [key, text] : texts) {
        if (!text->empty()) root->AddChild(nvkAttrHelper::createNode(key, *text, NVK_PG_IDENTITY_DATA));
    }
    return root;
}

// Adds to the caller's map: the keys written here are overwritten, others stay. Unlike in
// getInfoNode, empty texts are entered too, so these five keys exist afterwards.
void nvkDbBaseObject::getInfoVariables(std::map<std::wstring, std::wstring>& variables) const
{
    assertReadEnabled();
    variables[L"KURZTEXT"] = m_kurztext;
    variables[L"KATALOG"] = m_catalogKuerzel;
    variables[L"KDX"] = m_kdxKuerzel;
    variables[L"ARTIKELNUMMER"] = m_artikelNummer;
    variables[L"HERSTELLER"] = m_herstellerName;
    // The item number of the first item list that numbers the object, with its prefix.
    std::vector<std::wstring> managers;
    // A part that is not yet in a database has none here and gets no item number.
    AcDbDatabase* db = objectId().database();
    if (db && nvkDbNumberManager::hasNumbers(db, L"nvkDbDuctPosNr*", objectId(), managers) > 0) {
        nvkDbNumberManager* manager = nullptr;
        AcDbObjectId managerId = nvkDbNumberManager::getInstanceFor(db, managers.front());
        // When the manager cannot be opened, POSNR is not set and the map keeps whatever it held
        // under that key.
        if (acdbOpenObject(manager, managerId, AcDb::kForRead) == Acad::eOk && manager) {
            variables[L"POSNR"] = manager->getPrefix() + manager->getFormattedNumber(objectId());
            manager->close();
        }
    }
}

// Joins the filled texts, putting a separator only after existing text: "Bogen", "4711" and
// "Muster" give "Bogen 4711, Muster", and without the first two the result is just "Muster".
std::wstring nvkDbBaseObject::summaryInfo() const
{
    assertReadEnabled();
    std::wstring text = m_kurztext;
    if (!m_artikelNummer.empty()) text += (text.empty() ? L"" : L" ") + m_artikelNummer;
    if (!m_herstellerName.empty()) text += (text.empty() ? L"" : L", ") + m_herstellerName;
    return text;
}

// The base has no such data; callers must expect null.
nvkBauteildaten* nvkDbBaseObject::getBauteilDaten(int) const { return nullptr; }

// Registering again for the same class replaces the earlier function, and a null class is ignored.
// The overloads differ only in the function type, which decides the table that is filled.
void nvkDbBaseObject::AddFuncGetBaseGripPoints(const AcRxClass* partClass, GetBaseGripPointsFunc function)
{
    if (partClass) gripHooks().get[partClass] = std::move(function);
}

void nvkDbBaseObject::AddFuncMoveBaseGripPointsAt(const AcRxClass* partClass, MoveBaseGripPointsAtFunc function)
{
    if (partClass) gripHooks().move[partClass] = std::move(function);
}

void nvkDbBaseObject::AddFuncGetBaseGripPoints(const AcRxClass* partClass, GetGripDataFunc function)
{
    if (partClass) gripHooks().getData[partClass] = std::move(function);
}

void nvkDbBaseObject::AddFuncMoveBaseGripPointsAt(const AcRxClass* partClass, MoveGripDataFunc function)
{
    if (partClass) gripHooks().moveData[partClass] = std::move(function);
}

CGripUtil* nvkDbBaseObject::createGrip(const std::wstring& gripName) const
{
    return new CGripUtil(gripName, objectId());
}

// Removes only what was registered for exactly this class. Its parts then fall back to the hooks
// of the nearest parent class that has some.
void nvkDbBaseObject::RemoveGripFuncs(const AcRxClass* partClass)
{
    gripHooks().get.erase(partClass);
    gripHooks().move.erase(partClass);
    gripHooks().getData.erase(partClass);
    gripHooks().moveData.erase(partClass);
}

// The order of these writes is the stored format and must match dwgInFields item by item. subClose
// also runs this method for its digest, so a field left out here neither survives saving nor
// counts as a change.
Acad::ErrorStatus nvkDbBaseObject::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    Acad::ErrorStatus es = AcDbEntity::dwgOutFields(filer);
    if (es != Acad::eOk) return es;
    filer->writeInt32(kCurrentVersion);
    filer->writeDouble(m_objZeinh);
    filer->writeSoftPointerId(AcDbSoftPointerId(m_partRecId));
    filer->writeSoftPointerId(AcDbSoftPointerId(m_partDictId));
    filer->writeSoftPointerId(AcDbSoftPointerId(m_partsSetId));
    filer->writeInt32(m_bauteilGruppenTyp);
    filer->writeString(m_kurztext);
    filer->writeString(m_catalogKuerzel);
    filer->writeString(m_kdxKuerzel);
    filer->writeString(m_artikelNummer);
    filer->writeString(m_herstellerName);
    filer->writeString(m_typeName);
    filer->writeUInt32(m_altMatColor.color());
    filer->writeSoftPointerId(AcDbSoftPointerId(m_altMatId));
    filer->writeSoftPointerId(AcDbSoftPointerId(m_isoDictRecId));
    filer->writeInt32(m_bezugType);
    filer->writeBool(m_changed);
    return filer->filerStatus();
}

Acad::ErrorStatus nvkDbBaseObject::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    Acad::ErrorStatus es = AcDbEntity::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    Adesk::Int32 version = 0;
    if ((es = readFilingVersion(filer, kCurrentVersion, version)) != Acad::eOk) return es;
    m_versionRead = version;
    // Ids, numbers and colour are read into locals and stored only after the status check, so a
    // failed read leaves those members as they were. The texts and the changed flag are read
    // straight into the members.
    double factor = 1.0;
    AcDbSoftPointerId row, table, set, material, insulation;
    Adesk::Int32 groupType = 0, bezug = 0;
    Adesk::UInt32 color = 0;
    filer->readDouble(&factor);
    filer->readSoftPointerId(&row);
    filer->readSoftPointerId(&table);
    filer->readSoftPointerId(&set);
    filer->readInt32(&groupType);
    filer->readString(m_kurztext);
    filer->readString(m_catalogKuerzel);
    filer->readString(m_kdxKuerzel);
    filer->readString(m_artikelNummer);
    filer->readString(m_herstellerName);
    filer->readString(m_typeName);
    filer->readUInt32(&color);
    filer->readSoftPointerId(&material);
    filer->readSoftPointerId(&insulation);
    filer->readInt32(&bezug);
    filer->readBool(&m_changed);
    // One check stands for the whole run of reads above.
    if ((es = filer->filerStatus()) != Acad::eOk) return es;
    // A damaged factor would scale every length of the part; keep the neutral one instead.
    m_objZeinh = factor > 0.0 && std::isfinite(factor) ? factor : 1.0;
    m_partRecId = row;
    m_partDictId = table;
    m_partsSetId = set;
    m_bauteilGruppenTyp = groupType;
    m_altMatColor.setColor(color);
    m_altMatId = material;
    m_isoDictRecId = insulation;
    m_bezugType = bezug;
    // Caches built from the previous values no longer fit the part, for example after an undo.
    resetAllGeoCaches();
    return Acad::eOk;
}

Acad::ErrorStatus nvkDbBaseObject::dxfOutFields(AcDbDxfFiler* filer) const
{
    if (solidbase::isDxfFile(filer)) return Acad::eNotImplementedYet;
    assertReadEnabled();
    Acad::ErrorStatus es = AcDbEntity::dxfOutFields(filer);
    if (es != Acad::eOk) return es;
    if ((es = solidbase::dxfOutHeader(filer, L"nvkDbBaseObject", kCurrentVersion)) != Acad::eOk) return es;
    // Only the factor, the two numbers and the short text go out this way; the ids and the other
    // texts are not passed on.
    filer->writeDouble(40, m_objZeinh);
    filer->writeInt32(91, m_bauteilGruppenTyp);
    filer->writeInt32(92, m_bezugType);
    filer->writeItem(AcDb::kDxfText, m_kurztext.c_str());
    return filer->filerStatus();
}

Acad::ErrorStatus nvkDbBaseObject::dxfInFields(AcDbDxfFiler* filer)
{
    if (solidbase::isDxfFile(filer)) return solidbase::refuseDxfFile(filer);
    assertWriteEnabled();
    Acad::ErrorStatus es = AcDbEntity::dxfInFields(filer);
    if (es != Acad::eOk) return es;
    Adesk::Int32 version = 0;
    if ((es = solidbase::dxfInHeader(filer, L"nvkDbBaseObject", kCurrentVersion, version)) != Acad::eOk) return es;
    m_versionRead = version;
    double factor = 1.0;
    Adesk::Int32 groupType = 0, bezug = 0;
    std::wstring shortText;
    // Each item must come with its group code in the order dxfOutFields wrote it. The values reach
    // the members only after all four reads succeeded, so a missing item does not leave them half
    // replaced.
    if ((es = solidbase::readDxfReal(filer, 40, factor)) != Acad::eOk) return es;
    if ((es = solidbase::readDxfInt32(filer, 91, groupType)) != Acad::eOk) return es;
    if ((es = solidbase::readDxfInt32(filer, 92, bezug)) != Acad::eOk) return es;
    if ((es = solidbase::readDxfText(filer, AcDb::kDxfText, shortText)) != Acad::eOk) return es;
    m_objZeinh = factor > 0.0 && std::isfinite(factor) ? factor : 1.0;
    m_bauteilGruppenTyp = groupType;
    m_bezugType = bezug;
    m_kurztext = shortText;
    resetAllGeoCaches();
    return filer->filerStatus();
}

bool nvkDbBaseObject::subWorldDraw(AcGiWorldDraw* worldDraw)
{
    assertReadEnabled();
    // The answer matters to the host: false makes it call subViewportDraw for each viewport.
    return NvkDispRepMgr::instance()->worldDraw(this, worldDraw);
}

void nvkDbBaseObject::subViewportDraw(AcGiViewportDraw* viewportDraw)
{
    assertReadEnabled();
    NvkDispRepMgr::instance()->viewportDraw(this, viewportDraw);
}

Adesk::UInt32 nvkDbBaseObject::subSetAttributes(AcGiDrawableTraits* traits)
{
    return AcDbEntity::subSetAttributes(traits);
}

Acad::ErrorStatus nvkDbBaseObject::subTransformBy(const AcGeMatrix3d& transform)
{
    assertWriteEnabled();
    // Only a uniform scale changes the unit factor; a distorting one has no single factor.
    const double scale = transform.scale();
    // A scale of 2 turns a factor of 1000 into 2000, while a move or rotation has scale 1 and
    // leaves it alone. The tolerance keeps rounding noise in rotation matrices from creeping into
    // the factor.
    if (transform.isUniScaledOrtho() && std::fabs(scale - 1.0) > 1e-12 && scale > 0.0) m_objZeinh *= scale;
    transformAllGeoCaches(transform);
    return Acad::eOk;
}

namespace {

// A digest of a part's filed bytes, taken at the end of every write open of every part: eight
// bytes a step (a byte a step was most of the close). Each step is one-to-one in the running
// value for a given word, so two states that differ in one word always differ here; the length
// is mixed in last.
std::uint64_t filedDigest(const std::uint8_t* data, std::size_t size)
{
    // The multiplier must stay odd: only then can the multiplication modulo 2^64 be undone, which
    // keeps each step one-to-one.
    constexpr std::uint64_t kOdd = 0x9E3779B97F4A7C15ull;
    std::uint64_t digest = 0xCBF29CE484222325ull;
    auto mix = [&](std::uint64_t word) {
        digest = (digest ^ word) * kOdd;
        // A multiplication carries differences only towards higher bits; this brings the upper
        // half back down, and it can be undone as well.
        digest ^= digest >> 32;
    };
    std::size_t at = 0;
    for (; at + 8 <= size; at += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, data + at, 8);
        mix(word);
    }
    // The rest goes into a word filled up with zeros. For 20 bytes the loop mixes two words, this
    // step the last 4 bytes, and the final step the length 20.
    if (at < size) {
        std::uint64_t word = 0;
        std::memcpy(&word, data + at, size - at);
        mix(word);
    }
    // Without the length, the bytes 1 2 3 and 1 2 3 0 would give the same padded word and the same
    // digest.
    mix(static_cast<std::uint64_t>(size));
    return digest;
}

}  // namespace

Acad::ErrorStatus nvkDbBaseObject::subClose()
{
    DwgMemoryFiler state(AcDb::kUndoFiler, database());
    // A virtual call, so the fields that derived classes file are part of the digest too.
    dwgOutFields(&state);
    const std::uint64_t digest = filedDigest(state.writtenData(), state.writtenSize());
    // The kept graphics were transformed with the part: they still hold it (a move keeps them).
    if (digest != m_filedDigest && !m_geoCachesTransformed) resetAllGeoCaches();
    // Stored even when the caches were kept, so the next close compares with the state as it is
    // now. It has to follow the comparison above.
    m_filedDigest = digest;
    // The flag covers a single open; left set, it would keep outdated caches at a later close.
    m_geoCachesTransformed = false;
    return AcDbEntity::subClose();
}

void nvkDbBaseObject::subList() const
{
    assertReadEnabled();
    const AcRxClass* cls = isA();
    acutPrintf(L"\n%ls", cls ? cls->name() : L"nvkDbBaseObject");
    wchar_t* layerName = layer();
    acutPrintf(L"\n   Handle = %ls", getDbHandle().text().c_str());
    acutPrintf(L"\n   Layer: \"%ls\"", layerName ? layerName : L"");
    // The name is a copy handed over by layer(), so it is freed here, after it was printed.
    delete[] layerName;
    acutPrintf(L"\n   Einheitenfaktor: %g", m_objZeinh);
    if (!m_kurztext.empty()) acutPrintf(L"\n   Kurztext: %ls", m_kurztext.c_str());
    if (!m_artikelNummer.empty()) acutPrintf(L"\n   Artikelnummer: %ls", m_artikelNummer.c_str());
    if (!m_herstellerName.empty()) acutPrintf(L"\n   Hersteller: %ls", m_herstellerName.c_str());
    if (!m_catalogKuerzel.empty()) acutPrintf(L"\n   Katalog: %ls", m_catalogKuerzel.c_str());
}

Acad::ErrorStatus nvkDbBaseObject::subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray& osnapModes,
                                                    AcDbIntArray& geomIds) const
{
    assertReadEnabled();
    auto hook = findHook(gripHooks().get, isA());
    // Without a hook the part simply shows no grips, which is not an error.
    if (!hook) return Acad::eOk;
    return hook(this, gripPoints, osnapModes, geomIds);
}

Acad::ErrorStatus nvkDbBaseObject::subGetGripPoints(AcDbGripDataPtrArray& grips, double viewUnitSize, int gripSize,
                                                    const AcGeVector3d& viewDirection, int flags) const
{
    assertReadEnabled();
    auto hook = findHook(gripHooks().getData, isA());
    // Unlike the point form above, this must answer eNotImplemented: the host then falls back to
    // the plain grip points.
    if (!hook) return Acad::eNotImplemented;
    return hook(this, grips, viewUnitSize, gripSize, viewDirection, flags);
}

Acad::ErrorStatus nvkDbBaseObject::subMoveGripPointsAt(const AcDbVoidPtrArray& appData, const AcGeVector3d& offset,
                                                       int flags)
{
    // The hook is looked up before write access is asserted, so a part without one is not marked
    // as modified.
    auto hook = findHook(gripHooks().moveData, isA());
    if (!hook) return Acad::eNotImplemented;
    assertWriteEnabled();
    return hook(this, appData, offset, flags);
}

// The indices count the points that subGetGripPoints returned, so the get and move hooks of a
// class must agree on their order. Without a hook the call succeeds and moves nothing.
Acad::ErrorStatus nvkDbBaseObject::subMoveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset)
{
    auto hook = findHook(gripHooks().move, isA());
    if (!hook) return Acad::eOk;
    assertWriteEnabled();
    return hook(this, indices, offset);
}
