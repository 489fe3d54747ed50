// The wall-disc drawings of the fixture connection, below the module's block folder
// (Tubeplan18/blocks/Wandscheiben/):
//   Wandscheibe_<DN>xRp1_2.dwg        DN 12, 15, 18, 22: a wall disc with the fixture's Rp 1/2
//                                     thread (port 0, marker 1, at the origin facing +X, into the
//                                     wall) and the pipe's press socket (port 1, marker 2, at
//                                     (40, 0, -30) facing down);
//   Doppelwandscheibe_<DN>xRp1_2.dwg  DN 15, 18, 22: a loop-through disc with the pipe's inlet
//                                     (port 0, marker 1, at (40, -30, -30)) and outlet (port 1,
//                                     marker 2, at (40, 30, -30)), both facing down, and the
//                                     fixture's thread (port 2, marker 3) at the origin facing +X.
// The body: the thread's elbow, a mounting plate and the pipe legs as meshes.
#pragma once

#include <string>
#include <vector>

namespace walldiscs {

bool writeWallDiscDrawings(const std::wstring& outDir, std::vector<std::wstring>& written,
                           std::vector<std::wstring>& problems);

}  // namespace walldiscs
