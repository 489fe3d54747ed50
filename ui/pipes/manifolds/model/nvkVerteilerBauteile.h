// The installed-part type list of the manifolds: six fixed entries (empty slot, four side
// connections, pipe) and one entry per fitting of the catalogues' fitting index; the inch size
// of a DN; and the network component of a catalogue type.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "AcGeMatrix3d.h"
#include "nvkVerteilerBauteil.h"

class nvkDbNetComponent;

using nvkVerteilerBauteilListe = std::vector<std::unique_ptr<nvkVerteilerBauteil>>;

// Fills the list when it is empty; 1 when it has entries, 0 when the fitting index gave no
// tree. force goes to the fitting index (rebuild its files).
int loadVerteilerBauteile(int force);
const nvkVerteilerBauteilListe& getVerteilerBauteile();
// Frees every record. Installed parts that refer to them must be gone first.
void freeVerteilerBauteile();
// The first type of that kind, catalogue and article; null when none.
const nvkVerteilerBauteil* findVerteilerBauteil(int kind, const std::wstring& catalogue, const std::wstring& article);

// The empty type new installed parts refer to; every set-up made makes a fresh one current.
// They live until the module is unloaded.
const nvkVerteilerBauteil* currentEmptyBauteil();
const nvkVerteilerBauteil* makeNewEmptyBauteil();

// The inch designation of a DN ("1/2" for 15), empty when the table has none.
std::wstring dnToInch(int dn);

// A network component of a catalogue type (kind 2), outside any drawing; the caller owns it.
// Null for other kinds, an unknown product or a drawing that cannot be read.
nvkDbNetComponent* createNetComponentForBauteil(const nvkVerteilerBauteil* type);
// Catalogue parts are modelled lying along +x with their inlet at the origin; on a manifold
// they stand on their nozzle. This turn takes x to +z (inlet facing down, outlet up).
AcGeMatrix3d verteilerBauteilAufrecht();
// The type's network component turned upright (see above); null as createNetComponentForBauteil.
nvkDbNetComponent* createUprightComponentForBauteil(const nvkVerteilerBauteil* type);
// The product record ("NORVAK_PRODUCT": KDX code and article) that parts lists and labels find
// a catalogue part by.
void attachProductRecord(nvkDbNetComponent* component, const std::wstring& kdx, const std::wstring& article);
