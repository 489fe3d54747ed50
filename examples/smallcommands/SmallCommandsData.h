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
//   eccentric reducer; the bend list also names a drawing that does not exist.
#pragma once

#include <string>
#include <vector>

namespace smallcommands {

// Writes every file below outDir (paths relative to it, '/'-separated, in order written).
bool writeSampleData(const std::wstring& outDir, std::vector<std::wstring>& written, std::vector<std::wstring>& problems);

}  // namespace smallcommands
