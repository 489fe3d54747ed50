// The set-up's geometry object: stateless. It answers the PN and DN lists, the media offered
// for nozzles, the catalogue rows of the set-up's type and the placement measures of its
// nozzles, and builds (or measures) the fitting chains between a nozzle and its installed
// parts. The beam, its check and the drawing are the geometry package's (manifolds/geometry).
#pragma once

#include <string>
#include <vector>

#include "AcArray.h"
#include "AcDbObjectId.h"
#include "NvkAnschluss.h"

class AcDbEntity;
class AcGePoint3d;
class nvkDbRohr;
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
    // The chain from the nozzle's connection on the beam (origin, axis +z) up to the installed
    // part, or to the open end at the nozzle's minimum height, appended to chain (not in a
    // drawing; the caller owns the pieces). The record gets the chain's measures. True when a
    // chain was found; a failed search shows a message naming the nozzle and leaves no piece.
    bool buildPassStueckStutzen(nvkVerteilerPassStutzen& record, AcArray<AcDbEntity*>& chain, nvkVerteilerAufbau& setUp,
                                nvkVerteilerStutzen& nozzle, nvkVerteilerEinbauteil* part, double height,
                                double extension, int searchFlag) const;
    // The chain between the lower part (bottom at z = 0) and the upper part a spindle height
    // higher. 1 when none was needed or one was found, 0 when the search failed (silently).
    int buildPassStueckBauteile(nvkVerteilerPassStutzen& record, AcArray<AcDbEntity*>& chain, nvkVerteilerAufbau& setUp,
                                nvkVerteilerStutzen& nozzle, nvkVerteilerEinbauteil& lower,
                                nvkVerteilerEinbauteil& upper, double spindleHeight, int searchFlag) const;
    // The two builders run into a list of their own that is thrown away: only the record's
    // measures are kept.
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
    // The first straight pipe of the list whose axis holds the point, opened for writing (the
    // caller closes it); null when none does.
    nvkDbRohr* findRohrAtPoint(const AcDbObjectIdArray& ids, const AcGePoint3d& point) const;
    // The parts set the nozzle's pieces come from: its own when it asks for that, else the beam's.
    AcDbObjectId stutzenPartsSet(nvkVerteilerAufbau& setUp, const nvkVerteilerStutzen& nozzle) const;

    // Where nozzle i stands across the beam (y, front is negative) and its turn in radians.
    void getStutzenLage(nvkVerteilerAufbau& setUp, int index, double& y, double& turn) const;
};

// The nozzle's connection on the beam in its own frame: at the origin facing +z, of the beam
// type's connection type, with the nozzle's DN and PN.
NvkAnschluss verteilerStutzenAnschluss(nvkVerteilerAufbau& setUp, const nvkVerteilerStutzen& nozzle);
// The nozzle's open end facing -z at the origin, of the type its connection kind asks for
// (flange 17, male thread 2, press fitting 8, female thread 3, weld end 1).
NvkAnschluss verteilerStutzenEnde(const nvkVerteilerStutzen& nozzle);
