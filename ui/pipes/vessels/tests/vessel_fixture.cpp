/*
 * Prepares the vessel tests: sample parts sets, recorded message boxes and vessels built in code.
 * The constructor loads the sets whose ids newVessel hands to each record, and standingVessel
 * builds on newVessel.
 */
#include "vessel_fixture.h"

#include "CNorvakBehaelterStutzen.h"
#include "WinMessageBox.h"

VesselDrawing::VesselDrawing()
{
    vesselSet = loadSampleSet(L"NVK_BEHAELTER");
    nozzleSet = loadSampleSet(L"NVK_BEHAELTER_STUTZEN");
    // Cleared after loading, so boxes raised by the loading itself are not counted.
    nvkMessageBoxes::clearRecords();
    nvkMessageBoxes::clearAnswers();
}

VesselDrawing::~VesselDrawing()
{
    nvkMessageBoxes::clearRecords();
}

std::unique_ptr<CNorvakBehaelter> VesselDrawing::newVessel() const
{
    auto vessel = std::make_unique<CNorvakBehaelter>();
    vessel->setTeileSaetze(vesselSet, nozzleSet);
    return vessel;
}

std::unique_ptr<CNorvakBehaelter> VesselDrawing::standingVessel() const
{
    auto vessel = newVessel();
    // Needs the sets already attached by newVessel, because setting the DN also picks the heads
    // and rows.
    vessel->setNennweite(1000);
    vessel->hoeheUeberBoden = 500;
    vessel->hoehe = 2000;
    vessel->fussAnzahl = 4;
    vessel->fussAbstandX = 600;
    vessel->fussAbstandY = 600;
    return vessel;
}

CNorvakBehaelterStutzen* VesselDrawing::addNozzle(CNorvakBehaelter& vessel, CNorvakStutzenListe& list, double dn,
                                                 double projection, double winkel, double abstand)
{
    auto* nozzle = new CNorvakBehaelterStutzen(&vessel);
    // The size is read before the nozzle is added, so the first one in an empty list becomes
    // "Stutzen Nr.1".
    nozzle->name = L"Stutzen Nr." + std::to_wstring(list.GetSize() + 1);
    nozzle->setNennweite(dn);
    nozzle->auskragung = projection;
    nozzle->winkel = winkel;
    nozzle->ausrichtung = winkel;
    nozzle->abstand = abstand;
    list.Add(nozzle);
    return nozzle;
}

std::vector<std::wstring> VesselDrawing::boxes()
{
    std::vector<std::wstring> texts;
    for (const auto& record : nvkMessageBoxes::records()) texts.push_back(record.text);
    return texts;
}
