// A paper-space layout: its name and tab order, the block record that holds what lies on the
// sheet (viewports and annotations) and the sheet size in millimetres. Layouts live in the
// layout dictionary ("ACAD_LAYOUT" in the named-object dictionary) under their names; the
// layout manager (AcDbLayoutManager.h) makes and removes them.
#pragma once

#include <string>

#include "AcDbPlotSettings.h"

class AcDbLayout : public AcDbPlotSettings {
public:
    ACRX_DECLARE_MEMBERS(AcDbLayout);
    static constexpr Adesk::Int32 kVersion = 1;

    AcDbLayout();

    Acad::ErrorStatus getLayoutName(const wchar_t*& name) const;
    std::wstring layoutName() const { assertReadEnabled(); return m_name; }
    // Renaming a stored layout is the manager's (renameLayout); this sets the field only.
    Acad::ErrorStatus setLayoutName(const wchar_t* name);
    int getTabOrder() const { assertReadEnabled(); return m_tabOrder; }
    Acad::ErrorStatus setTabOrder(int order);
    AcDbObjectId getBlockTableRecordId() const { assertReadEnabled(); return m_blockId; }
    Acad::ErrorStatus setBlockTableRecordId(AcDbObjectId id);

    // The sheet size (getPlotPaperSize, setPlotPaperSize) comes with the plot settings.

    // The viewports on the sheet in drawing order (erased ones left out).
    AcDbObjectIdArray getViewportArray() const;

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;

private:
    std::wstring m_name;
    int m_tabOrder = 0;
    AcDbObjectId m_blockId;
};
