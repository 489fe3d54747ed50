// Base of every custom part object: unit factor, catalogue link (row, table, parts set),
// part texts, alternative material and colour, insulation record, reference-edge type, the
// geometry caches of its views, the information node, the parts-list data hook, and the
// drawing through the view manager.
//
// Stored fields (after the entity's): Int32 version 1, Double unit factor, the row, table and
// parts-set ids (soft pointers), Int32 part group type, six texts (short text, catalogue,
// KDX and article codes, maker name, type name), UInt32 alternative colour, the alternative
// material and insulation record ids (soft pointers), Int32 reference-edge type, Bool changed
// mark. The texts are carried by every filer: copies and undo keep them.
//
// The catalogue classes live beside this library's object bases; the base knows its row,
// table and parts set only by id (the row's owner is the table, the table's owner the set).
// Parts-list data (nvkBauteildaten) is built by the part classes: the base answers none.
#pragma once

#include <cstdint>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "AcCmColor.h"
#include "AcDbEntity.h"
#include "AcGeVector3d.h"

class CGripUtil;
class CNode;
class nvkBauteildaten;
class nvkGeoCache;

class nvkDbBaseObject : public AcDbEntity {
public:
    ACRX_DECLARE_MEMBERS(nvkDbBaseObject);
    static constexpr Adesk::Int32 kCurrentVersion = 1;
    // Request bits of getBauteilDaten (enBtDataGetBits).
    enum enBtDataGetBits : int { kBtHeadData = 1, kBtMainData = 2, kBtTextData = 4, kBtAllData = 15 };

    // Hooks a UI module registers per part class for the entity's grips.
    using GetBaseGripPointsFunc = std::function<Acad::ErrorStatus(const nvkDbBaseObject* entity,
                                                                  AcGePoint3dArray& points, AcDbIntArray& osnapModes,
                                                                  AcDbIntArray& geometryIds)>;
    using MoveBaseGripPointsAtFunc = std::function<Acad::ErrorStatus(nvkDbBaseObject* entity,
                                                                     const AcDbIntArray& indices,
                                                                     const AcGeVector3d& offset)>;
    // The same hooks for multi-function grips (grip records with callbacks): (part, grips to
    // append to, view unit size, grip size in pixels, view direction, flags) and (part, the
    // application data of the dragged grips, offset, flags).
    using GetGripDataFunc = std::function<Acad::ErrorStatus(const nvkDbBaseObject* entity, AcDbGripDataPtrArray& grips,
                                                            double viewUnitSize, int gripSize,
                                                            const AcGeVector3d& viewDirection, int flags)>;
    using MoveGripDataFunc = std::function<Acad::ErrorStatus(nvkDbBaseObject* entity, const AcDbVoidPtrArray& appData,
                                                             const AcGeVector3d& offset, int flags)>;

    nvkDbBaseObject();
    ~nvkDbBaseObject() override;

    // --- Unit factor: catalogue millimetres times objZeinh give drawing lengths ---
    double objZeinh() const;
    Acad::ErrorStatus setObjZeinh(double factor);

    // --- Catalogue link ---
    AcDbObjectId getPartRecId() const;
    AcDbObjectId getPartDictId() const;
    AcDbObjectId getPartsSetId() const;
    Acad::ErrorStatus setPartRecId(AcDbObjectId rowId);
    Acad::ErrorStatus setPartDictId(AcDbObjectId tableId);
    Acad::ErrorStatus setPartsSetId(AcDbObjectId partsSetId);
    // Links the part to a row: the row's owner becomes the table, the table's owner the parts
    // set. A null row clears the link. A row that cannot be opened answers its open status
    // and leaves the link as it was. The part classes override it to re-take their row data.
    virtual Acad::ErrorStatus changePartRecord(AcDbObjectId rowId, bool keepReferencePoint = true);

