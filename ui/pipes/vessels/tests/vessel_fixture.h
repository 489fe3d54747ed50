// Shared set-up of the vessel tests: a working drawing with the vessel builder's two sample
// parts sets loaded, and vessels set up in code.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "AcDbObjectId.h"
#include "CNorvakBehaelter.h"
#include "catalogue_fixture.h"

class CNorvakBehaelterStutzen;

class VesselDrawing : public ConstructionDrawing {
public:
    VesselDrawing();
    ~VesselDrawing();

    // A record holding the two parts sets.
    std::unique_ptr<CNorvakBehaelter> newVessel() const;
    // A standing round vessel DN 1000 with dished heads: H1 500, H 2000, 4 feet.
    std::unique_ptr<CNorvakBehaelter> standingVessel() const;
    // Appends a nozzle with DN, projection and place to the list.
    static CNorvakBehaelterStutzen* addNozzle(CNorvakBehaelter& vessel, CNorvakStutzenListe& list, double dn,
                                             double projection, double winkel, double abstand);
    // The message box texts shown since the fixture started.
    static std::vector<std::wstring> boxes();

    AcDbObjectId vesselSet;
    AcDbObjectId nozzleSet;
};
