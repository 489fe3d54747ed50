// CInstwand: an installation wall (a pre-wall element or a triangular corner unit) as one
// operation sees it: the body in the drawing (a polyface mesh on a layer of its own, with
// extended data and per-object settings), its number, layers and name, and the operations every
// kind of wall has. Subclasses give the shape; the services below are shared.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "AcDbObjectId.h"
#include "AcGePoint3d.h"
#include "AcGeVector3d.h"
#include "RESBUFCLASS.h"
#include "tNetGeometry.h"

class AcDbExtents;

// The form code a wall stores: which pre-wall element form or corner unit form it is.
enum WallFormCode : int {
    kFormPlain = 0,    // pre-wall, top straight or inclined
    kFormRoof1 = 1,    // pre-wall with one ridge
    kFormRoof2 = 2,    // pre-wall with two ridges
    kFormSteep = 3,    // pre-wall inclined 50 degrees or more: a flat strip at the far side
    kFormBare = 4,     // pre-wall without openings that comes in with drawings (no command makes one)
    kFormCorner1 = 5,  // corner unit, legs along two walls
    kFormCorner2 = 6,  // corner unit, base side along a wall
};
// What a wall stands as (the same numbers the component variants' wall types use).
enum WallKind : int {
    kKindPreWall = 0,     // against a wall
    kKindPartition = 1,   // free-standing
    kKindStudWall = 2,
    kKindMassiveWall = 3,
    kKindCorner = 4,      // a corner unit
};

class CInstwand {
public:
    CInstwand();
    virtual ~CInstwand();
    CInstwand(const CInstwand&) = delete;
    CInstwand& operator=(const CInstwand&) = delete;

    // --- What each kind of wall gives ---
    // The direction angle (XY plane) of the face nearest to the point.
    virtual void getAngle(const AcGePoint3d& point, double& angle) const = 0;
    // Along the nearest face, its normal, and up.
    virtual void getFaceSystem(const AcGePoint3d& point, AcGeVector3d& direction, AcGeVector3d& normal,
                               AcGeVector3d& up) const = 0;
    virtual double getDepth() const = 0;
    virtual double getHeight(const AcGePoint3d& point) const = 0;
    virtual bool canChangeHeight() const = 0;
    // Refused by the wall's rules: 0 and the old height kept, the reason in ruleMessages. The
    // outline follows the height; drawing the wall again is the caller's.
    virtual int setHeight(double height) = 0;
    virtual AcDbObjectId createMontagePlan() = 0;
    // Reads the wall from its body (entityId); 0 when it is no wall of its kind. Starts
    // ruleMessages anew and says in them what a command loading the wall for the planner shows
    // (a body without wall data, the openings the opening check removed); shows nothing.
    virtual int load(int withJoins) = 0;
    // Checks the wall against its rules; 0 refused. The messages go to ruleMessages.
    virtual int validate() = 0;
    virtual int updateJoins() = 0;

    // --- Shared services ---
    void setNumber(int number);
    void assignNextNumber();
    // Next free number; the body and the listed parts move to the layers of that number.
    void renumber(AcDbObjectId body, const std::vector<AcDbObjectId>& parts);
    // The layer of a part of this wall; empty while the wall has no number.
    std::wstring composeLayerName(const std::wstring& trade, const std::wstring& component, bool flag);
    std::wstring getDisplayName() const;
    // Entities of model and paper space whose "NORVAK_IwEinricht" link names this wall and that
    // the test accepts (all of them without one), appended in handle order; answers how many
    // the list holds then. Found through the drawing's link index (WallLinkIndex.h).
    int findLinkedObjects(const std::function<bool(AcDbObjectId)>& accept, std::vector<AcDbObjectId>& ids) const;
    int fillTitleBlock(AcDbObjectId blockReference);
    int updateTitleBlock();

    // --- State ---
    AcDbObjectId entityId;
    AcDbObjectId previousEntityId;
    // Layer-part keys of the body's layer: storey (0), plant (1), plan type (3); empty: none.
    std::wstring storeyId;
    std::wstring plantId;
    std::wstring planTypeId;
    tNetGeometry netGeometry;
    RESBUFCLASS xdata;  // the link the wall's fittings carry
    int stateFlags = 0;
    int formCode = kFormPlain;
    int wallKind = kKindPreWall;
    int preAssembly = 0;
    // Set on helper wall objects (the manual frame commands): the construction then skips the
    // coupling check.
    int noCouplingCheck = 0;
    int wallNumber = -1;
    std::wstring wallName;
    // What the last rule checks, opening checks and load have to tell the planner (translated), in
    // order, each to be shown as a warning by the command; validate and load start them anew, the
    // opening check appends. The wall shows none of them.
    std::vector<std::wstring> ruleMessages;

    // The link data of the body (1001 "NORVAK_IwEinricht", 1005 its handle) into xdata.
    void makeLinkData();
};

// --- Free functions ---
int getInstwandNumber(AcDbObjectId entity);
int findNextInstwandNumber();
// The next number among the given ones (above 0 counted, each occurrence a position).
int nextFreeNumber(std::vector<int> numbers);
// The form code the body's wall data holds; -1 when the body has no wall data (no wall: a command
// that acts on it says "Das ist keine gültige Installationswand.") or its form is no number.
int readInstwandForm(AcDbObjectId entity);
AcDbObjectId getInstwandIdOfEntity(AcDbObjectId entity);
// Erases the wall body and the part blocks linked to it; 1.
int eraseInstwand(AcDbObjectId wallBody);
bool isHmVersion5Cached();
// Forgets the cached edition (tests that switch the edition).
void resetHmVersion5Cache();

// The wall body's handle as text, and a text back to an object id of the working drawing
// (null for an empty text or one beginning with "0").
std::wstring handleTextOf(AcDbObjectId id);
AcDbObjectId idOfLinkHandle(const std::wstring& handleText);
// Every entity of the drawing ("_X") passing the filter; empty when the selection fails.
std::vector<AcDbObjectId> selectAllEntities(const resbuf* filter);
// Every wall body of the drawing: polyface meshes on the pre-wall layers or on "INSTWAND".
std::vector<AcDbObjectId> selectAllWallBodies();
// The wall bodies whose extents meet the box in plan (x and y), in the order selectAllWallBodies
// gives them, and those whose extents the drawing's spatial index does not know (outside model
// space, without extents); the others are never opened.
std::vector<AcDbObjectId> selectWallBodiesNear(const AcDbExtents& box);
// The raw floor of the storey that holds the height (from its raw floor up to its ceiling): the
// floor a wall standing there is coupled and joined on. 0 when no storey holds it.
double rawFloorUnder(double height);
// The wall handle (1005) of an entity's "NORVAK_IwEinricht" link; empty when it has none.
std::wstring linkHandleOf(AcDbObjectId entity);
// The block references whose link names exactly this wall handle and that lie on the layers of
// a wall's parts (frame parts, fittings, tiles, constructions, modules, furnishing), found
// through the link index, in handle order.
std::vector<AcDbObjectId> linkedPartBlocksOf(const std::wstring& wallHandle);
// The linked block references of any layer (the link naming exactly this wall handle).
std::vector<AcDbObjectId> linkedBlocksOf(const std::wstring& wallHandle);
// The layer of a wall body is drawn with a transparency of 0.2.
void setWallLayerTransparency(AcDbObjectId body);
// The entity's layer name (empty when it does not open).
std::wstring layerOfEntity(AcDbObjectId id);
