// The project: the root of a building tree. Its two values are the callers'.
// Own stored part: Int32 version 3, Double value 1, Double value 2 (versions 1 and 2 stop
// after the version).
#pragma once

#include "ZonecoreBaseRecord.h"

class ZonecoreProjektRecord : public ZonecoreBaseRecord {
public:
    ACRX_DECLARE_MEMBERS(ZonecoreProjektRecord);
    static constexpr int kKind = 0;
    static constexpr Adesk::Int32 kCurrentVersion = 3;

    ZonecoreProjektRecord();

    Adesk::Int32 currentVersion() const override { return kCurrentVersion; }
    Adesk::Int32 versionRead() const { return m_version; }

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

    double value1 = 0.0;
    double value2 = 0.0;

private:
    Adesk::Int32 m_version = 0;
};
