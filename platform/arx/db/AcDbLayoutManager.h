// The host's layout manager: makes, finds, renames and removes the paper-space layouts of a
// drawing. A new layout gets its own paper-space block record ("*Paper_Space<n>") and is stored
// in the layout dictionary ("ACAD_LAYOUT"), which is made on first use, so drawings without
// layouts read and save as before. Every call works on the given drawing, the working drawing
// when null.
#pragma once

#include "AcDb.h"
#include "Acad.h"
#include "AcDbObjectId.h"

class AcDbDatabase;

class AcDbLayoutManager {
public:
    // Refuses a null or empty name, one longer than 255 characters or holding any of
    // <>/\":;?*|,=` (eInvalidInput) and a name already used, compared without case
    // (eDuplicateKey). The new layout comes last in tab order.
    Acad::ErrorStatus createLayout(const wchar_t* name, AcDbObjectId& layoutId, AcDbObjectId& blockTableRecordId,
                                   AcDbDatabase* database = nullptr);
    // Null when there is none of that name.
    AcDbObjectId findLayoutNamed(const wchar_t* name, AcDbDatabase* database = nullptr) const;
    bool layoutExists(const wchar_t* name, AcDbDatabase* database = nullptr) const;
    Acad::ErrorStatus renameLayout(const wchar_t* oldName, const wchar_t* newName, AcDbDatabase* database = nullptr);
    // Erases the layout, its block record and everything on it.
    Acad::ErrorStatus deleteLayout(const wchar_t* name, AcDbDatabase* database = nullptr);
    int countLayouts(AcDbDatabase* database = nullptr) const;
    // The layout current in the drawing: the sheet that paper-space work goes to
    // (AcDbDatabase::paperSpaceId). Picks and selections stay in the drawing's current space.
    // eInvalidInput for an id that is no layout of the drawing.
    Acad::ErrorStatus setCurrentLayoutId(AcDbObjectId layoutId);
    // Null while no layout was made current (or it is gone).
    AcDbObjectId getCurrentLayoutId(AcDbDatabase* database = nullptr) const;
    // A copy of the layout (plot settings and everything on its sheet) under a new name at a
    // tab position (1 = first layout tab; later layouts move one on). Refuses names as
    // createLayout does.
    Acad::ErrorStatus cloneLayout(AcDbObjectId sourceLayoutId, const wchar_t* newName, int newTabOrder,
                                  AcDbObjectId* newLayoutId = nullptr, AcDbDatabase* database = nullptr);
    // With this option on a new layout gets its own paper-space viewport
    // (the whole sheet, first in its viewport list).
    void setCreateViewports(bool create) { m_createViewports = create; }
    bool createViewports() const { return m_createViewports; }
    // Redraws the layout tabs; headless there are none to redraw.
    void updateLayoutTabs() {}

    // The layout dictionary; null when the drawing has none yet and create is false.
    static AcDbObjectId layoutDictionaryId(AcDbDatabase* database, bool create);

private:
    bool m_createViewports = false;
};

// The one layout manager of the host (acdbHostApplicationServices()->layoutManager()).
AcDbLayoutManager* acdbLayoutManager();
