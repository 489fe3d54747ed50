// Base of the named records of the symbol tables, and the two small record kinds
// (registered applications, text styles).
#pragma once

#include <string>

#include "AcDbObject.h"

class AcDbSymbolTableRecord : public AcDbObject {
public:
    ACRX_DECLARE_MEMBERS(AcDbSymbolTableRecord);

    Acad::ErrorStatus getName(const wchar_t*& name) const { assertReadEnabled(); name = m_name.c_str(); return Acad::eOk; }
    // The name copied into a new[] buffer the caller frees.
    Acad::ErrorStatus getName(wchar_t*& name) const;
    const std::wstring& name() const { return m_name; }
    // Names may not be empty or hold the characters <>/\":;?*|,=`.
    Acad::ErrorStatus setName(const wchar_t* name);
    bool isDependent() const { return false; }
    bool isResolved() const { return true; }

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;

private:
    std::wstring m_name;
};

class AcDbRegAppTableRecord : public AcDbSymbolTableRecord {
public:
    ACRX_DECLARE_MEMBERS(AcDbRegAppTableRecord);
};

class AcDbTextStyleTableRecord : public AcDbSymbolTableRecord {
public:
    ACRX_DECLARE_MEMBERS(AcDbTextStyleTableRecord);

    double textSize() const { return m_textSize; }
    Acad::ErrorStatus setTextSize(double size);
    const wchar_t* fileName() const { return m_fileName.c_str(); }
    Acad::ErrorStatus setFileName(const wchar_t* name);
    double xScale() const { return m_xScale; }
    Acad::ErrorStatus setXScale(double scale);

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;

private:
    double m_textSize = 0.0;
    double m_xScale = 1.0;
    std::wstring m_fileName = L"DejaVuSans.ttf";
};