    // --- Part texts ---
    std::wstring getKurztext() const;
    Acad::ErrorStatus setKurztext(const std::wstring& text);
    virtual std::wstring getCatalogKuerzel() const;
    Acad::ErrorStatus setCatalogKuerzel(const std::wstring& text);
    std::wstring getKDXKuerzel() const;
    Acad::ErrorStatus setKDXKuerzel(const std::wstring& text);
    virtual std::wstring getArtikelNummer() const;
    Acad::ErrorStatus setArtikelNummer(const std::wstring& text);
    std::wstring getHerstellerName() const;
    Acad::ErrorStatus setHerstellerName(const std::wstring& text);
    int getBauteilGruppenTyp() const;
    Acad::ErrorStatus setBauteilGruppenTyp(int type);
    // The type name shown in lists (empty unless set).
    virtual std::wstring getTypeName() const;
    Acad::ErrorStatus setTypeName(const std::wstring& text);

    // --- Alternative material and colour (override the table's in material-colour mode) ---
    AcCmColor getAltMatColor() const;
    Acad::ErrorStatus setAltMatColor(const AcCmColor& color);
    AcDbObjectId getAltMatId() const;
    Acad::ErrorStatus setAltMatId(AcDbObjectId materialId);
    // The entity's material; the views draw with it, so the caches are reset.
    Acad::ErrorStatus setMaterial(AcDbObjectId materialId, bool doSubents = true);

    // --- Insulation record and reference edge ---
    AcDbObjectId getIsoDictRecId() const;
    Acad::ErrorStatus setIsoDictRecId(AcDbObjectId recordId);
    virtual int getBezugType() const;
    Acad::ErrorStatus setBezugType(int type);

    // --- Changed mark (set by edits the UI examines later) ---
    bool isChanged() const;
    Acad::ErrorStatus setChanged(bool changed);

    // --- Geometry caches of the views ---
    // The cache for (view class, display mode, segment count, view direction, regeneration
    // type); a new, invalid one when none matches. At most kMaxGeoCaches are kept per part:
    // the oldest goes first. The pointer stays valid until the caches are reset or the
    // cache is pushed out by newer keys, so callers use it within one draw.
    static constexpr int kMaxGeoCaches = 32;
    // What else of the part its views read besides the key's values (a connected part: which
    // ports are joined); part of every cache's key, so a change of it draws afresh.
    virtual std::uint64_t geoCacheState() const { return 0; }
    nvkGeoCache* getGeoCacheFor(const AcRxClass* viewClass, int displayMode, int segments,
                                const AcGeVector3d& viewDirection, int regenType = 0) const;
    int geoCacheCount() const;
    void resetAllGeoCaches() const;
    // While one lives, every part draws afresh: the caches asked for are new ones kept apart
    // (for the length of the scope) and the parts' own kept caches are neither read nor
    // changed. The host's check of kept graphics compares such a draw with the usual one.
    struct GeoCacheEntry;  // one cache with its key
    class FreshGeometryScope {
    public:
        FreshGeometryScope();
        ~FreshGeometryScope();
        FreshGeometryScope(const FreshGeometryScope&) = delete;
        FreshGeometryScope& operator=(const FreshGeometryScope&) = delete;
    };
    void transformAllGeoCaches(const AcGeMatrix3d& transform) const;

    // --- Information and parts-list data ---
    // A new node "Attributes" with one attribute node per part text that is set; the caller
    // owns it.
    virtual CNode* getInfoNode() const;
    virtual void getInfoVariables(std::map<std::wstring, std::wstring>& variables) const;
    virtual std::wstring summaryInfo() const;
    // Parts-list data for the request bits; the caller owns it. The base has none.
    virtual nvkBauteildaten* getBauteilDaten(int requestBits) const;

