/*
 * Holds what the building records share, such as number text, name, parent and child ids, and
 * files it ahead of the fields of each kind. dwgOutFields and dwgInFields must keep the same order
 * of fields. The number scan reads that same layout straight from a drawing's stored bytes through
 * dwgInFields, so a change to the layout reaches it too. In DXF only class headers with their
 * versions pass, and DXF files are turned away.
 */
#include "ZonecoreBaseRecord.h"

#include <cmath>
#include <set>

#include "AcDbDwgFiler.h"
#include "AcDbDxfFiler.h"
#include "AcDbObjectPointer.h"
#include "AcRxClass.h"
#include "DrawingFile.h"
#include "DwgMemoryFiler.h"
#include "nvkExtents.h"
#include "nvkZonecoreClassMacros.h"
#include "nvkZonecoreFiling.h"

ZONECORE_DEFINE_MEMBERS(ZonecoreBaseRecord, AcDbObject, L"ZonecoreBaseRecord")

ZonecoreBaseRecord::ZonecoreBaseRecord() = default;

ZonecoreBaseRecord::ZonecoreBaseRecord(int kind) : m_kind(kind) {}

ZonecoreBaseRecord::~ZonecoreBaseRecord() = default;

// Returns the new number of children. Duplicates aren't filtered out: an id added twice is stored
// and counted twice.
int ZonecoreBaseRecord::addChild(AcDbObjectId id)
{
    assertWriteEnabled();
    m_childIds.append(id);
    return m_childIds.length();
}

int ZonecoreBaseRecord::getChildIds(AcDbObjectIdArray& ids) const
{
    assertReadEnabled();
    ids = m_childIds;
    return ids.length();
}

void ZonecoreBaseRecord::setChildIds(const AcDbObjectIdArray& ids)
{
    assertWriteEnabled();
    m_childIds = ids;
}

// The result is true even when no child could be opened, so it doesn't tell whether anything was
// found.
bool ZonecoreBaseRecord::collectExtents(AcDbExtents& box, bool secondContour) const
{
    assertReadEnabled();
    nvkBeginExtents(box);
    // The records of the walk under way: child lists of a damaged drawing may run in a circle
    // (a record named below itself), which would recurse for ever; each record counts once.
    static std::set<AcDbObjectId>* walked = nullptr;
    // Only the outermost call's set is used; nested calls reach it through the static pointer. If
    // A lists B and B lists A, the outer call enters A and then B, and the call on B finds A
    // already present and skips it.
    std::set<AcDbObjectId> ownWalk;
    const bool outermost = walked == nullptr;
    if (outermost) walked = &ownWalk;
    walked->insert(objectId());
    AcDbExtents accumulator;
    for (const AcDbObjectId& childId : m_childIds) {
        if (!walked->insert(childId).second) continue;
        AcDbObjectPointer<ZonecoreBaseRecord> child(childId, AcDb::kForRead);
        if (child.openStatus() != Acad::eOk) continue;
        child->collectExtents(accumulator, secondContour);
    }
    // The set is a local of the outermost call, so the pointer must be cleared before that call
    // returns. Otherwise the next walk would write to a set that no longer exists.
    if (outermost) walked = nullptr;
    box.addExt(accumulator);
    return true;
}

// The single-record form of storedNumberTexts. False means that the id has no stored bytes or that
// they can't be read this way; the record then has to be opened.
bool ZonecoreBaseRecord::storedNumberText(const AcDbObjectId& id, std::wstring& text, StoredKinds& kinds)
{
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    const wchar_t* className = nullptr;
    if (!DrawingFile::storedBytes(id, data, size, className)) return false;
    DwgMemoryFiler filer(AcDb::kFileFiler, nullptr);
    return numberTextOfBytes(filer, data, size, className, text, kinds);
}

