// The set-up's geometry object: stateless, it hands the beam check, media list, PN and DN
// lists, pass-piece measurement and drawing to the work behind nvkVerteilerSeams().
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
    // The drawn component's id (null when nothing was drawn).
    AcDbObjectId createVerteilerInDrawing(nvkVerteilerAufbau& setUp, AcDbObjectId replace, int uniformCurve) const;
    int checkBalkenQuerschnitt(nvkVerteilerAufbau& setUp, std::wstring& message, int uniformCurve) const;
    int getMedienListe(std::vector<std::wstring>& list) const;
    int collectPnListe(std::vector<double>& list, const std::wstring& partsSet) const;
    int collectDnListe(std::vector<double>& list, const std::wstring& partsSet, double pn, double largestDn) const;
    bool messePassStueckStutzen(nvkVerteilerPassStutzen& record, nvkVerteilerAufbau& setUp,
                                nvkVerteilerStutzen& nozzle, nvkVerteilerEinbauteil* part, double height,
                                double extension, int searchFlag) const;
    int messePassStueckBauteile(nvkVerteilerPassStutzen& record, nvkVerteilerAufbau& setUp,
                                nvkVerteilerStutzen& nozzle, nvkVerteilerEinbauteil& lower,
                                nvkVerteilerEinbauteil& upper, double spindleHeight, int searchFlag) const;
};
