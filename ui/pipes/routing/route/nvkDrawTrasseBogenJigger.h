// The route bend jig (construct item 27): turns a route. One bend per route line is placed at
// the ends of the pipes that the route pipe step appended; the user drags the orientation of
// the turn about the reference line's inlet axis (or chooses left / right, a fixed angle, a
// height jump) and every other line's bend follows so that the bundle stays parallel: each
// further bend takes the reference bend's angle and plane, sits on the axis of its own
// incoming pipe and keeps its line's offset and reference-edge height. Accepting the turn
// appends the bends (after the slope alignment of the reference bend) and continues the route
// with a route pipe step (item 26).
//
// Choices of this module:
// - The further bends are placed by turning each line's offset from the reference line (as it
//   stood before the turn) with the reference bend; the corner of a line's bend is where that
//   moved outlet axis meets the line's own incoming pipe axis. This holds the rule above for
//   horizontal, vertical and oblique turns alike, so no separate placements are kept for
//   vertical pipes or vertical outlets.
// - After the slope alignment of the reference bend the further bends are placed again, so the
//   bundle stays parallel on a sloped route too.
// - The keywords that end the step in phase 1 ("USE-DEFAULTANGLE", "SET-DEFAULTANGLE",
//   "FIXANGLE") continue the route exactly as an accepted turn does.
// - The UCS of the turn follows the step's connection only; it is not turned towards a bend
//   direction, nor built from the first two pipes. The acquired angle is read about the inlet
//   axis whatever the UCS (cursorTurn), so the turn goes to the side of the orientation point
//   in every UCS; and a turn is never handed a forced up vector (only the route pipes after a
//   turn are), so a UCS from the pipes would have nothing to start from.
// - The route width is the last line's radius and insulation beyond its offset, also for a
//   route of one line: the guide-side change then moves the single line by its own radius and
//   insulation, as it moves a bundle by its width, and a turn at a wall shifts nothing (there
//   is no other line to turn short or beyond).
// - A typed default angle outside (0, 180] degrees is refused with the message of an angle that
//   cannot be set, the stored one kept; an offered fixed angle is taken only when every line's
//   fixed-angle table has it, before any bend changes, so a refused angle leaves the turn as it
//   was.
#pragma once

#include <cfloat>
#include <utility>
#include <vector>

#include "AcGeMatrix3d.h"
#include "AcGePoint3d.h"
#include "AcGeVector3d.h"
#include "NvkAnschluss.h"
#include "nvkTrasseJiggerBase.h"

class nvkDbBogen;

class nvkDrawTrasseBogenJigger : public nvkTrasseJiggerBase {
public:
    static nvk3dBaseJigger* create();

    DragStatus sampler() override;
    AcDbEntity* entity() const override;
    bool undoStep(nvk3dBaseConstruct* construct, nvk3dBaseConstructData* data, nvk3dBaseConstructData* record) override;
    bool redoStep(nvk3dBaseConstruct* construct, nvk3dBaseConstructData* data, nvk3dBaseConstructData* record) override;
    bool createStepPart() override;
    void updateMenuStates() override;
    int updateGeometry() override;
    int handleDragResult(int status) override;
    void endStep() override;
    bool setDynDimensionValue(int index, double value) override;

    // Applies a dragged rotation angle as the sampler does; -6 when unchanged.
    int applyAngleSample(double angle);
    // The turn about `axis` (from the outlet side `turn0` the bend had at step start) that an
    // angle acquired in the UCS (x, y) stands for: the outlet points to the side of the
    // orientation point wherever that point lies off the axis; a UCS plane holding the axis
    // (a horizontal inlet in plan) gives the two sides exactly and up/down in between.
    static double cursorTurn(double ucsAngle, const AcGeVector3d& ucsX, const AcGeVector3d& ucsY,
                             const AcGeVector3d& axis, const AcGeVector3d& turn0);
    // The slope alignment of the reference bend at the end of the step; the rounds the solver
    // used (0 when it did not run).
    int alignSlope();
    // Snaps an angle (radians): 0 refused, 1 with the snapped angle and the catalogue row.
    int snapAngle(double& angleOut, AcDbObjectId& recordOut, double angle, bool force) const;