    // --- Grip hooks per part class (the nearest registered class in the chain answers) ---
    static void AddFuncGetBaseGripPoints(const AcRxClass* partClass, GetBaseGripPointsFunc function);
    static void AddFuncMoveBaseGripPointsAt(const AcRxClass* partClass, MoveBaseGripPointsAtFunc function);
    static void AddFuncGetBaseGripPoints(const AcRxClass* partClass, GetGripDataFunc function);
    static void AddFuncMoveBaseGripPointsAt(const AcRxClass* partClass, MoveGripDataFunc function);
    // Removes both kinds of hooks of the class.
    static void RemoveGripFuncs(const AcRxClass* partClass);
    // A new grip record of this part under the name (the caller hands it to the grip library).
    CGripUtil* createGrip(const std::wstring& gripName) const;

    // --- Filing ---
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
    // The base's version met at the last read.
    Adesk::Int32 baseVersionRead() const { return m_versionRead; }

protected:
    bool subWorldDraw(AcGiWorldDraw* worldDraw) override;
    void subViewportDraw(AcGiViewportDraw* viewportDraw) override;
    Adesk::UInt32 subSetAttributes(AcGiDrawableTraits* traits) override;
    // A uniform scale multiplies the unit factor; the caches follow the transform.
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& transform) override;
    // The end of a write open: when the filed state differs from the one at the last write
    // close, the kept graphics are dropped, unless they were transformed with the part in this
    // open. So a setter that forgets to reset them cannot leave the old picture on screen.
    Acad::ErrorStatus subClose() override;
    // Lists class, handle, layer, unit factor, catalogue texts on the command line.
    void subList() const override;
    // Breaks the part into what its views draw in the explode regeneration, each piece appended
    // to the caller's set (the caller owns them):
    // - polylines of two points become lines, longer ones 3D polylines, polygons closed 3D
    //   polylines; circles and arcs become circles and arcs;
    // - meshes and shells become polyface meshes (faces of more than four corners are split
    //   into triangles; a shell with more vertices than one polyface can number is split over
    //   several polyfaces), keeping the invisible edges;
    // - an entity the views draw as a whole (the 3D solids of the explode regeneration, the
    //   entities of a catalogue block) is copied as it is, under the transform in force;
    //   other drawables (block definitions) are opened up and their entities taken likewise;
    // - points, texts and construction lines are left out.
    // Pieces drawn through the part's own traits take the part's properties with the colour,
    // layer, line type and line weight the view set; copied entities keep their own and take
    // the part's layer only when they have none. An invisible part gives nothing.
    Acad::ErrorStatus subExplode(AcDbVoidPtrArray& entitySet) const override;
    Acad::ErrorStatus subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray& osnapModes,
                                       AcDbIntArray& geomIds) const override;
    Acad::ErrorStatus subMoveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) override;
    // Multi-function grips come from the registered hook of the class; without one the host
    // is told there are none of this kind (it then uses the plain grips).
    Acad::ErrorStatus subGetGripPoints(AcDbGripDataPtrArray& grips, double viewUnitSize, int gripSize,
                                       const AcGeVector3d& viewDirection, int flags) const override;
    Acad::ErrorStatus subMoveGripPointsAt(const AcDbVoidPtrArray& appData, const AcGeVector3d& offset,
                                          int flags) override;

private:
    double m_objZeinh = 1.0;
    AcDbObjectId m_partRecId;
    AcDbObjectId m_partDictId;
    AcDbObjectId m_partsSetId;
    int m_bauteilGruppenTyp = 0;
    std::wstring m_kurztext;
    std::wstring m_catalogKuerzel;
    std::wstring m_kdxKuerzel;
    std::wstring m_artikelNummer;
    std::wstring m_herstellerName;
    std::wstring m_typeName;
    AcCmColor m_altMatColor{AcCmEntityColor::kNone};
    AcDbObjectId m_altMatId;
    AcDbObjectId m_isoDictRecId;
    int m_bezugType = 0;
    bool m_changed = false;
    Adesk::Int32 m_versionRead = 0;
    mutable std::vector<std::unique_ptr<GeoCacheEntry>> m_geoCaches;
    std::uint64_t m_filedDigest = 0;          // of the filed state at the last write close
    mutable bool m_geoCachesTransformed = false;  // in the current write open
};
