// The manufacturer's special assemblies: for some modules the holding profiles beside, above or
// below differ from the usual left-and-right pair, by wall kind, height and depth. Read from
// FramboxMontageBesonderheiten.prd (in the "KORL_KWIX" catalogue's "KDX" folder when that
// catalogue is registered, else in the module's data folder) once, then kept.
#pragma once

#include <string>

struct MontageBesonderheit {
    int halteprofilLinks = 1;
    int halteprofilRechts = 1;
    int halteprofilOben = 0;
    int halteprofilUnten = 0;
};

// True when an entry of the file fits the article ("KORL_KWIX\" + article number), the wall kind
// (0 pre-wall, 1 partition, 2 stud wall, 3 solid wall, 4 corner unit), height and depth (mm);
// out holds its values, or the defaults when none fits or the file cannot be read.
bool findMontageBesonderheit(MontageBesonderheit& out, const std::wstring& articleName, int wallKind, double height,
                             double depth);
// Forgets the cached file (the module unloads; tests that change it).
void resetMontageBesonderheiten();
