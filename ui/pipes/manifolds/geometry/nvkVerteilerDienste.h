// Services of the manifold drawing: a switch that makes one trade or medium current while the
// manifold is drawn and puts the previous one back, and the consoles under the beam.
#pragma once

#include <string>
#include <vector>

class AcDbBlockTableRecord;
class AcDbDatabase;
class AcDbEntity;
struct nvkEntPropsContainer;
class nvkBaseLayerPartManager;
class nvkDbNetComponent;
class nvkVerteilerAufbau;
class nvkVerteilerEinbauteil;

// Makes the record with the code current in the layer-part kind's manager (when it exists
// and is not current already); restore puts the one current before back. The destructor
// restores as well, so every way out of a drawing leaves the selection as it was.
class CLayerPartSwitch {
public:
    CLayerPartSwitch(int layerPart, const std::wstring& code);
    ~CLayerPartSwitch();
    CLayerPartSwitch(const CLayerPartSwitch&) = delete;
    CLayerPartSwitch& operator=(const CLayerPartSwitch&) = delete;
    // 1 when the saved selection stands again (0 without a manager).
    int restore();

private:
    nvkBaseLayerPartManager* m_manager = nullptr;
    std::wstring m_saved;
    bool m_restored = false;
};

// Where the consoles stand along a beam of that length: L / (2 c) + j L / c.
std::vector<double> konsolenPositionen(double length, int count);

// The consoles of the set-up (a foot and a post each, from "verteilerbau/RechteckKoerper.dwg"
// and "RundKoerper.dwg" of the module's block folder) appended to the open block; a piece whose
// block cannot be made is left out, and so is the post of a beam no higher than the foot.
// Always 1.
int zeichneKonsolen(AcDbBlockTableRecord& record, nvkVerteilerAufbau& setUp);

// The installed part's catalogue component and the add-on parts its attachment indices choose,
// each attached to the one before, appended to components (not in a drawing; the caller
// owns them). 0 when the main component or the catalogue product is missing, else 1.
int createBauteilMitAnbauteilen(const nvkVerteilerEinbauteil& part, std::vector<nvkDbNetComponent*>& components);

// Colour, layer, line type and line weight of a layer component's properties on the entity.
void applyVerteilerProps(AcDbEntity& entity, const nvkEntPropsContainer& props, AcDbDatabase* database);
// The "ROHRE" properties of the medium (its key); the medium stays as it was.
nvkEntPropsContainer rohrePropsFor(const std::wstring& medium);
