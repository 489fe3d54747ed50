// CVwKonstruktion: the rail frame of one pre-wall element. Collect gathers the wall's outline
// in the construction's own system (X along the wall from its start, Y from the front face
// into the depth, Z up), its openings, the modules standing in it and the walls coupled to it;
// check questions misplaced modules; construct lays the frame pass by pass; the parts are
// inserted as blocks on the wall's fastening layer or only weighed.
//
// The front face (Y = 0) is the clad room side, the back face (Y = depth) the base line side.
#pragma once

#include <map>
#include <set>
#include <utility>
#include <vector>

#include "CIwBlocker.h"
#include "CIwKonstruktion.h"
#include "DimChains.h"

class CVorwand;
class CIwKonsProfil;
class CIwKonsConnector;
class CIwKonsDoubleConnector;
class CIwKonsWinkel;

using VwProfileList = std::vector<CIwKonsProfil*>;
using VwBlockerList = std::vector<CIwBlocker>;

class CVwKonstruktion : public CIwKonstruktion {
public:
    CVwKonstruktion();
    ~CVwKonstruktion() override;

    double getWeight() const override;
    bool isPlainCase() const override { return true; }
    void collect(bool interactive) override;
    bool construct() override;
    void handParts(FramePartReceiver& receiver) override;
    bool check() override;

    // --- Shared geometry ---
    // Height of the upper frame edge at x on the front (or back) face and the slope there.
    void getUpperEdgeAt(double x, bool front, double& height, double& slope) const;
    // How far the rails of an end stop short of that end's base corner (0 front start, 1 front
    // end, 2 back start, 3 back end); another code leaves the offset untouched.
    void getRailEndOffset(int end, double& offset) const;
    double railEndOffset(int end) const;
    bool isStartOpen() const;
    bool isEndOpen() const;
    bool shiftOffProfiles(const AcGePoint3d& point, double& x, bool backwards, double lo, double hi) const;

    // --- Passes, in the order construct runs them ---
    bool buildFrontFloorRail();
    bool buildBackFloorRail();
    bool buildTopRails();
    bool buildEndVerticals();
    bool frameOpenings();
    bool frameModules();
    bool frameCouplings();
    bool sortAndFillVerticals();
    bool addDepthAndEndProfiles();
    bool addPrefabBrackets();
    bool addBackHoldingRails();
    bool fitCoupledEnds();
    bool fitEndRowsOfPrefab();

    // --- Dimension chains of the assembly plans (after construct, before insertion) ---
    // Appends the chains seen along the view direction (world, from the target towards the
    // viewer): horizontal ones on the floor along the face turned to the viewer (or across the
    // depth seen from beyond the start), vertical ones through the heights of the horizontal
    // members. Both answer 1.
    int collectHorizontalDimChains(const AcGeVector3d& view, DimChainList& chains) const;
    int collectVerticalDimChains(const AcGeVector3d& view, DimChainList& chains) const;

    // --- Operations the passes share ---
    void addVerticalProfile(VwProfileList& list, bool front, bool side, double x, int kind);
    CIwKonsProfil* makeDepthProfile(double x, double z, const AcGeVector3d& reference, bool endVariant,
                                    bool backConnector);
    CIwKonsProfil* makeFloorEndProfile(int end);
    bool isTopFlagSetAt(double x) const;
    // The range a wall standing against a face at a corner takes from this wall's frame: its own
    // range, except that an opening of this wall reaching across the other wall's face keeps its
    // framing, the corner's border moving past the opening's edge vertical.
    CIwBlocker framedCorner(const CIwBlocker& corner, bool atStart) const;
    CIwKonsProfil* makeCouplingTopRail(const CIwBlocker& range, bool front, int end);
    CIwKonsProfil* makeCouplingUpperRail(const CIwBlocker& range, bool front, int end);
    void fillVerticalGap(VwProfileList& list, bool front, double from, double to);
    void addDepthProfiles(VwProfileList& list, CIwKonsProfil* vertical);
    CIwKonsProfil* makeEndProfile(int side);

