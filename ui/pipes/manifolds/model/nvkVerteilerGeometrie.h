// The set-up's geometry object: stateless. It answers the PN and DN lists, the media offered
// for nozzles, the catalogue rows of the set-up's type and the placement measures of its
// nozzles; the pass-piece measurement goes to the work behind nvkVerteilerSeams(). The beam,
// its check and the drawing are the geometry package's (manifolds/geometry).
#pragma once

#include <string>
#include <vector>

#include "AcDbObjectId.h"

class nvkVerteilerAufbau;
class nvkVerteilerEinbauteil;
class nvkVerteilerStutzen;
struct nvkVerteilerPassStutzen;

class nvkVerteilerGeometrie {
public:
    // Appends "name:code" of every medium of the drawing that its trades have not switched
    // off, in the dictionary's sorted order; always 1.
    int getMedienListe(std::vector<std::wstring>& list) const;
    int collectPnListe(std::vector<double>& list, const std::wstring& partsSet) const;
    int collectDnListe(std::vector<double>& list, const std::wstring& partsSet, double pn, double largestDn) const;
    bool messePassStueckStutzen(nvkVerteilerPassStutzen& record, nvkVerteilerAufbau& setUp,
                                nvkVerteilerStutzen& nozzle, nvkVerteilerEinbauteil* part, double height,
                                double extension, int searchFlag) const;
    int messePassStueckBauteile(nvkVerteilerPassStutzen& record, nvkVerteilerAufbau& setUp,
                                nvkVerteilerStutzen& nozzle, nvkVerteilerEinbauteil& lower,
                                nvkVerteilerEinbauteil& upper, double spindleHeight, int searchFlag) const;

    // The row of the set-up type's table of a kind ("Rohre", "Boegen", "Boeden",
    // "Reduzierungen", "Flansche"); null without beam settings, type or row.
    AcDbObjectId getDictRecord(nvkVerteilerAufbau& setUp, const std::wstring& kind, double key1, double key2) const;
    // The bend radius R90 of the largest nozzle size (kind 5: of the larger end nozzle); 0
    // without type, nozzles or bend row.
    double getMaxBogenRadius(nvkVerteilerAufbau& setUp) const;
    // The lateral offset K of paired nozzles from the beam's face.
    double getSeitenAbstand(nvkVerteilerAufbau& setUp) const;
    // The height Z0 of the nozzles' connections above the floor.
    double getAnschlussHoehe(nvkVerteilerAufbau& setUp) const;
    // Where nozzle i stands across the beam (y, front is negative) and its turn in radians.
    void getStutzenLage(nvkVerteilerAufbau& setUp, int index, double& y, double& turn) const;
};
