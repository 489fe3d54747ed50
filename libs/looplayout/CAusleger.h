// CAusleger: lays the centre line of one floor-heating pipe loop into a room outline, as
// a spiral or a meander, between two connection points. CAusleger::legeAus is the
// library's exported entry; one instance lives for one call and is the working polygon.
#pragma once

#include "CArray.h"
#include "CDebugging.h"
#include "CList.h"
#include "CPolygon.h"
#include "nvkBasePoint2d.h"

#include <cstdint>

class CWormholeLocation;

using CPointPtrArray = CArray<nvkBasePoint2d*, nvkBasePoint2d*>;
using CPointArrayPtrArray = CArray<CPointPtrArray*, CPointPtrArray*>;

class CArrayUnique : public CArray<nvkBasePoint2d, const nvkBasePoint2d&> {
public:
    // Appends p unless it equals the last point.
    void addUnique(const nvkBasePoint2d& p);
};

class CAusleger : public CPolygon {
public:
    // 32-bit values from the caller; values outside the named ones are valid and lay nothing.
    enum EAuslegeart : std::int32_t { eSpirale = 0, eMaeander = 1 };
    enum EAuslegesystem : std::int32_t { eSystem2 = 2 };
    enum EMaeanderSchlaufeRichtung : std::int32_t { eLinksNachRechts = 0, eRechtsNachLinks = 1 };
    enum ELoopPosition : std::int32_t { eBottom = 0, eTop = 1, eLeft = 2, eRight = 3 };
    enum ELoopDirection : std::int32_t { eLeftToRight = 0, eRightToLeft = 1, eTopToBottom = 2, eBottomToTop = 3 };

    struct MakeLoopInstruction {
        CPolygon* pRegion = nullptr;
        CPolygon* pOuter = nullptr;
        nvkBasePoint2d start;
        nvkBasePoint2d end;
        bool atBottom = true;
        double spacing = 0.0;
    };

    // Appends the loop as points the caller owns and frees. On any failure the caller
    // receives copies of start and end. Holes are accepted and not used.
    static void legeAus(CPointPtrArray& result, CPointPtrArray& outerPolygon, CPointArrayPtrArray* holes,
                        EAuslegeart kind, EAuslegesystem system, EMaeanderSchlaufeRichtung direction,
                        nvkBasePoint2d start, nvkBasePoint2d end, double spacing, double angle,
                        double edgeDistance, CDebugging* debugging);

    CAusleger(CPointPtrArray& outerPolygon, CPointArrayPtrArray* holes, EAuslegeart kind, EAuslegesystem system,
              EMaeanderSchlaufeRichtung direction, nvkBasePoint2d start, nvkBasePoint2d end, double spacing,
              double angle, double edgeDistance, CDebugging* debugging);
    ~CAusleger();

    void init(CPointPtrArray& outerPolygon, CPointArrayPtrArray* holes, EAuslegeart kind, EAuslegesystem system,
              EMaeanderSchlaufeRichtung direction, nvkBasePoint2d start, nvkBasePoint2d end, double spacing,
              double angle, double edgeDistance, CDebugging* debugging);
    void execute();

    // --- start and end points and the outer ring
    bool getStartEndAndAdjustPoly(CPolygon* outline, CPolygon*& outerRing, nvkBasePoint2d& a, nvkBasePoint2d& b,
                                  bool& forward, PointArray& startLead, PointArray& endLead);
    bool getStartAndEndPoints(CPolygon* ring, nvkBasePoint2d& a, nvkBasePoint2d& b, nvkBasePoint2d& entry,
                              bool& forward);
    bool connectPointToPolyOnArbitraryLine(const nvkBasePoint2d& point, CPolygon* outline, CPolygon* firstRing,
                                           PointArray& lead, CWormholeLocation*& location);
    bool adjustPolyForOpposingStartAndEndPoints(CPolygon* part, CPolygon* firstRing, CPolygon* newRing,
                                                nvkBasePoint2d a, nvkBasePoint2d b, bool forward);

    // --- spiral
    bool layoutSpiral(CPolygon* outline, CPolygon* outerRing, bool forward);
    void addInnerRings(CPolygon* ring, CPolygon* outline, CList<CPolygon*, CPolygon*>* queue,
                       CArray<CPolygon*, CPolygon*>& rings, double distance);

    // --- meander
    bool layoutMeander(CPolygon* outline, CPolygon* outerRing, nvkBasePoint2d a, nvkBasePoint2d b);
    bool makeLoops(CPolygon** loopPolygon, CPolygon* region, CPolygon* outline, const nvkBasePoint2d& a,
                   const nvkBasePoint2d& b);
    bool tryCreateLoop(CPolygon** loopPolygon, CPolygon** region, CPolygon* outline, const nvkBasePoint2d& a,
                       const nvkBasePoint2d& b, ELoopPosition position, ELoopDirection loopDirection, double spacing);
    bool createLoop(CPolygon** loopPolygon, CPolygon** region, CPolygon* outline, nvkBasePoint2d a, nvkBasePoint2d b,
                    ELoopPosition position, ELoopDirection loopDirection,
                    CList<nvkBasePoint2d, const nvkBasePoint2d&>& excluded, double spacing);

    CPointPtrArray* pResult = nullptr;
    EAuslegeart kind = eSpirale;
    EAuslegesystem system = eSystem2;
    EMaeanderSchlaufeRichtung direction = eLinksNachRechts;
    nvkBasePoint2d startPoint;
    nvkBasePoint2d endPoint;
    double spacing = 0.0;
    double edgeDistance = 0.0;
    double minFactor = 0.6;
    double factor = 1.0;
    // The room outline of the meander: its sharpest corner sets the gap no loop is refused for.
    const CPolygon* room = nullptr;
    Angle* pAngle = nullptr;
    CDebugging* pDebugging = nullptr;
};

// Test hook: when set, called inside the layout's guarded block so that tests can make
// the layout fail at a chosen point. Null in normal use.
extern void (*g_loopweaveFaultHook)();
