// The room. Its values, points, text and id are the callers'.
// Own stored part: Int32 version 6; Doubles R1 to R7; Point2d P1, P2; Double R8; Point2d P3,
// P4; from version 3 Doubles R9, R10; from version 4 the String text; from version 5 the hard
// pointer id; from version 6 Doubles R11, R12. Older versions keep the later fields as they
// were.
#pragma once

#include <string>

#include "AcGePoint2d.h"
#include "ZonecoreBaseRecord.h"

class ZonecoreRaumRecord : public ZonecoreBaseRecord {
public:
    ACRX_DECLARE_MEMBERS(ZonecoreRaumRecord);
    static constexpr int kKind = 5;
    static constexpr Adesk::Int32 kCurrentVersion = 6;

    ZonecoreRaumRecord();

    Adesk::Int32 currentVersion() const override { return kCurrentVersion; }
    Adesk::Int32 versionRead() const { return m_version; }

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

    double values[12] = {};  // R1 .. R12
    AcGePoint2d points[4];   // P1 .. P4
    std::wstring text;
    AcDbObjectId objectId;

private:
    Adesk::Int32 m_version = 0;
};
