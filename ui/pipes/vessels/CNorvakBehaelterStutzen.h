// One nozzle of a vessel configuration: its place on a face of the vessel, its projection,
// its catalogues (pipe and optional flange) and rows, and its node-tree form.
//
// Places: on a round vessel `winkel` is an angle in radians and `abstand` a distance in mm (on
// the body: angle around the axis and position along it; on a head: polar angle and distance
// of the nozzle axis from the vessel axis); on a rectangular vessel both are offsets in mm
// (XA and YA) from the centre lines of the face.
#pragma once

#include <string>
#include <vector>

#include "AcDbObjectId.h"

class CNode;
class CNorvakBehaelter;

class CNorvakBehaelterStutzen {
public:
    // A new nozzle: zero values, empty texts, the vessel's nozzle parts set and its defaults.
    explicit CNorvakBehaelterStutzen(CNorvakBehaelter* vessel);
    CNorvakBehaelterStutzen& operator=(const CNorvakBehaelterStutzen& other);

    // Stores the parts set, takes the vessel's pressure and the default pipe ("STD") and flange
    // catalogues; the rows stay as they are. Nothing but the id changes when the set does not open.
    void setTeileSatz(AcDbObjectId partsSetId);
    void setNennweite(double dn);

    std::wstring getRohrKatalogText() const;
    std::wstring getFlanschKatalogText() const;
    void setRohrKatalogByText(const std::wstring& text);
    void setFlanschKatalogByText(const std::wstring& text);
    void getRohrKatalogListe(std::vector<std::wstring>& texts) const;
    void getFlanschKatalogListe(std::vector<std::wstring>& texts) const;
    void getNennweitenListe(std::vector<std::wstring>& texts) const;

    double getWinkel() const { return winkel; }
    void setWinkel(double value) { winkel = value; }
    double getAbstand() const { return abstand; }
    void setAbstand(double value) { abstand = value; }
    double getAuskragung() const { return auskragung; }
    void setAuskragung(double value) { auskragung = value; }
    // Cartesian form of a head nozzle's place; each setter keeps the other coordinate.
    double getX() const;
    double getY() const;
    void setX(double x);
    void setY(double y);

    // DN, pressure and projection all given.
    bool isValid() const;
    void buildKurztext(std::wstring& text) const;

    CNode* toNode() const;
    // 1 when read (also without values), 0 for a newer version.
    int fromNode(CNode* node);

    CNorvakBehaelter* behaelter = nullptr;
    std::wstring name;
    std::wstring beschreibung;
    double nennweite = 0.0;
    double druck = 0.0;
    double winkel = 0.0;
    double abstand = 0.0;
    double auskragung = 0.0;
    double ausrichtung = 0.0;
    double axialeAbweichung = 0.0;
    int radial = 0;
    AcDbObjectId teileSatz;
    AcDbObjectId rohrKatalog;
    AcDbObjectId rohrSatz;
    AcDbObjectId flanschKatalog;
    AcDbObjectId flanschSatz;
};