// Each id ends up in one of two places: its number text goes to take, or the id goes to unread for
// the caller to open. Ids without stored bytes are put in unread first, during the gathering of
// the rows, followed by those whose bytes couldn't be read.
void ZonecoreBaseRecord::storedNumberTexts(const AcDbObjectIdArray& ids, StoredKinds& kinds,
                                           const std::function<void(const std::wstring&)>& take,
                                           AcDbObjectIdArray& unread)
{
    struct Stored {
        AcDbObjectId id;
        const std::uint8_t* data;
        std::size_t size;
        const wchar_t* className;
    };
    std::vector<Stored> rows;
    rows.reserve(static_cast<std::size_t>(ids.length()));
    for (const AcDbObjectId& id : ids) {
        Stored row{id, nullptr, 0, nullptr};
        if (DrawingFile::storedBytes(id, row.data, row.size, row.className)) rows.push_back(row);
        else unread.append(id);
    }
    // The rows lie apart in the drawing's memory (a dictionary runs in key order, the rows in
    // the order they were saved): reading one after the other waits on memory for each. The
    // first bytes of the rows a few steps ahead are asked for while the current one is read.
    constexpr std::size_t kAhead = 8;
    // Text and filer are reused for all rows, so take must use or copy the text before it returns.
    std::wstring text;
    DwgMemoryFiler filer(AcDb::kFileFiler, nullptr);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // With 20 rows, reading row 0 asks for row 8 and reading row 11 asks for row 19; from row
        // 12 on nothing is left to ask for. This is only a hint to the processor and doesn't
        // change the result.
        if (i + kAhead < rows.size()) {
            const Stored& ahead = rows[i + kAhead];
            __builtin_prefetch(ahead.data);
            if (ahead.size > 64) __builtin_prefetch(ahead.data + 64);
        }
        const Stored& row = rows[i];
        if (numberTextOfBytes(filer, row.data, row.size, row.className, text, kinds)) take(text);
        else unread.append(row.id);
    }
}

bool ZonecoreBaseRecord::numberTextOfBytes(DwgMemoryFiler& filer, const std::uint8_t* data, std::size_t size,
                                           const wchar_t* className, std::wstring& text, StoredKinds& kinds)
{
    const StoredKinds::Kind* kind = nullptr;
    for (const StoredKinds::Kind& known : kinds.kinds)
        if (known.storedName == className) kind = &known;
    // The first row of a class name pays for the class lookup and for a throwaway object that
    // tells its current version. The answer is kept in kinds for the rows that follow, including
    // version 0 for a class that is unknown or not derived from this one, which then is refused
    // without another lookup.
    if (!kind) {
        Adesk::Int32 version = 0;
        AcRxClass* rxClass = acrxFindClass(className);
        if (rxClass && rxClass->isDerivedFrom(ZonecoreBaseRecord::desc())) {
            AcRxObject* created = rxClass->create();
            if (const ZonecoreBaseRecord* prototype = ZonecoreBaseRecord::cast(created)) version = prototype->currentVersion();
            delete created;
        }
        kinds.kinds.push_back({className, version});
        // Taken after push_back, which may move the entries.
        kind = &kinds.kinds.back();
    }
    if (kind->version == 0) return false;
    // The base part read into a record of no kind, then the kind's version: the fields behind
    // it are the very bytes the kind wrote (the row's checksum held), read when it is built.
    // Ids are not looked up (no database): nothing in the drawing changes.
    filer.setView(data, size);
    // One scratch record serves all rows read with the same kinds. Nothing is carried from one row
    // to the next, because dwgInFields overwrites the texts and empties the child list before
    // filling it.
    if (!kinds.scratch) kinds.scratch = std::make_shared<ZonecoreBaseRecord>();
    ZonecoreBaseRecord& base = *kinds.scratch;
    // The qualified call reads the base part only and leaves the filer at the kind's version
    // number.
    if (base.ZonecoreBaseRecord::dwgInFields(&filer) != Acad::eOk) return false;
    Adesk::Int32 version = 0;
    // If the kind's current version is 3, a stored 1, 2 or 3 passes, while 0 or 4 is refused. text
    // is set only after this check, so a refused row leaves it unchanged.
    if (filer.readInt32(&version) != Acad::eOk || version < 1 || version > kind->version) return false;
    text = base.numberText;
    return true;
}

// For kinds that read doubles: the first NaN or infinity marks the filer itself as corrupt, so its
// status shows the damage too. If all values are finite, the filer's own status is returned.
Acad::ErrorStatus ZonecoreBaseRecord::damagedUnlessFinite(AcDbDwgFiler* filer, const double* values, int count)
{
    for (int i = 0; i < count; ++i) {
        if (std::isfinite(values[i])) continue;
        filer->setFilerStatus(Acad::eDwgCorrupt);
        return Acad::eDwgCorrupt;
    }
    return filer->filerStatus();
}

Acad::ErrorStatus ZonecoreBaseRecord::audit(AcDbAuditInfo*) { return Acad::eOk; }

