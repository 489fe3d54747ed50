// The screw blocks of the flange bolting, written by screws_samplegen below
// "Tubeplan18/blocks/Screws/" so that their sizes follow one table: per M number the head
// "km<M>.dwg" (hexagon, across flats s, height k, z from 0 up), the washer "sm<M>.dwg" (ring
// d1..d2, height h, z from 0 up), the nut "mm<M>.dwg" (hexagon, across flats s, height m, z
// from 0 down) and the shaft "Schaft.dwg" (a cylinder of diameter 1 from z = 0 to 1, scaled by
// the command); the same as outlines in "Simple/Simple*.dwg", with the same heights, because
// the bolting measures washer and nut on the simple drawings.
// Sizes after the public tables: heads ISO 4014 / ISO 4017, nuts ISO 4032, washers ISO 7089.
#pragma once

#include <string>
#include <vector>

namespace screwblocks {

struct ScrewSize {
    int m;             // M number
    double s;          // width across flats of head and nut
    double k;          // head height
    double nut;        // nut height m
    double d1, d2, h;  // washer bore, outer diameter, thickness
};

const std::vector<ScrewSize>& screwSizes();

// Writes every block below outDir (paths relative to it, '/'-separated, in order written).
bool writeScrewBlocks(const std::wstring& outDir, std::vector<std::wstring>& written,
                      std::vector<std::wstring>& problems);

}  // namespace screwblocks
