// The module's table of nominal diameters and their inch designations (DN as text, inch as
// text), ended by a pair of empty texts. The manifolds look inch designations up by DN.
#pragma once

#include <string>

struct nvkDnInchPair {
    const wchar_t* dn;
    const wchar_t* inch;
};

constexpr int kDnInchCount = 20;

// kDnInchCount pairs, then the empty end pair.
const nvkDnInchPair* nvkDnInchTable();

// The inch designation of that DN, or an empty text when the table does not hold it.
std::wstring nvkInchForDn(int dn);
