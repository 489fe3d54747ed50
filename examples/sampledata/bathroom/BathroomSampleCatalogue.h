// The sample catalogue of bathroom components, written by code for the tests, the benchmark
// and the example: a node catalogue "KORL_KWIX" (a WC element "100" with two insertion points,
// a washbasin "200", the pre-wall modules "M-WC", "M-TRAV", "M-WT"), its extra-data file
// "Kdx\ExtData.prdx", its variants file "KDX\FramboxModulvarianten.prd" (two variants for the
// WC element, one nested), the block drawings under "3D\" with their SWP attribute
// definitions, and a scanned folder "BAD_SCAN" of drawings carrying BAUTEIL_* settings.
#pragma once

#include <filesystem>
#include <string>

struct BathroomSample {
    std::filesystem::path listFile;  // the catalogue list naming both catalogues
    std::filesystem::path kwixFolder;
    std::filesystem::path scanFolder;
};

// Writes everything below folder and answers where. The catalogue entries of listBase (a
// catalogue list, may be empty) come first in the written list, their folders resolved
// against linkFolder when given (the example's overlay of the installation's catalogues).
// Drawing settings are written with the drawing storage of Cadkit, which this installs.
BathroomSample writeBathroomSampleCatalogue(const std::filesystem::path& folder,
                                            const std::filesystem::path& listBase = {});

// The catalogue list entries of the sample (one text to place inside a list's root node).
std::wstring bathroomSampleListEntries();
