// A viewport record of a drawing: the view of one model-space viewport (view direction from the
// target towards the viewer, target, front and back clip planes). This host has one viewport
// per drawing, kept as the record "*Active" in the drawing's "ACAD_VPORT" dictionary;
// acedVports2VportTableRecords writes the current view into it.
//
// Stored fields (after AcDbObject's): Int32 version 1; String name; Vector view direction;
// Point target; Bools front and back clip; Doubles front and back clip distances.
#pragma once

#include <string>

#include "AcDbObject.h"
#include "AcGePoint3d.h"
#include "AcGeVector3d.h"

class AcDbViewportTableRecord : public AcDbObject {
public:
    ACRX_DECLARE_MEMBERS(AcDbViewportTableRecord);
    static constexpr Adesk::Int32 kCurrentVersion = 1;

    std::wstring name() const { assertReadEnabled(); return m_name; }
    AcGeVector3d viewDirection() const { assertReadEnabled(); return m_viewDirection; }
    void setViewDirection(const AcGeVector3d& direction);
    AcGePoint3d target() const { assertReadEnabled(); return m_target; }
    void setTarget(const AcGePoint3d& target) { assertWriteEnabled(); m_target = target; }
    bool frontClipEnabled() const { assertReadEnabled(); return m_frontClip; }
    bool backClipEnabled() const { assertReadEnabled(); return m_backClip; }
    double frontClipDistance() const { assertReadEnabled(); return m_frontDistance; }
    double backClipDistance() const { assertReadEnabled(); return m_backDistance; }
    void setFrontClip(bool on, double distance);
    void setBackClip(bool on, double distance);

    // The "*Active" record of the drawing, made when missing; null id on failure.
    static AcDbObjectId activeRecordFor(AcDbDatabase* database);

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;

private:
    std::wstring m_name = L"*Active";
    AcGeVector3d m_viewDirection = AcGeVector3d::kZAxis;
    AcGePoint3d m_target;
    bool m_frontClip = false;
    bool m_backClip = false;
    double m_frontDistance = 0.0;
    double m_backDistance = 0.0;
};

// The active viewport of the working drawing (its "*Active" record); null id without one.
AcDbObjectId acedActiveViewportId();
// Writes the current view into the working drawing's viewport record. RTNORM, or RTERROR
// without a working drawing.
int acedVports2VportTableRecords();