Acad::ErrorStatus ZonecoreBaseRecord::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    Acad::ErrorStatus es = AcDbObject::dwgOutFields(filer);
    if (es != Acad::eOk) return es;
    // The current version is written, not the one kept in m_baseVersion, so a record read from an
    // older layout is saved in the present one.
    filer->writeInt32(kBaseVersion);
    // The kind is stored in one signed byte and must therefore lie within -128 to 127.
    filer->writeInt8(static_cast<Adesk::Int8>(m_kind));
    filer->writeString(numberText);
    filer->writeString(nameText);
    filer->writeHardPointerId(parentId);
    // The count has to precede the ids, because dwgInFields takes from it how many to read.
    filer->writeInt32(m_childIds.length());
    for (const AcDbObjectId& id : m_childIds) filer->writeHardPointerId(id);
    return filer->filerStatus();
}

Acad::ErrorStatus ZonecoreBaseRecord::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    Acad::ErrorStatus es = AcDbObject::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    Adesk::Int32 version = 0;
    if (filer->readInt32(&version) != Acad::eOk) return filer->filerStatus();
    // A version below 1 gets the same answer as one that is too new.
    if (version < 1 || version > kBaseVersion) return Acad::eNewerVersion;
    m_baseVersion = version;
    Adesk::Int8 kind = 0;
    if (filer->readInt8(&kind) != Acad::eOk) return filer->filerStatus();
    m_kind = kind;
    if (filer->readString(numberText) != Acad::eOk) return filer->filerStatus();
    if (filer->readString(nameText) != Acad::eOk) return filer->filerStatus();
    AcDbHardPointerId parent;
    if (filer->readHardPointerId(&parent) != Acad::eOk) return filer->filerStatus();
    parentId = parent;
    Adesk::Int32 count = 0;
    if (filer->readInt32(&count) != Acad::eOk) return filer->filerStatus();
    // Checked before the loop, so that a damaged count can't drive a huge number of reads. The
    // filer is marked as failed as well.
    if (count < 0 || count > kMaxChildren) {
        filer->setFilerStatus(Acad::eFilerError);
        return Acad::eFilerError;
    }
    // The record may already hold children when it is read again; without this, the new ids would
    // be added to the old ones.
    m_childIds.removeAll();
    for (Adesk::Int32 i = 0; i < count; ++i) {
        AcDbHardPointerId child;
        if (filer->readHardPointerId(&child) != Acad::eOk) return filer->filerStatus();
        m_childIds.append(child);
    }
    return filer->filerStatus();
}

Acad::ErrorStatus ZonecoreBaseRecord::dxfOutFields(AcDbDxfFiler* filer) const
{
    if (zonecoreIsDxfFile(filer)) return Acad::eNotImplementedYet;
    Acad::ErrorStatus es = AcDbObject::dxfOutFields(filer);
    if (es != Acad::eOk) return es;
    // Only the class name and version go out here, to filers that aren't DXF files.
    return zonecoreDxfOutHeader(filer, L"ZonecoreBaseRecord", kBaseVersion);
}

Acad::ErrorStatus ZonecoreBaseRecord::dxfInFields(AcDbDxfFiler* filer)
{
    if (zonecoreIsDxfFile(filer)) return zonecoreRefuseDxfFile(filer);
    Acad::ErrorStatus es = AcDbObject::dxfInFields(filer);
    if (es != Acad::eOk) return es;
    Adesk::Int32 version = 0;
    if ((es = zonecoreDxfInHeader(filer, L"ZonecoreBaseRecord", kBaseVersion, version)) != Acad::eOk) return es;
    m_baseVersion = version;
    return Acad::eOk;
}

// Shared by the kinds: writes the base header and then the kind's own, the order in which
// dxfInKind reads them back.
Acad::ErrorStatus ZonecoreBaseRecord::dxfOutKind(AcDbDxfFiler* filer, const wchar_t* className,
                                                 Adesk::Int32 version) const
{
    if (zonecoreIsDxfFile(filer)) return Acad::eNotImplementedYet;
    Acad::ErrorStatus es = ZonecoreBaseRecord::dxfOutFields(filer);
    if (es != Acad::eOk) return es;
    return zonecoreDxfOutHeader(filer, className, version);
}

// Reads the base header first and then the kind's. version refers to the kind's own field, which
// isn't passed on for reading unless the base part succeeded.
Acad::ErrorStatus ZonecoreBaseRecord::dxfInKind(AcDbDxfFiler* filer, const wchar_t* className, Adesk::Int32 current,
                                                Adesk::Int32& version)
{
    if (zonecoreIsDxfFile(filer)) return zonecoreRefuseDxfFile(filer);
    Acad::ErrorStatus es = ZonecoreBaseRecord::dxfInFields(filer);
    if (es != Acad::eOk) return es;
    return zonecoreDxfInHeader(filer, className, current, version);
}
