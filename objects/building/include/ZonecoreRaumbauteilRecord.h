// A room component (wall, floor, ceiling ... as the callers use it): two small integers, six
// values, a text, a direction, an object id, the id of its marker entity, two contours of 3D
// points and a flag. Unlike the other records it gives extents of its own: its contour points.
//
// Own stored part: Int32 version 4; Int8 small integers 1 and 2; Doubles 1 to 4; String text;
// hard pointer id; hard pointer marker id; Vector3d direction; Int32 count and the points of
// the first contour; the same for the second; from version 3 Double 5; from version 4 Double
// 6 and the flag (Boolean).
#pragma once

#include <string>

#include "AcGePoint3d.h"
#include "AcGeVector3d.h"
#include "ZonecoreBaseRecord.h"

class ZonecoreRaumbauteilRecord : public ZonecoreBaseRecord {
public:
    ACRX_DECLARE_MEMBERS(ZonecoreRaumbauteilRecord);
    static constexpr int kKind = 6;
    static constexpr Adesk::Int32 kCurrentVersion = 4;
    // More contour points than this in a stored record are refused as damage.
    static constexpr Adesk::Int32 kMaxContourPoints = 10000000;

    ZonecoreRaumbauteilRecord();

    Adesk::Int32 currentVersion() const override { return kCurrentVersion; }
    Adesk::Int32 versionRead() const { return m_version; }
    // Extends the box by the chosen contour's points; false (box unchanged) when it has none.
    bool collectExtents(AcDbExtents& box, bool secondContour) const override;

    // The first (false) or second (true) contour.
    void setKonturPoints(const AcGePoint3dArray& points, bool second);
    int getKonturPoints(AcGePoint3dArray& points, bool second) const;
    // Erases the marker entity; false when it cannot be opened for write.
    bool eraseMarker();

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

    int small1 = 0;  // stored as 8-bit values
    int small2 = 0;
    double values[6] = {};
    std::wstring text;
    AcDbObjectId objectId;
    AcDbObjectId markerId;
    AcGeVector3d direction;
    int flag = 0;

private:
    Adesk::Int32 m_version = 0;
    AcGePoint3dArray m_contour1;
    AcGePoint3dArray m_contour2;
};
