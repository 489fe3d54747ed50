// The route definition text ("TRASSE_DEF", "TRASSE_DEF_DISP"): one entry per route line,
// "distance:trade:medium;", every entry closed by ";". The first entry is the reference line;
// a line's offset from it is the sum of the distances up to and including its own (positive to
// the left of the route direction seen from above).
//
// Readers take the distance as a double (sign and decimals allowed); an entry without its three
// fields, or whose distance is no number, is no line. The mirror keeps the first entry as
// written and replaces every further distance by the negated whole-number part ("%.0f"), so a
// route mirrored twice is the route it was, less the decimals of a continued route.
#pragma once

#include <string>
#include <vector>

struct nvkTrasseEntry {
    double distance = 0.0;
    std::wstring trade;
    std::wstring medium;
};

std::vector<nvkTrasseEntry> parseTrasseDefinition(const std::wstring& text);
// The offset of every line from the reference line, in line order.
std::vector<double> trasseOffsets(const std::vector<nvkTrasseEntry>& entries);
std::wstring mirrorTrasseDefinition(const std::wstring& text);
