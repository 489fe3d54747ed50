// The analysis of a selection of route pipes that a route pass continues from ("WEITER") or
// joins by tees ("TSTUECK"): the pipes in route order with what every later stage needs of
// them (geometry, catalogue rows of the matching tee and bends, insulation, neighbour), the
// per-line texts the route pass reads back, and the tee connection built on it.
//
// Choices of this module:
// - Nothing is erased while the selection is analysed: a continued route erases its pipes
//   only once every check passed, and a tee connection replaces only the pipes that get a tee
//   (two copies of the pipe stay on either side), so a refused start leaves the drawing as it
//   was. A pipe joined at both ends therefore switches the whole selection to the tee
//   connection: no pipe of it is lost.
// - A pipe whose layer does not open is left out of every list (pressures included), so the
//   per-line lists stay aligned with the route's lines.
// - The lateral direction is fixed from the first two selected pipes and measures every pipe.
#pragma once

#include <string>
#include <vector>

#include "AcCmColor.h"
#include "AcDbObjectId.h"
#include "AcGePoint3d.h"
#include "AcGeVector3d.h"

class nvkPipeConstructData;

struct nvkRoutePipe {
    AcDbObjectId id;
    AcGePoint3d start, end, mid;
    AcGeVector3d dir, normal;  // unit run direction, the pipe's up vector
    double radius = 0.0;
    double outerDiameter = 0.0;
    double dn = 0.0;
    double thickness = 0.0;  // insulation
    double pressure = 0.0;   // at connection 0
    AcDbObjectId layer, linetype, isoRecord, pipeRecord, partsSet;
    AcCmColor colour;
    int lineweight = -1;
    std::wstring isoText;
    std::wstring trade, medium;
    // The part joined at connection 0, else at connection 1 (null when none) and the port of
    // that part this pipe is joined to.
    AcDbObjectId neighbour;
    int neighbourPort = -1;
    bool joinedAtBothEnds = false;
    AcDbObjectId teeRecord, bend90, bend45;
    double spacing = 0.0;  // axis distance from the previous line (0 for the first)
};

struct nvkRouteSelection {
    std::vector<nvkRoutePipe> pipes;  // the used pipes, in route order
    AcGeVector3d lateral{0.0, 1.0, 0.0};
    bool teeMode = false;   // a pipe was joined at both ends
    bool vertical = false;  // a pipe runs along world Z
    int referenceEdge = 0;
    std::wstring definition, pressures, thicknesses, materials;
};

// Orders the straight pipes of the selection (others are skipped), reads them and builds the
// route texts. Opens nothing for write.
nvkRouteSelection nvkAnalyseRouteSelection(const std::vector<AcDbObjectId>& selected);

// The equal tee of the pipe's nominal size in the first tee table of its parts set at its
// pressure (0 counts as 10) that has one; the first 90 and 45 degree bend rows (a free-angle
// row serves both).
void nvkRouteFittingRows(AcDbObjectId partsSet, double dn, double pressure, AcDbObjectId& tee, AcDbObjectId& bend90,
                         AcDbObjectId& bend45);

// The tee connection of the analysed route: the station and direction prompts, then plain tees
// or the bypass. Fills the step data (item 26 from the new branches) and answers true; false
// when the user gave no station or direction, dismissed the bypass menu, a record is missing
// (with its message) or the bypass cannot be laid out; nothing is drawn then.
bool nvkRouteTeeConnection(nvkRouteSelection& route, nvkPipeConstructData& data);

// Frees the pipe's ports on both sides and erases it.
void nvkRouteErasePipe(AcDbObjectId pipe);
