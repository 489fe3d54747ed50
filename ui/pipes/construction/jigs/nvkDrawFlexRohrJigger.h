// The step of the construction that draws a flexible pipe (hose, construct item 25): no part
// is dragged; the user picks the path's control points one after another, starting or ending
// on a free connection of another part, and the hose is made and appended as soon as the
// picking ends. The step then slopes the hose, joins its end to a connection it was snapped
// onto (with adapters where the connection types need them) and decides which part follows.
//
// Choices of this module:
// - The construction framework drags a step only when createStepPart says so, and hands the
//   drag's status to handleDragResult. This step therefore answers true once it has picked,
//   and its sampler answers what the picking ended with, without asking for more input: 0 when
//   the picking ended normally, a keyword's number when a keyword of the step's menu ended it
//   (the hose is made from the points picked before), -1 when nothing could be drawn. When a
//   keyword leaves the step open, the next drag asks for another keyword or Enter.
// - The hose's end is moved by the step itself (its last path point replaced, its end
//   direction kept) once the hose's move check accepts the new end: the hose's own end-point
//   move only checks. So a slope, a bend point and the open end of an adapter chain really
//   move the end.
// - A hose whose end sits on a snapped connection is not sloped: the slope would pull the end
//   off the connection it is to be joined to.
// - A hose that begins at a connection is joined to it when it is appended.
// - A snapped end is joined here (joinSnappedHoseEnd), not through the straight pipe's
//   routine: the hose is already in the drawing when it is joined.
#pragma once

#include <cfloat>
#include <memory>
#include <string>

#include "AcDbObjectId.h"
#include "AcGePoint3d.h"
#include "nvkPipeBaseJigger.h"

class nvkDbFlexRohr;

class nvkDrawFlexRohrJigger : public nvkPipeBaseJigger {
public:
    static nvk3dBaseJigger* create();

    // Picks the points and makes the hose (see above).
    bool createStepPart() override;
    DragStatus sampler() override;
    int handleDragResult(int status) override;
    void endStep() override;
    // A step back takes the hose away with what was drawn on from it in its step (a height
    // change); a step forward again puts them back.
    bool undoStep(nvk3dBaseConstruct* construct, nvk3dBaseConstructData* data, nvk3dBaseConstructData* record) override;
    bool redoStep(nvk3dBaseConstruct* construct, nvk3dBaseConstructData* data, nvk3dBaseConstructData* record) override;

    // Moves the hose's end up or down by the drawing's slope; 1.
    int applySlope();
    // Recomputes the free distance ahead of the current connection.
    void setupRealtimeCheck();
    // Joins the hose's end to the connection its last point snapped onto, through an adapter
    // chain where needed (the hose then ends at the chain's open end). False when nothing was
    // snapped, the end does not sit on the connection facing it (a hose's end is checked in
    // place and direction, unlike the straight pipe's snap, which checks the place only) or no
    // chain was found (with a message).
    bool joinSnappedHoseEnd();

    AcDbObjectId pipeId() const { return m_pipeId; }
    bool endConnected() const { return m_endConnected; }
    double freeDistance() const { return m_freeDistance; }

private:
    // Moves the hose's end to the point when its move check accepts it; false otherwise.
    bool moveHoseEnd(const AcGePoint3d& point);
    // The hose's port 1 (position and exit direction); false when the hose does not open.
    bool hoseEnd(AcGePoint3d& position, AcGeVector3d& direction) const;
    // Makes the menu of keywords the picking accepts (those of handleDragResult).
    void setupMenu();

    // The hose's control points as the user picks them: the start (a connection, or the first
    // point), its direction ds, the end's direction de, how many connections were picked.
    struct HosePath {
        AcGePoint3dArray points;
        AcGePoint3d start;
        AcGeVector3d ds{0.0, 0.0, 0.0};
        AcGeVector3d de{0.0, 0.0, 0.0};
        int snappedCount = 0;
    };
    enum class PickNext { More, Done, Stop };
    // Picks the points until the second connection or a keyword; the keyword's index, else kNormal.
    int pickHosePath(HosePath& path);
    // The index of the step's keyword just typed, kNormal when it is none of them.
    int typedKeyword();
    // A picked connection: the first becomes the start, the second the end (with two extra points
    // where both face one way), further ones are plain points.
    PickNext addConnection(HosePath& path, const NvkAnschluss& connection, AcDbObjectId part, int port);
    // The hose along the path into the drawing, joined at its start, the step going on from its end.
    void appendHose(HosePath& path, AcDbObjectId row, int status);

    AcDbObjectId m_pipeId;
    // The connection the hose begins at (null when it begins in free space).
    AcDbObjectId m_startPart;
    int m_startPort = -1;
    std::wstring m_partsSetName;
    bool m_startedAtConnection = false;
    bool m_endConnected = false;
    int m_pickStatus = kNull;
    double m_freeDistance = DBL_MAX;
    // The data at the hose's end when no construct owns it (a step run on its own).
    std::unique_ptr<nvk3dBaseConstructData> m_ownData;
};
