// CVorwand: the pre-wall element, a straight installation wall standing in front of a solid
// wall or free in the room as a partition. Forms: 0 straight (top may be inclined across the
// depth below 50 degrees), 1 one ridge point, 2 two ridge points, 3 a top rising across the
// depth over all but a flat 130 mm strip (50 degrees and more), 4 like 0 without openings.
//
// The outline exists twice: as dimensions (length, depth, heights, ridges, extensions) and as
// the vertex list of the body; computeOutline(true) makes the vertices from the dimensions,
// computeOutline(false) and the tail of every call the dimensions from the vertices.
//
// The wall frame: X across the depth (from the base line to the far side), Y along the base
// line, Z up, origin at the start point.
#pragma once

#include <cfloat>
#include <memory>
#include <string>
#include <vector>

#include "AcCmColor.h"
#include "AcGeMatrix3d.h"
#include "AcGePlane.h"
#include "CInstwand.h"
#include "CVorwandBody.h"

class CVorwand;

// What stands at an end of a pre-wall.
enum CouplingKind : int {
    kFreeEnd = 0,
    kMassiveWall = 1,
    kPreWallCoupling = 2,
    kLightWallOrCorner = 3,  // a light wall, or a corner unit
};
// How a coupled pre-wall meets a pre-wall's end.
enum CouplingType : int {
    kNoCouplingType = 0,
    kOuterCorner = 1,
    kInnerCorner = 2,
    kInLine = 3,
    kAngledExtended = 4,   // in line at an angle, the far side extended
    kAngledShortened = 5,  // in line at an angle, the far side shortened
};

class CVorwand : public CInstwand {
public:
    using tOpening = ::tOpening;
    static constexpr double kUnset = DBL_MAX;

    CVorwand();
    ~CVorwand() override;

    void getAngle(const AcGePoint3d& point, double& angle) const override;
    void getFaceSystem(const AcGePoint3d& point, AcGeVector3d& direction, AcGeVector3d& normal,
                       AcGeVector3d& up) const override;
    double getDepth() const override { return depth; }
    double getHeight(const AcGePoint3d& point) const override { return getHeight(point, 0.0); }
    double getHeight(const AcGePoint3d& point, double size) const;
    bool canChangeHeight() const override;
    // Takes the height when the wall may change it and the rules pass (the outline follows);
    // drawing the wall is the caller's.
    int setHeight(double newHeight) override;
    AcDbObjectId createMontagePlan() override;
    int load(int withJoins) override;
    int validate() override;
    int updateJoins() override;
    // The same joins read from every line of their planes instead of the lines near the base
    // line: the answer the search near the wall must give.
    int updateJoinsOverWholePlanes();

    // --- Outline ---
    bool computeOutline(bool fromDimensions);
    int vertexCountOfForm() const { return CVorwandBody::outlineVertexCount(formCode); }

    // --- Rules (each says its message in CInstwand::ruleMessages for the caller to show) ---
    bool checkRidgeRules();
    bool checkLengthRules();
    bool checkHeightRules();
    bool checkDepthRules();
    bool checkPreAssemblySize();
    bool checkDepthRule(bool endTest, bool coupled) const;
    // The pre-assembly size check's question (the wall exceeds the pre-assembly size: go on?) for
    // the caller to ask; the check refuses the wall until oversizeAccepted is set by a Yes.
    std::wstring ruleQuestion;
    bool oversizeAccepted = false;
    // Checks, clips, flags and sorts the openings; false when one was removed. Each removal that
    // has something to tell the planner appends its message to ruleMessages, in order, for the
    // command to show; nothing is shown here.
    bool validateOpenings();

    // --- Stored data and openings ---
    int writeXData();
    // Appends an opening (the recess depth clamped to the wall depth less 2 mm); 0 when the
    // check removed an opening (its message appended to ruleMessages), else 1 (showing the
    // messages, drawing and completing the wall are the command's).
    int addOpening(double position, double sill, double width, double height, double recessDepth = 0.0,
                   int recessSide = 0);
    int addOpeningsFromDoorsAndWindows();
    // Every niche made no deeper than the wall less 2 mm (after the depth or a recess changed).
    void clampRecesses();
    // Whether every dimension read from a body is a finite number.
    bool dimensionsReadable() const;
    int moveFittingsByDepth(double delta, bool frontHalf);

