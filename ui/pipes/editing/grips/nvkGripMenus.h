// The option menus of the pipe grips: the menu text of a grip (built from the part's state and
// its catalogue table) and the DN and angle entries it offered, so that an answer is looked
// up among them.
#pragma once

#include <initializer_list>
#include <map>
#include <string>

class CGripUtil;

struct nvkGripMenu {
    std::wstring text;                           // "|CMD|<...>..."
    std::map<std::wstring, double> dnEntries;    // keyword ("DN 65") -> catalogue DN
    std::map<std::wstring, double> angleEntries; // keyword ("ANG22.5") -> catalogue angle, degrees
};

// The menu of the grip's part kind (opens the part for read; a part that does not open gives
// no continue-drawing entries and empty lists).
nvkGripMenu nvkMakeGripMenu(const CGripUtil* grip);

// A stored menu key translated, then its conversions ("%.0f", "%i", "%d", "%g") replaced in
// order by the given texts (escaped for the menu grammar); conversions beyond them are left out.
// A translation with other conversions than the key cannot misread the values.
std::wstring nvkFormatMenuKey(const std::wstring& key, std::initializer_list<std::wstring> values);
