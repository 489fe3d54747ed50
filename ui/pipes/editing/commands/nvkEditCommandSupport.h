// Helpers the edit commands share: the part pick, world points, display properties carried
// from one part to new ones, erasing a part with the links to it, putting new parts into the
// drawing joined to their neighbours, and the host command fallback.
#pragma once

#include <initializer_list>
#include <string>

#include "AcCmColor.h"
#include "AcDb.h"
#include "AcDbObjectId.h"
#include "AcGeMatrix3d.h"
#include "AcGePoint3d.h"
#include "AcGeVector3d.h"

class AcDbEntity;
class nvkDbConnectedObject;

namespace nvkEditCmd {

// "prompt" with arx entity selection; false for any answer but a picked entity. The point is
// converted from the user coordinate system to world coordinates.
bool pickEntity(const std::wstring& prompt, AcDbObjectId& id, AcGePoint3d& worldPoint);

struct DisplayProps {
    bool known = false;
    AcCmColor colour;
    AcDbObjectId layer;
    AcDbObjectId linetype;
    AcDb::LineWeight lineweight = AcDb::kLnWtByLayer;
    void takeFrom(const AcDbEntity* entity);
    // Those the display scheme gives a pipe placed with the entity: the pipe layer of its
    // storey, trade and medium (the entity's own layer when the drawing has no such layer),
    // the plan type's colour, line type and weight by layer.
    void takePipePropsFor(const AcDbEntity* entity);
    void applyTo(AcDbEntity* entity) const;
};

// Frees every port of the open partner that points at the port of the part.
void freePortsNaming(nvkDbConnectedObject* partner, AcDbObjectId partId, int port);
// Frees every port of the part and the partners' ports that point back at it (the partners
// are opened here; the part is open for write).
void detachPorts(nvkDbConnectedObject* part);
// Opens the id for write, detaches its ports when it is a connected part and erases it.
bool eraseDetached(AcDbObjectId id);

// Appends the new parts to model space of the working drawing with the properties and joins
// every free port lying on a free port of the others or of `neighbours` and facing it. The
// ids go to `ids`; parts that cannot be appended are deleted.
void insertJoined(AcArray<AcDbEntity*>& parts, const DisplayProps& props, const AcDbObjectIdArray& neighbours,
                  AcDbObjectIdArray& ids);

// The current view direction (towards the viewer).
AcGeVector3d viewDirection();

// The entity made the pick-first selection and the command text sent to the current document.
void runHostCommandOn(AcDbObjectId id, const wchar_t* command);

// A translated OK box.
void message(const wchar_t* text);

}  // namespace nvkEditCmd

namespace nvkEditCmd {

// A menu key translated, then its conversions ("%lld", "%.0f", "%s", "%i") replaced in order
// by the given texts, each escaped for the menu grammar; conversions beyond them are left out.
std::wstring formatMenuKey(const std::wstring& key, std::initializer_list<std::wstring> values);
// The keyword answered from a context menu of the text (empty: nothing chosen).
std::wstring showContextMenu(const std::wstring& text);
// The current user coordinate system, put back when the scope ends on every path.
class SavedUcs {
public:
    SavedUcs();
    ~SavedUcs();
    SavedUcs(const SavedUcs&) = delete;
    SavedUcs& operator=(const SavedUcs&) = delete;

private:
    AcGeMatrix3d m_ucs;
    bool m_saved = false;
};

}  // namespace nvkEditCmd
