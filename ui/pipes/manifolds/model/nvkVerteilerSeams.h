// What the manifold model needs of work that is not in the module yet: the type catalogue
// reader, the parts-set lookups, the pass-piece measurement, the beam check, the media list,
// the drawing and the fitting index. Each entry starts empty and then answers "not available
// yet": no types, no material sets, empty PN and DN lists, no pass piece, no check, no media,
// nothing drawn, no index. The work that lands fills its entries; tests put doubles in.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AcDbObjectId.h"

class CNode;
class nvkVerteilerAufbau;
class nvkVerteilerBalkenDaten;
class nvkVerteilerEinbauteil;
class nvkVerteilerStutzen;
struct nvkVerteilerMaterialSet;
struct nvkVerteilerPassStutzen;

struct nvkVerteilerSeamTable {
    // Appends the types of a "MANIFOLD2" content file in file order; 1 when it was read.
    std::function<int(const std::wstring& contentFile, std::vector<std::unique_ptr<nvkVerteilerBalkenDaten>>& list)>
        readVerteilerTypes;
    // Appends one material set per parts set of the installation; non-zero when there is one.
    std::function<int(std::vector<std::unique_ptr<nvkVerteilerMaterialSet>>& list)> readVerteilerMaterialSets;
    // The parts set's PN suggestions; 1, or 0 when the set cannot be opened.
    std::function<int(std::vector<double>& list, const std::wstring& partsSet)> collectPnListe;
    // The DNs of the parts set's pipe tables for the pressure stage up to the largest DN.
    std::function<int(std::vector<double>& list, const std::wstring& partsSet, double pn, double largestDn)>
        collectDnListe;
    // Measures the chain from the nozzle to its part (or open end) into the record; true when
    // a chain was found.
    std::function<bool(nvkVerteilerPassStutzen& record, nvkVerteilerAufbau& setUp, nvkVerteilerStutzen& nozzle,
                       nvkVerteilerEinbauteil* part, double height, double extension, int searchFlag)>
        messePassStueckStutzen;
    // Measures the chain between two parts of a nozzle; 1 when none was needed or one was found.
    std::function<int(nvkVerteilerPassStutzen& record, nvkVerteilerAufbau& setUp, nvkVerteilerStutzen& nozzle,
                      nvkVerteilerEinbauteil& lower, nvkVerteilerEinbauteil& upper, double spindleHeight,
                      int searchFlag)>
        messePassStueckBauteile;
    // Draws the set-up (replacing the drawn manifold when given); the component's id or null.
    std::function<AcDbObjectId(nvkVerteilerAufbau& setUp, AcDbObjectId replace, int uniformCurve)> zeichnen;
    // Checks the beam's cross-sections; 1 when it can be used, the report in message.
    std::function<int(nvkVerteilerAufbau& setUp, std::wstring& message, int uniformCurve)> pruefeBalken;
    // Appends the active media offered for nozzles.
    std::function<int(std::vector<std::wstring>& list)> getMedienListe;
    // The merged fitting index of all scanned catalogues (the caller owns it), or null.
    std::function<CNode*(int force)> loadFittingIndexes;
};

nvkVerteilerSeamTable& nvkVerteilerSeams();
