// ggd: measures the fitting drawings named in an article list and writes their characteristic
// lengths back into the list. The list is a node tree whose root leaves name the drawings
// (relative to the list's folder, without ".dwg"); each drawing holds connection markers
// whose switch-point numbers say which port they are. Values are written with two decimals and
// a decimal comma ("152,50"), separated by tabs; a leaf that cannot be measured gets one error
// text instead.
#pragma once

#include <string>

#include "AcGePoint3d.h"
#include "AcGeVector3d.h"

enum class nvkArtListKind { kNone, kBend, kTee, kReducer };

// The keyword of the context menu ("BOGEN", "TSTUECK", "REDU"; anything else: none).
nvkArtListKind nvkArtListKindOf(const std::wstring& keyword);

// "%.2f" with a decimal comma.
std::wstring nvkArtListValue(double value);

// A connection marker: origin, x and y axis; its port direction is x × y.
struct nvkArtListMarker {
    AcGePoint3d origin;
    AcGeVector3d xAxis;
    AcGeVector3d yAxis;
    AcGeVector3d direction() const { return xAxis.crossProduct(yAxis); }
};

// Bend legs: distances of markers 1 and 2 from the corner where their port axes meet; false
// when the axes do not meet.
bool nvkMeasureBend(const nvkArtListMarker& m1, const nvkArtListMarker& m2, double& leg1, double& leg2);
// Tee legs from the centre to markers 1, 3 and 2 (in that order). The centre is where the run
// (through 1 and 2) meets the branch axis (3), or else where the branch axis meets the plane
// through 1 across it; false when neither exists.
bool nvkMeasureTee(const nvkArtListMarker& m1, const nvkArtListMarker& m2, const nvkArtListMarker& m3, double legs[3]);
// Reducer: length along marker 1's axis and offset from it of marker 2's origin; false when
// marker 1 has no direction or either marker no finite origin. Bend and tee answer false for such
// markers as well.
bool nvkMeasureReducer(const nvkArtListMarker& m1, const nvkArtListMarker& m2, double& length, double& offset);

enum class nvkArtListResult { kNotRead, kWritten, kNotWritten };

// Measures every root leaf of the list file for the kind and writes the list back. With
// kNone the list is rewritten without a change. A list file that is read-only or cannot be
// replaced is not written (kNotWritten).
nvkArtListResult nvkMeasureArticleList(const std::wstring& listFile, nvkArtListKind kind);

// The command: the kind from a context menu, the list from a file dialog, "Fertig." at the
// end, or a message naming the list when it could not be written back.
void cmdGgd();