    // The body passes (the wall's outline and openings handed to the mesh builder).
    int buildBody();

    // --- Couplings, their rules, the completion and cutting (defined by the coupling package) ---
    // A point of this wall's plan frame (X across the depth, Y along the wall, millimetres)
    // expressed in the other wall's plan frame.
    AcGePoint3d toPlanOf(const AcGePoint3d& local, const CVorwand& other) const;
    // Side 0 start, 1 end, 2 a neighbour in front (far face), 3 one behind (base face); a refusal
    // says why in couplingRefusal.
    bool checkCouplingRules(CVorwand* neighbour, int side, int mode);
    // Makes this wall the piece of a cut (kind 0 first and 2 lower piece keep the start, 1 the
    // second piece keeps the end, 3 the upper piece) without fitting or drawing it; the openings
    // follow the piece. False for an unknown kind or a value that leaves no wall.
    bool shapeCut(double value, int kind);
    // The lowest height of the wall's top above its base (a level cut must lie below it).
    double lowestTop() const;
    void clearCouplings();

    bool startUnset() const { return startPoint.x == kUnset; }
    bool endUnset() const { return endPoint.x == kUnset; }

    // --- Dimensions ---
    int roomHigh[4] = {1, 1, 1, 1};  // 1..3 used
    AcDbObjectId upperWallId, lowerWallId;  // the pre-wall behind at the top / at the base
    double roomHeight = 0.0;
    CouplingKind startCouplingKind = kFreeEnd, endCouplingKind = kFreeEnd;
    AcGeVector3d axisX = AcGeVector3d::kXAxis, axisY = AcGeVector3d::kYAxis, axisZ = AcGeVector3d::kZAxis;
    // The side of the base line the depth lies on, from the wall's own axes: 1 to the right of
    // the run seen from above (every wall placed here), -1 to the left (a mirrored copy).
    double depthSide() const;
    AcGeMatrix3d localToWorld, worldToLocal;
    AcGePoint3d baseCorners[4];
    AcGePoint3d topCorners[8];
    AcGePoint3d startPoint{kUnset, kUnset, kUnset};
    AcGePoint3d endPoint{kUnset, kUnset, kUnset};
    AcGePoint3d planOrigin;
    double length = 0.0;
    double depth = 0.0;
    double endExtension = 0.0, startExtension = 0.0;
    double endAngle = 0.0, startAngle = 0.0;
    double height[4] = {0, 0, 0, 0};  // H1 start, H2 end, H3 and H4 the ridge points
    double lengthExact = 0.0;
    double ridge1Position = 0.0, ridge2Position = 0.0;
    double rise = 0.0;
    double flatWidth = 0.0;
    double directionAngle = 0.0;
    double inclination = 0.0;
    double slope[3] = {0, 0, 0};
    CouplingType startCouplingType = kNoCouplingType, endCouplingType = kNoCouplingType;
    int startDepthRel = -2, startHeightRel = -2, startLengthRel = -2, endDepthRel = -2, endHeightRel = -2,
        endLengthRel = -2;
    int startLinkFlag = 0, endLinkFlag = 0;
    CVorwand* startNeighbour = nullptr;
    CVorwand* endNeighbour = nullptr;
    CVorwand* farStartNeighbour = nullptr;
    CVorwand* farEndNeighbour = nullptr;
    CVorwand* baseStartNeighbour = nullptr;
    CVorwand* baseEndNeighbour = nullptr;
    std::vector<CVorwand*> farNeighbours, baseNeighbours;
    // The walls near this one, opened by the last coupling detection; the neighbour pointers above
    // point into them, so they live as long as this wall object or until the next detection.
    std::vector<std::unique_ptr<CInstwand>> couplingWalls;
    AcGePlane bottomPlane, backPlane;
    AcGePlane topPlane[3];
    AcGePlane ridgePlane[2];
    std::vector<tOpening> openings;