    // --- Data ---
    CVorwand* vorwand = nullptr;
    AcGePoint3d frontStartBase, frontEndBase, backStartBase, backEndBase;
    AcGePoint3d frontStartTop, frontEndTop, backStartTop, backEndTop;
    AcGePoint3d frontBreak1, frontBreak2, backBreak1, backBreak2;
    double startSkew = 0.0, endSkew = 0.0;
    double usableDepth = 0.0;
    int barrierFree = 0;
    VwBlockerList openingBlocks;
    VwBlockerList frontModules, backModules;
    CIwBlocker* frontStartCorner = nullptr;
    CIwBlocker* frontEndCorner = nullptr;
    CIwBlocker* backStartCorner = nullptr;
    CIwBlocker* backEndCorner = nullptr;
    CIwBlocker* startNeighbour = nullptr;
    CIwBlocker* endNeighbour = nullptr;
    CIwBlocker* startBlocked = nullptr;
    CIwBlocker* endBlocked = nullptr;
    VwBlockerList frontAbutments, backAbutments;
    VwProfileList frontFloorRails, backFloorRails, frontTopRails, backTopRails;
    VwProfileList frontOpeningTopRails, frontOpeningFloorRails, backOpeningFloorRails;
    CIwKonsProfil* frontStartVertical = nullptr;
    CIwKonsProfil* backStartVertical = nullptr;
    CIwKonsProfil* frontEndVertical = nullptr;
    CIwKonsProfil* backEndVertical = nullptr;
    VwProfileList frontVerticals, backVerticals;
    VwProfileList frontHorizontals, backHorizontals;
    VwProfileList backOpeningLowerRails, backOpeningUpperRails, backOpeningBottomProfiles, backOpeningTopProfiles;
    CIwKonsProfil* startFloorEndProfile = nullptr;
    CIwKonsProfil* endFloorEndProfile = nullptr;
    VwProfileList verticalDepthProfiles, endProfiles, startDepthProfiles, endDepthProfiles, crossProfiles;
    VwProfileList extraProfiles;
    std::vector<CIwKonsConnector*> connectors;
    std::vector<CIwKonsDoubleConnector*> doubleConnectors;
    std::vector<CIwKonsWinkel*> brackets;
    CIwKonsProfil* lastMadeProfile = nullptr;

    // The 21 profile lists in insertion order, and the six single profiles.
    std::vector<VwProfileList*> profileLists();
    std::vector<const VwProfileList*> profileLists() const;
    std::vector<CIwKonsProfil*> singleProfiles() const;

    // Positions (along the wall, in the drawing) each module has held during this construction's
    // collect and check rounds: a module sent back to one of them is left out instead of being
    // moved back and forth for ever.
    std::map<AcDbObjectId, std::vector<AcGePoint3d>> modulePositions;
    // Modules the check left out because a move would have sent them back to a place or layout
    // held before: they stay out of this construction, so a later collect does not bring them
    // back to be moved to and fro again. A module the planner leaves out is left out of this
    // check only: when another module's move makes the driver collect again, it is asked anew.
    std::set<AcDbObjectId> stuckModules;
    // The layouts (positions of every module the last collect found, in its order) the check has
    // produced in this construction: a move that drags grouped modules back into one of them is
    // undone and the module left out, since the rules would go on undoing each other.
    std::vector<AcDbObjectId> collectedModules;
    std::vector<std::vector<AcGePoint3d>> moduleLayouts;

private:
    void cutEndRowAtNeighbour(const CIwBlocker& neighbour, VwProfileList& depthProfiles);
    // The pre-assembly brackets, one function per run kind.
    void addOpeningRailBrackets();
    void addFrontFloorBrackets();
    void addBackFloorBrackets();
    void addEndVerticalBrackets();
    void addTopAndBackRailBrackets();
    // The opening framing pass, one function per face.
    struct OpeningFrame;
    void frameOpeningFront(const OpeningFrame& frame, const CIwBlocker& opening);
    void frameOpeningBack(const OpeningFrame& frame, const CIwBlocker& opening);
    double topRailLine(double x, bool front) const;
    void frameOpeningBehind(const OpeningFrame& frame, const CIwBlocker& opening);
    // Opposite module pairs of a partition wall, found by the check for its depth rule.
    std::vector<std::pair<CIwBlocker, CIwBlocker>> m_pairs;
    void releaseCouplingRecords();
    void collectModules();
    void collectCouplings();
    // The check's actions on one module record.
    void showModule(const CIwBlocker& module, bool front) const;
    // Moves the module (with its groups) unless that repeats a position or a layout held during
    // this construction; false then, and the module is to be left out.
    bool moveModule(AcDbObjectId id, const AcGeVector3d& move, bool withGroups);
    bool moveAlong(const CIwBlocker& module, double distance);
    bool moveVertically(const CIwBlocker& module, double distance, bool withGroups);
    // Takes the module out of the list for this check.
    void leaveOut(VwBlockerList& modules, std::size_t index);
    bool checkEnds(VwBlockerList& modules, bool front, bool& moved);
    bool checkOverlaps(VwBlockerList& modules, bool front, bool& moved);
    bool checkHeights(VwBlockerList& modules, bool front, bool& moved);
    bool checkOpposite(bool& moved);
    void checkDepth();
};

// A new construction of the pre-wall (its wall pointers set); null for a wall that is none. The
// caller deletes it; the wall must outlive it.
CIwKonstruktion* createVwKonstruktion(CInstwand* wall);

// Exchanges the entries i and j of a pointer list; an index outside the list throws
// CInvalidArgException before anything changes.
void swapArrayItems(VwProfileList& list, long i, long j);

// The special module (it brings its own support): its article number, a configuration value.
std::wstring specialModuleArticle();