    // For tests.
    nvkDbBogen* referenceBend() const;
    nvkDbBogen* lineBend(std::size_t line) const;
    int phase() const { return m_phase; }
    double routeWidth() const { return m_routeWidth; }
    double turnShift() const { return m_turnShift; }
    bool fixedAngleRoute() const { return m_fixedAngle; }
    const std::vector<double>& offeredAngles() const { return m_offered; }
    const std::vector<double>& allowedAngles() const { return m_allowed; }
    void setBendDirection(const AcGeVector3d& direction) { m_bendDirection = direction; m_updateRequested = true; }

private:
    std::wstring buildMenu() const;
    // The angles of a bend's own table for its own nominal size (degrees), with their rows.
    static void tableAngles(const nvkDbBogen* bend, std::vector<double>& degrees, AcDbObjectIdArray* rows);
    static AcDbObjectId rowForAngle(const nvkDbBogen* bend, double degrees);
    // Places the reference bend again with a row (null: its own) and an angle, by its axis
    // point in axis-point mode or else by its inlet, both at the pivot.
    void replaceReference(AcDbObjectId row, double angle);
    void placeFurtherLines();
    void stretchPreviousPipes();
    // Line `line`'s adapter onto its bend's inlet, its pipe's end onto the adapter (or the bend).
    void followBend(std::size_t line);
    void followReferenceBend();
    void applyFixedAngle(double degrees);
    void finishStep();
    void setUcsForStep();

    // The steps of creating the step's parts.
    void resetStep();
    // A vertical reference pipe leaves the reference edge to the user; false on cancel.
    bool takeReferenceEdge();
    // Line j's bend at offset `sum`, the first one prepared at the connection; false when the
    // preparation refuses it.
    bool makeLineBend(std::size_t j, double& sum);
    void captureReference(nvkDbBogen* reference);
    void measureLineOffsets(const nvkDbBogen* reference);

    // The answers of the drag, one function per keyword family.
    int endDrag();
    void turnQuarter(const std::wstring& keyword);
    void toggleAxisMode(nvkDbBogen* reference);
    void switchGuideSide(nvkDbBogen* reference);
    int useDefaultAngle(nvkDbBogen* reference);
    int setDefaultAngle();
    int takeOfferedAngle(const std::wstring& keyword, nvkDbBogen* reference);
    int jumpToHeight(int mode, nvkDbBogen* reference);

    int m_phase = 0;
    double m_orientationOffset = 0.0;
    double m_lastAngle = DBL_MAX;
    bool m_newAngle = false;
    bool m_updateRequested = false;
    AcGeMatrix3d m_rotation;
    AcGeMatrix3d m_inversePrevious;
    AcGePoint3d m_pivot;
    AcGeVector3d m_rotationAxis{1.0, 0.0, 0.0};
    bool m_axisMode = false;
    AcGeVector3d m_bendDirection{0.0, 0.0, 0.0};
    bool m_useDefaultAngle = true;
    double m_defaultAngle = 1.5707963267948966;
    bool m_fixedAngle = false;
    std::vector<double> m_allowed;           // degrees
    AcDbObjectIdArray m_allowedRecords;
    std::vector<double> m_offered;           // degrees
    double m_routeWidth = 0.0;
    bool m_guideSide = false;
    double m_slopeAngle = 0.0;
    int m_slopeDirection = 0;
    bool m_typedAngle = false;
    AcDbObjectId m_transitionId;
    // Per line: its offset vector from the reference pipe's axis, taken before the turn.
    std::vector<AcGeVector3d> m_lineOffsets;
    NvkAnschluss m_port0Copy;
    int m_bezug0 = 4;  // the reference bend's reference-edge type at port 0 when the step began
    // The UCS axes of the step and the outlet side of the reference bend at step start.
    AcGeVector3d m_ucsX{1.0, 0.0, 0.0};
    AcGeVector3d m_ucsY{0.0, 1.0, 0.0};
    AcGeVector3d m_turn0{0.0, 1.0, 0.0};
    // The ends of the incoming pipes as the route pipe step left them; a step that ends without
    // bends (Ende, a cancel) puts them back, so the route ends where the user accepted it.
    std::vector<nvkTrasseTurnData::LineEnd> m_pipeEnds;
    bool m_bendsMade = false;
    void restorePipeEnds();
    // A turn at a wall or pipe ("BOW_TRASSE": 0 before, 1 behind, 2 on it): the turning point
    // was found for the reference line, so when the other lines would turn beyond it (before)
    // or short of it (behind, on) every bend moves back or on by the route width over the
    // sine of the angle; the shift is undone when the turn no longer needs it.
    void applyTurnShift();
    double m_turnShift = 0.0;  // along the reference bend's port-0 normal
    // Lines whose incoming pipes do not run along the reference bend's inlet: with a
    // horizontal outlet every bend goes onto the reference pipe's start plane (at its own
    // pipe's start) and then 2.5 route widths less its offset forward, once, until the outlet
    // turns away; with a vertical outlet the first such line's bend starts 10 ahead of its
    // pipe's start and the others take the plane of its inlet. Each pipe ends at its bend.
    void realignMisalignedLines();
    // Moves the pivot of the turn with the reference bend.
    void movePivot(const AcGeVector3d& shift);
    bool m_realigned = false;
    bool m_replacedVertical = false;
    AcGeVector3d m_realignedOutlet{0.0, 0.0, 0.0};
};
