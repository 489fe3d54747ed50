// CEwKonstruktion: the frame construction of a triangular corner unit: the geometric model of
// its corners and sides, the modules standing at each side, the passes that build floor and top
// rails, corner and side verticals, module holders and stiffening, and the insertion and weight
// of the parts. All parts are built in drawing coordinates.
#pragma once

#include <utility>
#include <vector>

#include "AcGePoint3d.h"
#include "AcGeVector3d.h"
#include "CIwBlocker.h"
#include "CIwKonstruktion.h"
#include "DimChains.h"

class CEcke;
class CIwKonsProfil;
class CIwKonsWinkel;

class CEwKonstruktion : public CIwKonstruktion {
public:
    struct SideAxes {
        AcGeVector3d direction;  // start corner to end corner
        AcGeVector3d normal;     // into the unit
    };

    explicit CEwKonstruktion(CEcke* unit = nullptr);
    ~CEwKonstruktion() override;

    double getWeight() const override;
    bool isPlainCase() const override;
    // Dimension chains of the assembly plans seen along the view direction (world, towards the
    // viewer): through the uprights of the sides the view shows (the unit's own frame decides which),
    // across the depth of a unit in a room corner, and through the heights of the stiffening and the top at the front's start corner. Both
    // answer 1.
    int collectHorizontalDimChains(const AcGeVector3d& view, DimChainList& chains) const;
    int collectVerticalDimChains(const AcGeVector3d& view, DimChainList& chains) const;
    void collect(bool interactive) override;
    bool construct() override;
    void handParts(FramePartReceiver& receiver) override;
    // Tests every module against the room the frame leaves it and asks the planner about those
    // that do not fit: true when all fit or were left out, false after one was moved.
    bool check() override;
    // The checks of one side's modules (positions along the side from its start corner in its
    // direction, usable from usableStart to usableEnd, module tops up to maximumTop over the
    // unit's base); false after a move.
    bool checkModule(const AcGePoint3d& start, const AcGeVector3d& direction, double usableStart, double usableEnd,
                     double maximumTop, std::vector<CIwBlocker>& modules);

    bool isSideFree(int side) const;
    // How far from the side's start (end 0) or end corner (end 1) its rails end, mm.
    double getSideEndOffset(int side, int end) const;
    bool isLongFreeSide(int side) const;
    double sideLength(int side) const;
    // The side a point belongs to: the nearest side line (side 2 first, then 0, then 1 when
    // strictly nearer).
    int nearestSide(const AcGePoint3d& point) const;
    // Base and top corners where a side starts and ends.
    AcGePoint3d sideStartBase(int side) const;
    AcGePoint3d sideEndBase(int side) const;
    AcGePoint3d sideStartTop(int side) const;
    AcGePoint3d sideEndTop(int side) const;

    // The passes, run in this order by construct.
    void buildFloorRails();
    void buildTopRails();
    void buildCornerVerticals();
    void frameModules();
    void fillSideVerticals();
    bool addStiffeningForm1();
    bool addStiffeningForm2();
    void fillVerticalGap(std::vector<CIwKonsProfil*>& list, int side, double from, double to);
    void addVerticalProfile(std::vector<CIwKonsProfil*>& list, int side, bool flip, double position, int kind);
    // The stiffening heights (absolute) of a unit whose top lies at topZ over the floor level.
    static std::vector<double> stiffeningHeights(double floor, double topZ);

    CEcke* ecke = nullptr;
    AcGePoint3d baseCorners[3];
    AcGePoint3d topCorners[3];
    double cornerAngles[3] = {0.0, 0.0, 0.0};
    SideAxes sideAxes[3];
    double floorLevel = 0.0;
    // The unit's body was mirrored: seen from above its corners 0, 1, 2 follow each other the
    // other way round than in a body drawn by the unit itself.
    bool mirroredBody = false;
    // The body's corners span no triangle: the unit gets no frame (construct tells the planner).
    bool noTriangle = false;
    // The body's top stands lower over its base than any unit may be high (an edited body, or one
    // turned upside down): its verticals would run downwards. No frame either.
    bool tooLow = false;
    std::vector<CIwBlocker> sideModules[3];
    std::vector<CIwKonsProfil*> floorRails[3];
    std::vector<CIwKonsProfil*> topRails;
    std::vector<CIwKonsWinkel*> brackets;
    CIwKonsProfil* cornerVerticals[6] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    std::vector<CIwKonsProfil*> sideVerticals[3];
    std::vector<CIwKonsProfil*> depthProfiles;
    std::vector<CIwKonsProfil*> stiffeningProfiles;
    std::vector<CIwKonsProfil*> extraProfiles;
    // The modules of the last collect, every side, in the order found; and the layouts (their
    // insertion points, in that order) the checks of this construction have left behind. A move
    // that brings the unit back to one of them would go on for ever: grouped modules drag each
    // other, so one module's own earlier places do not show it.
    std::vector<AcDbObjectId> collectedModules;
    std::vector<std::vector<AcGePoint3d>> moduleLayouts;

private:
    // Moves the module (with its groups when asked) unless that brings the unit's modules back to
    // a layout they held before in this construction's checks; false when it did not move.
    bool moveModule(const CIwBlocker& module, const AcGeVector3d& offset, bool withGroups);
    bool isLow() const;
    // The module-layout check: what became of one module, the room of one side, one round over
    // a side's modules (false after a move) and the three rounds' tests of one module.
    enum class ModuleCheck { kStays, kLeftOut, kMoved };
    struct SideRoom;
    using ModuleTest = ModuleCheck (CEwKonstruktion::*)(const SideRoom&, const CIwBlocker&);
    bool checkRound(const SideRoom& side, std::vector<CIwBlocker>& modules, ModuleTest test);
    ModuleCheck moveOrLeaveOut(const CIwBlocker& module, const AcGeVector3d& offset, bool withGroups);
    ModuleCheck checkModuleStart(const SideRoom& side, const CIwBlocker& module);
    ModuleCheck checkModuleEnd(const SideRoom& side, const CIwBlocker& module);
    ModuleCheck checkModuleHeight(const SideRoom& side, const CIwBlocker& module);
    double cladding() const;
    bool atStoreyHeight() const;
    // The module scan: the unit's modules into the side lists.
    void collectModules();
    // The steps of the form-1 stiffening.
    struct StiffeningVertical;
    std::vector<StiffeningVertical> stiffeningVerticals() const;
    void attachStiffeningEndConnector(CIwKonsProfil* profile, const StiffeningVertical& vertical,
                                      const AcGePoint3d& end);
    void addStiffeningTopProfiles(const std::vector<StiffeningVertical>& verticals);
    void addStiffeningLevel(const std::vector<StiffeningVertical>& verticals, double height);
    void addSideWallProfile(int wall, double height, double nearest, double farthest);
};
