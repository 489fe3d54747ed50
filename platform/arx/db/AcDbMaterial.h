// A render material: its name and the diffuse colour the views use for shading.
#pragma once

#include <string>

#include "AcCmColor.h"
#include "AcDbObject.h"

class AcDbMaterial : public AcDbObject {
public:
    ACRX_DECLARE_MEMBERS(AcDbMaterial);

    const wchar_t* name() const { return m_name.c_str(); }
    Acad::ErrorStatus setName(const wchar_t* name);
    // The diffuse colour; by default a neutral grey.
    AcCmEntityColor diffuseColor() const { return m_diffuse; }
    Acad::ErrorStatus setDiffuseColor(const AcCmEntityColor& color);
    const wchar_t* description() const { return m_description.c_str(); }
    Acad::ErrorStatus setDescription(const wchar_t* text);

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;

private:
    std::wstring m_name;
    std::wstring m_description;
    AcCmEntityColor m_diffuse{128, 128, 128};
};
