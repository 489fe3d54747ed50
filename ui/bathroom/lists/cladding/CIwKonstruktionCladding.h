// The cladding pieces of one wall's faces, taken from its frame construction.
#pragma once

#include <vector>

class CIwKonstruktion;
class CString;
struct tFlaechenStueck;
struct tGrundPlatte;

// Appends the wall's cladding pieces (front, reveals, back, niche backs, end faces, shelf; the
// free sides and shelf of a corner unit) and their names, entry i naming piece i. With a board
// array the pieces appended are cut onto boards at once; the cladding list passes none and cuts
// the pieces of all its walls in one run.
bool addCladdingPieces(const CIwKonstruktion& construction, std::vector<tFlaechenStueck>& pieces,
                       std::vector<tGrundPlatte>* boards, std::vector<CString>& names);
