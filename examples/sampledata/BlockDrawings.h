// The block drawings of the sample installation, written from the parts-set files so that a
// row and its block can never disagree:
// - bend blocks: every bend row ("Boegen rawData", level 2 of "feste Boegen") that names a
//   block gets "partssets/<ID>/<block>.dwg": the bend's body as a mesh, a ring at each port
//   and the connection markers 1 (inlet) and 2 (outlet) with DN, diameter, pressure range and
//   connection type of the row;
// - the shadow-pipe symbols "Tubecore/sldshadowPipe.dwg" (a pipe cut open: circle with
//   section hatching) and "Tubecore/sldshadowPipeHidden.dwg" (a pipe end hidden behind its
//   neighbour: circle with a cross), both of diameter 1 about the origin in the XY plane, so
//   that the drawing scales them by the pipe's inner diameter.
//
// Bend blocks are drawn in the bend's block frame: the arc starts at the origin with the
// flow running along +Z, turns towards -Y about an axis parallel to X, and the centre of the
// arc lies at (0, -R, 0). A straight end A lies before the arc (down to z = -A), a straight
// end E after it. Marker 1 sits at the inlet with X = (0,1,0), Y = (1,0,0) (its normal X x Y
// points out of the part, -Z); marker 2 at the outlet with Y = (1,0,0) and its normal along
// the exit direction. The planes of the two markers meet in the arc's axis when the ends
// are straightless, so the radius can be measured from the markers.
//
// The files are our own drawing format (AcDbDatabase::saveAs). The same rows give the same
// bytes: nothing depends on the clock, the file name or the order of the folder listing.
#pragma once

#include <string>
#include <vector>

#include "Acad.h"

namespace sampledata {

struct BendBlock {
    std::wstring partsSetId;
    std::wstring blockName;    // file stem, without ".dwg"
    double dn = 0.0;
    double diameter = 0.0;     // outer diameter at both ports, mm
    double wall = 0.0;
    double angle = 90.0;       // degrees
    double radius = 0.0;       // of the pipe axis, mm
    double straightA = 0.0;    // straight end before the arc
    double straightE = 0.0;    // straight end after the arc
    int typeA = 1;             // connection types of the ports (eVerbindungsTyp)
    int typeE = 1;
    double pnMin = 0.0;
    double pnMax = 0.0;
};

// The bend rows of a parts-set file that name a block. Rows with unusable numbers are left
// out and reported in problems (file, table, row).
std::vector<BendBlock> bendBlocksOfPartsSet(const std::wstring& prdFile, std::vector<std::wstring>& problems);

Acad::ErrorStatus writeBendBlock(const BendBlock& bend, const std::wstring& path);
Acad::ErrorStatus writeShadowPipeBlock(bool hidden, const std::wstring& path);

// An element drawing of the bathroom module's frame parts ("Profil", "Verbinder", ... or the
// simple variant with a leading "_"): a box in the part's block frame. eKeyNotFound for an
// unknown name.
Acad::ErrorStatus writeFrameElementBlock(const std::wstring& name, const std::wstring& path);

// A label block of the pipe module ("Tubeplan18/Labels/<name>.dwg"): a frame with the label's
// variables as attribute definitions (tag = variable name), drawn in the label's frame about
// the origin, sized for plans in millimetres. "POS" shows the item
// number (POSNR) large and the short text (KURZTEXT) beside it. eKeyNotFound for an unknown name.
Acad::ErrorStatus writePipeLabelBlock(const std::wstring& name, const std::wstring& path);

// Every block drawing of the installation below dataDir ("partssets/*.prd" read from there)
// written below outDir (paths relative to it, '/'-separated, in the order written).
// Answers false when a parts set could not be read or a file not written.
bool writeAllBlockDrawings(const std::wstring& dataDir, const std::wstring& outDir,
                           std::vector<std::wstring>& written, std::vector<std::wstring>& problems);

// The block drawings found below dataDir ("partssets/<ID>/*.dwg", "Tubecore/sldshadow*.dwg",
// "Washplan18/blocks/*.dwg", "Tubeplan18/Labels/*.dwg"),
// relative, sorted.
std::vector<std::wstring> existingBlockDrawings(const std::wstring& dataDir);

}  // namespace sampledata
