// The building, the construction section and the flat: tree levels without fields of their
// own. Own stored part of each: Int32 version 2 and nothing more (versions 1 and 2 accepted).
#pragma once

#include "ZonecoreBaseRecord.h"

// The shared own part of the three kinds.
class ZonecorePlainRecord : public ZonecoreBaseRecord {
public:
    static constexpr Adesk::Int32 kCurrentVersion = 2;

    Adesk::Int32 currentVersion() const override { return kCurrentVersion; }
    Adesk::Int32 versionRead() const { return m_version; }

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

protected:
    explicit ZonecorePlainRecord(int kind) : ZonecoreBaseRecord(kind) {}

private:
    Adesk::Int32 m_version = 0;
};

class ZonecoreGebaeudeRecord : public ZonecorePlainRecord {
public:
    ACRX_DECLARE_MEMBERS(ZonecoreGebaeudeRecord);
    static constexpr int kKind = 1;
    ZonecoreGebaeudeRecord() : ZonecorePlainRecord(kKind) {}
};

class ZonecoreBauabschnittRecord : public ZonecorePlainRecord {
public:
    ACRX_DECLARE_MEMBERS(ZonecoreBauabschnittRecord);
    static constexpr int kKind = 2;
    ZonecoreBauabschnittRecord() : ZonecorePlainRecord(kKind) {}
};

class ZonecoreWohnungRecord : public ZonecorePlainRecord {
public:
    ACRX_DECLARE_MEMBERS(ZonecoreWohnungRecord);
    static constexpr int kKind = 4;
    ZonecoreWohnungRecord() : ZonecorePlainRecord(kKind) {}
};
