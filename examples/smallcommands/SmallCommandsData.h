// The sample data of the small commands, written by smallcommands_samplegen so that the
// drawings and the lists naming them can never disagree:
// - "Tubeplan18/blocks/Welds/Weld.dwg" (a weld bead: a mesh ring of diameter 1 about the Z
//   axis from z = -0.5 to 0.5, bulging to diameter 1.12 at z = 0) and
//   "Tubeplan18/blocks/Welds/SimpleWeld.dwg" (a circle of diameter 1 in the XY plane with a
//   cross), both scaled by the weld's diameter across and by its width along the axis;
// - "Tubeplan18/blocks/Screws/Materials_2k4.dwg": the render material "Zink";
// - "artlist/": three article lists ("Boegen.artList", "TStuecke.artList",
//   "Reduzierungen.artList", values separated by tabs) and the fitting drawings they name,
//   each holding connection markers only: bends of 90 and 45 degrees, one with marker 1 twice
//   (the later one is the right one), a tee, a skew tee whose branch axis misses the run, an
//   eccentric reducer; the bend list also names a drawing that does not exist;
// - "equinsu/DMX_EQUINSU/3D/...": the insulation bodies (box shells) the sample
//   equipment-insulation catalogue names;
// - "catalogues/<catalogue>/<product>.dwg": the drawing of every product of the two piping
//   catalogues' fitting indexes that has a size of its own (valves, pumps, meters; fittings for
//   every size and pipe elements have none): a simple body along +X with the connection
//   markers 1 (at the origin, facing -X) and 2 (at the far end, facing +X) carrying DN, pipe
//   diameter, pressure stages and connection type (flange; threaded ball valves).
#pragma once

#include <string>
#include <vector>

namespace smallcommands {

// Writes every file below outDir (paths relative to it, '/'-separated, in order written).
bool writeSampleData(const std::wstring& outDir, std::vector<std::wstring>& written, std::vector<std::wstring>& problems);

// The products' drawings, read from the fitting indexes below dataDir, written below outDir.
bool writeProductDrawings(const std::wstring& dataDir, const std::wstring& outDir, std::vector<std::wstring>& written,
                          std::vector<std::wstring>& problems);

}  // namespace smallcommands
