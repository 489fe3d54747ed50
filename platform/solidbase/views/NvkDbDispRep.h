// Base of every view of a part (one class per view, such as the body or the axis view). A
// view holds no state of the part: it reads the entity through the stream and draws through
// it. The view manager calls drawView, which runs preDraw, draw and postDraw in this order.
// Views are stored like any object: the base writes its version, derived views theirs.
#pragma once

#include <string>

#include "AcArray.h"
#include "AcDb.h"
#include "AcDbObject.h"
#include "AcGePoint3d.h"

class AcDbEntity;
class AcDbGripData;
class AcGeMatrix3d;
class AcGeVector3d;
class NvkDispRepTData;
class NvkStreamAcad;
class nvkVpDispCfg;

using AcDbGripDataPtrArray = AcArray<AcDbGripData*>;
using AcDbVoidPtrArray = AcArray<void*>;
using AcDbIntArray = AcArray<int>;
using AcGePoint3dArray = AcArray<AcGePoint3d>;

class NvkDbDispRep : public AcDbObject {
public:
    ACRX_DECLARE_MEMBERS(NvkDbDispRep);
    static constexpr Adesk::Int32 kCurrentVersion = 1;

    NvkDbDispRep() = default;

    // preDraw, then draw when preDraw agreed, then postDraw; answers draw's answer (0 when
    // preDraw refused or the stream has no entity).
    int drawView(NvkStreamAcad* stream, NvkDispRepTData* data);

    // The view's drawing; answers 1 when it drew (or had nothing to draw), 0 for an entity
    // it does not serve.
    virtual int draw(NvkStreamAcad* stream, NvkDispRepTData* data);
    // The base saves nothing and agrees when there is an entity and a draw.
    virtual bool preDraw(NvkStreamAcad* stream, NvkDispRepTData* data);
    // The base pops the transforms preDraw recorded in the draw data.
    virtual void postDraw(NvkStreamAcad* stream, NvkDispRepTData* data);

    // Capability queries: the view can draw through a world draw / through a viewport draw.
    // A view that can draw in viewports is drawn there (it may depend on the view).
    virtual int canDrawInWorld() const { return 1; }
    virtual int canDrawInViewport() const { return 1; }

    // The part class the view belongs to (null: any).
    virtual AcRxClass* entityClass() const { return nullptr; }

    // Grips, stretch points and object snap of the view; the base has none and answers 0.
    virtual Acad::ErrorStatus getGripPoints(const AcDbEntity* entity, AcDbGripDataPtrArray& grips,
                                            double viewUnitSize, int gripSize, const AcGeVector3d& viewDirection,
                                            int flags) const;
    virtual Acad::ErrorStatus moveGripPointsAt(AcDbEntity* entity, const AcDbGripDataPtrArray& grips,
                                               const AcGeVector3d& offset, int flags);
    virtual Acad::ErrorStatus getStretchPoints(const AcDbEntity* entity, AcGePoint3dArray& points) const;
    virtual Acad::ErrorStatus moveStretchPointsAt(AcDbEntity* entity, const AcDbIntArray& indices,
                                                  const AcGeVector3d& offset);
    bool stretchPointsEnabled() const { return m_stretchPointsEnabled; }
    void setStretchPointsEnabled(bool enabled) { m_stretchPointsEnabled = enabled; }
    // Appends snap points only; always answers 0.
    virtual int getLogicalOsnapPoints(const nvkVpDispCfg* config, const AcDbEntity* entity, AcDb::OsnapMode mode,
                                      Adesk::LongPtr marker, const AcGePoint3d& pickPoint,
                                      const AcGePoint3d& lastPoint, const AcGeMatrix3d& viewTransform,
                                      AcGePoint3dArray& points, AcDbIntArray& geometryIds) const;

    // Commands a view offers on its part (none in the base).
    virtual bool existsVirtualCmd(const std::wstring& command) const;
    virtual int doVirtualCmd(AcDbEntity* entity, const std::wstring& command);

    // Stored format: the object's fields, then Int32 version (read into versionRead()).
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

    // The version met at the last read; derived views keep theirs here as well.
    Adesk::Int32 versionRead() const { return m_version; }
    void setVersionRead(Adesk::Int32 version) { m_version = version; }

protected:
    Adesk::Int32 m_version = kCurrentVersion;

private:
    bool m_stretchPointsEnabled = false;
};
