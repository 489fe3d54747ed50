// startUebersprung: selected straight pipes are led around an obstacle by bends and a parallel
// offset pipe. With pipes of one direction the user gives the stretch by two reference points
// and the jump direction by a third; with pipes of two crossing directions the pipes of one
// direction jump over those of the other, on either side, in both ways. The results are
// variants the user switches with the arrow keys before one is kept.
//
// Geometry of one offset (pipe from A to B, direction e, jump direction u, angle x): the offset
// pipe runs parallel to the pipe at height h along u between the corners K1 and K2; bends at
// K1 and K2 turn into connecting pipes that fall at the angle x to the pivots O1 and O2 on the
// pipe's axis, where bends turn back into the pipe's direction; stub pipes join the pivots'
// bends to the pipe's ends (or a turned existing elbow or tee stands for a pivot bend, see below). h is the distance of the offset plane plus the vertical distance,
// raised when the connecting legs would be shorter than max(10, the bends' socket depths);
// the pivots move outwards so that the horizontal distance from the stretch to the pivot
// bend's corner is at least the horizontal minimum plus the offset pipe's insulation.
#pragma once

#include <string>
#include <vector>

#include "AcDbObjectId.h"
#include "AcGePoint3d.h"
#include "AcGeVector3d.h"

class NORVAKVARS;

// Direction groups of the selected pipes (indices into the list), dA and dB their directions.
struct VersprungGroups {
    std::vector<std::size_t> a;
    std::vector<std::size_t> b;
    AcGeVector3d dA;
    AcGeVector3d dB;
};
VersprungGroups versprungGroupByDirection(const std::vector<AcGeVector3d>& directions);

// The values one run works with.
struct VersprungSettings {
    double angle = 45.0;       // degrees
    double horizontal = 0.0;   // mm
    double vertical = 0.0;     // mm
    int useFittings = 0;
    bool angleStored = false;  // the angle setting exists (crossing mode needs it)
};

// The stored values (an angle of 0 or none counts as 45).
VersprungSettings versprungReadSettings(NORVAKVARS* vars);

// The offset of one pipe between S1 and S2 (on the offset plane, along the pipe), jumping
// along u; the new parts are appended to model space and their ids added to newIds. False
// (nothing left in the drawing) when it cannot be built; message then says why, when the user
// should know. A 90-degree elbow (within 3 degrees) joined at a pipe end whose plane normal
// lies along u is turned by the angle about its other port's axis, a tee joined by its branch
// whose plane normal lies along u has its branch turned about the run; either stands for the
// pivot bend (no stub) when useFittings is set, or whatever the setting when the stub would be
// no longer than max(10, the bends' socket depths); the fittings so replaced go to
// replacedFittings.
bool buildVersprungForPipe(AcDbObjectId pipeId, const AcGeVector3d& u, const AcGePoint3d& s1, const AcGePoint3d& s2,
                           const VersprungSettings& settings, bool crossing, std::vector<AcDbObjectId>& newIds,
                           std::wstring& message, std::vector<AcDbObjectId>* replacedFittings = nullptr);

// One variant: its new parts and the originals it replaces.
struct VersprungVariant {
    std::vector<AcDbObjectId> parts;
    std::vector<AcDbObjectId> replaced;
};

// Reference mode on the pipes: the stretch between the planes through p1 and p2 across each
// pipe, the target plane through q across u (from the middle of p1, p2 to q). One variant
// (empty when no pipe got an offset); message says why a pipe got none.
VersprungVariant buildReferenceVersprung(const std::vector<AcDbObjectId>& pipes, const AcGePoint3d& p1,
                                         const AcGePoint3d& p2, const AcGePoint3d& q,
                                         const VersprungSettings& settings, std::wstring& message);

// Crossing mode: the jumping pipes over the crossed ones along n, one variant per side (empty
// ones dropped).
std::vector<VersprungVariant> buildCrossingVersprung(const std::vector<AcDbObjectId>& jumping,
                                                     const std::vector<AcDbObjectId>& crossed, const AcGeVector3d& n,
                                                     const VersprungSettings& settings, std::wstring& message);

// While the variant menu is shown the ports of all new parts are held (temporarily occupied).
// Keeps the variant: its originals are erased (their neighbours joined to the new parts);
// every other variant's parts are erased and the other originals shown again; the kept parts'
// ports are freed.
void versprungKeepVariant(std::vector<VersprungVariant>& variants, std::size_t kept);
// Drops every variant: all new parts are freed and erased, the originals shown again.
void versprungDropVariants(std::vector<VersprungVariant>& variants);

// The whole command, and its handler (which first writes the panel's values to the settings
// once the panel has been opened).
void buildLeitungsversprung();
void onStartUebersprung();

