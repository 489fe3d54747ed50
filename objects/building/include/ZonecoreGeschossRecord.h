// The storey. Its values and flag are the callers'.
// Own stored part: Int32 version 3, Double values 1 to 3, then (from version 3) Double value 4
// and the flag, filed as a Boolean. Versions 1 and 2 keep value 4 and the flag as they were.
#pragma once

#include "ZonecoreBaseRecord.h"

class ZonecoreGeschossRecord : public ZonecoreBaseRecord {
public:
    ACRX_DECLARE_MEMBERS(ZonecoreGeschossRecord);
    static constexpr int kKind = 3;
    static constexpr Adesk::Int32 kCurrentVersion = 3;
    // A new storey's flag. Filed as a Boolean, it reads back as 1 (stored files rely on the
    // Boolean form).
    static constexpr int kNewFlag = -32768;

    ZonecoreGeschossRecord();

    Adesk::Int32 currentVersion() const override { return kCurrentVersion; }
    Adesk::Int32 versionRead() const { return m_version; }

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

    double values[4] = {0.0, 0.0, 0.0, 0.0};
    int flag = kNewFlag;

private:
    Adesk::Int32 m_version = 0;
};
