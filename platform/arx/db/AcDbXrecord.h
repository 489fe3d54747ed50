// A record of typed values (a result-buffer chain) kept in a dictionary: how settings and
// other small data live inside a drawing.
#pragma once

#include "AcDbObject.h"

struct resbuf;

class AcDbXrecord : public AcDbObject {
public:
    ACRX_DECLARE_MEMBERS(AcDbXrecord);
    AcDbXrecord();
    ~AcDbXrecord() override;

    // A copy of the data; the caller frees it with acutRelRb.
    Acad::ErrorStatus rbChain(resbuf** chain) const;
    Acad::ErrorStatus setFromRbChain(const resbuf* chain);

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;

private:
    resbuf* m_data = nullptr;
};