    // Why the last coupling check refused, for the caller to show: the message (untranslated;
    // empty when the refusal says nothing), shown as an error or a warning, the corner the
    // planner is pointed at, and whether the screen is redrawn after the message.
    struct CouplingRefusal {
        std::wstring message;
        bool error = false;
        bool marked = false;
        AcGePoint3d corner;
        bool redraw = false;
    };
    CouplingRefusal couplingRefusal;

    // --- What the joins found ---
    // A neighbour of the same depth whose end the joins mitred: its body, the edge (0 its start,
    // 1 its end) and the extension it takes. The neighbours are redrawn by the wall drawing.
    struct NeighbourMitre {
        AcDbObjectId body;
        int edge = 0;
        double extension = 0.0;
    };
    std::vector<NeighbourMitre> mitredNeighbours;
    // Why the last joins refused the wall (untranslated; empty when they did not), for the caller
    // to show.
    std::wstring joinRefusal;
    int backKind = 3;  // along the base line: 3 massive wall (also nothing), 2 light wall, 0 pre-wall
    int startOnWall = 0, endOnWall = 0;
    int thinAgainstWall = 0, thinFreeStanding = 0;
    bool placed = false;  // the points came from the drawing, not from a new placement

    CVorwandBody body;

private:
    int joinWith(bool wholePlane);
    // Steps 1 to 4 of the opening check: every opening that fails one goes, its message said in
    // ruleMessages in list order; false when all pass.
    bool removeFailingOpenings(double margin, double leftMinimum, double rightMinimum);
    void setFrame();
    // The wall frame and planes, dimensions and flags from the vertices.
    bool dimensionsFromOutline();
};

// --- Free functions of the pre-wall ---
// The wall as a pre-wall element (forms 0 to 4); null for any other kind.
CVorwand* asVorwand(CInstwand* wall);
inline CVorwand* asVorwand(const std::unique_ptr<CInstwand>& wall)
{
    return asVorwand(wall.get());
}
// base + the vector turned by the angle in plan (the vector scaled by the drawing unit when
// the flag is set, else divided by it); z is the vector's.
AcGePoint3d rotatePlanVector(const AcGePoint3d& base, double angle, const AcGeVector3d& vector, bool scale);
// The wall data stored with a body.
struct IwandXData {
    int formCode = kFormPlain;
    int reserved = 0;
    int wallNumber = -1;
    std::vector<int> vertexNumbers;  // the corner vertices, four per opening
    std::vector<int> recessSides;    // one per opening
    std::vector<double> recessDepths;
};
// The wall data of a body: 1 with the form, the reserved value, the corner vertex numbers, the
// recesses and the wall number; -1 when the body carries no wall data at all, 0 when the entity
// is no mesh or its data is another system's.
int readIwandXData(AcDbObjectId entity, IwandXData& stored);
AcGePoint3d getMaterialPoint(AcDbObjectId blockReference);
AcDbObjectId getInstwandIdOfPart(AcDbObjectId entity);
// The pre-wall at a picked point (plan position, UCS): of the walls there, the one whose storey
// holds the point's height, else the one on the current storey, else one no storey holds. 0 when
// there is none; only another storey's wall there is named in ruleMessages.
int selectVorwandAt(CVorwand& wall, const AcGePoint3d& ucsPoint, int loadFlag);
AcCmColor getLayerColor(const std::wstring& layerName);
// The pre-wall one of whose base edges (0 start, 1 end, 2 far side, 3 base line) is the line in
// plan, standing on the storey that holds the line's height, loaded into the wall object; the
// load's result, 0 when none matches.
int findWallByEdge(CVorwand& wall, const class nvkLine3d& line, int edge, int loadFlag);

// Keeps the fastening layers visible while parts are placed; puts back what it changed.
class CBefestLayerGuard {
public:
    CBefestLayerGuard();
    ~CBefestLayerGuard();
    CBefestLayerGuard(const CBefestLayerGuard&) = delete;
    CBefestLayerGuard& operator=(const CBefestLayerGuard&) = delete;

private:
    bool m_switched = false;
};
