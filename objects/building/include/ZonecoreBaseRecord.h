// Base of the building records (project, building, construction section, storey, flat, room,
// room component): a non-graphical object of the drawing with its kind number, number text,
// name text, parent id and child ids. The records form the tree project > building >
// construction section > storey > flat > room > room component; callers keep the links.
//
// Stored (drawing filer): Int32 version 2, Int8 kind number, String number text, String name
// text, hard pointer parent id, Int32 child count and the child ids (hard pointers); each kind
// then files its own part, beginning with its own version. Versions 1 and 2 share the layout.
// DXF filers carry no field values (class marker and version only).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AcDbExtents.h"
#include "AcDbObject.h"
#include "AcDbObjectId.h"

class DwgMemoryFiler;

class ZonecoreBaseRecord : public AcDbObject {
public:
    ACRX_DECLARE_MEMBERS(ZonecoreBaseRecord);
    static constexpr Adesk::Int32 kBaseVersion = 2;
    // More children than this in a stored record are refused as damage.
    static constexpr Adesk::Int32 kMaxChildren = 10000000;

    // A record of no kind (-1); the host's pseudo-constructor makes these when reading.
    ZonecoreBaseRecord();
    ~ZonecoreBaseRecord() override;

    // The kind's current version and the version its files carry (the same number).
    virtual Adesk::Int32 currentVersion() const { return kBaseVersion; }
    virtual Adesk::Int32 fileVersion() const { return currentVersion(); }
    // Extends the box by the extents of the record's children (of their contours, first or
    // second); a box whose corners both lie at the origin counts as empty. Answers true,
    // except for a room component without points.
    virtual bool collectExtents(AcDbExtents& box, bool secondContour) const;

    // Appends a child id (no duplicate check); answers the new child count.
    int addChild(AcDbObjectId id);
    // Replaces the output's contents with the child ids; answers their count.
    int getChildIds(AcDbObjectIdArray& ids) const;
    void setChildIds(const AcDbObjectIdArray& ids);

    // What storedNumberText learnt of the classes it met (one scan of one drawing keeps one).
    struct StoredKinds {
        struct Kind {
            const wchar_t* storedName;  // the drawing's own text of the class name
            Adesk::Int32 version;       // the kind's current version; 0 for no record kind loaded
        };
        std::vector<Kind> kinds;
        // A record of no kind the base parts are read into, one after the other.
        std::shared_ptr<ZonecoreBaseRecord> scratch;
    };
    // The number text of a record still as it was read from its drawing file, taken from its
    // filed bytes without building the record. False when the record is built already, its
    // class is no record kind loaded now, or its bytes are of a version this module does not
    // read: the caller opens the record then, and meets what an open meets.
    static bool storedNumberText(const AcDbObjectId& id, std::wstring& text, StoredKinds& kinds);
    // storedNumberText for many records: take(text) for each one it reads, in the order of
    // ids; the ids it cannot read are appended to unread, for the caller to open.
    static void storedNumberTexts(const AcDbObjectIdArray& ids, StoredKinds& kinds,
                                  const std::function<void(const std::wstring&)>& take, AcDbObjectIdArray& unread);

    Adesk::Int32 baseVersion() const { return m_baseVersion; }
    int kindNumber() const { return m_kind; }

    Acad::ErrorStatus audit(AcDbAuditInfo* auditInfo) override;
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

    // Plain fields the callers fill.
    std::wstring numberText;  // the record's number as decimal text (the numbering scan reads it)
    std::wstring nameText;
    AcDbObjectId parentId;

protected:
    explicit ZonecoreBaseRecord(int kind);
    // The kinds' own DXF part: marker and version of the kind.
    Acad::ErrorStatus dxfOutKind(AcDbDxfFiler* filer, const wchar_t* className, Adesk::Int32 version) const;
    Acad::ErrorStatus dxfInKind(AcDbDxfFiler* filer, const wchar_t* className, Adesk::Int32 current,
                                Adesk::Int32& version);
    // A stored real value that is no number reads as damage: the callers take these values
    // into lengths and areas. Answers the status the reader returns.
    static Acad::ErrorStatus damagedUnlessFinite(AcDbDwgFiler* filer, const double* values, int count);

private:
    // The number text from a record's filed bytes and class name (storedNumberText's reading).
    // The filer is the caller's, so that many records are read through one.
    static bool numberTextOfBytes(DwgMemoryFiler& filer, const std::uint8_t* data, std::size_t size,
                                  const wchar_t* className, std::wstring& text, StoredKinds& kinds);

    Adesk::Int32 m_baseVersion = 0;
    int m_kind = -1;
    AcDbObjectIdArray m_childIds;
};
