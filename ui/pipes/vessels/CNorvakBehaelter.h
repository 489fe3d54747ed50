// The vessel configuration the vessel builder edits: a round (standing or lying) or
// rectangular vessel with feet and nozzles in seven lists by face, its catalogue references,
// validation, short text, node-tree form (file ".beh2" and the drawing variable
// "BEHAELTER_DATEN") and the drawing of it as a network component.
//
// Lists by face: round vessels use `stutzenKoerper` (body), `stutzenBoden` (bottom head, or
// left head of a lying vessel) and `stutzenDeckel` (top, or right head); rectangular vessels
// `stutzenBoden`, `stutzenDeckel` and the four side faces. Lists a shape does not use keep their
// nozzles. Lengths are mm, angles radians, pressures PN.
#pragma once

#include <string>
#include <vector>

#include "AcDbObjectId.h"
#include "CArray.h"

class AcDbBlockTableRecord;
class CNode;
class CNorvakBehaelterStutzen;

using CNorvakStutzenListe = CArray<CNorvakBehaelterStutzen*, CNorvakBehaelterStutzen*>;

class CNorvakBehaelter {
public:
    static constexpr int kListCount = 7;

    CNorvakBehaelter();
    CNorvakBehaelter(const CNorvakBehaelter&) = delete;
    virtual ~CNorvakBehaelter();
    // Copies everything but `lage`, `druck` and the three rows, which keep the target's values;
    // the nozzles are copied.
    CNorvakBehaelter& operator=(const CNorvakBehaelter& other);

    int setForm(int value);
    int setLage(int value);
    // Stores both ids and takes the default catalogues of the vessel parts set; the open status
    // (non-zero when the set cannot be opened, then only the ids changed).
    int setTeileSaetze(AcDbObjectId vesselSet, AcDbObjectId nozzleSet);
    int setDruck(double value);
    int setNennweite(double value);
    int setRohrKatalogByText(const std::wstring& text);
    int setBodenKatalogByText(bool oben, const std::wstring& text);
    std::wstring getRohrKatalogText() const;
    std::wstring getBodenKatalogText(bool oben) const;
    void getRohrKatalogListe(std::vector<std::wstring>& texts) const;
    void getBodenKatalogListe(std::vector<std::wstring>& texts) const;
    void getNennweitenListe(std::vector<std::wstring>& texts) const;

    double getKoerperRadius() const;
    double getBodenLaenge() const;
    double getDeckelLaenge() const;
    double getBodenWoelbung(double distance) const;
    int getFussAnzahlGesamt() const;
    void clearStutzen();

    // Warnings for faulty nozzles, false on a missing main dimension.
    bool validate(bool silent) const;
    void buildKurztext(std::wstring& text) const;

    // --- Node tree (file and drawing variable) ---
    CNode* toNode() const;
    // 1 when read; 0 when refused, nothing changed then. A tree refused for a count or size out
    // of range says why in *refusal (naming the leaf and the value); other refusals leave it.
    int fromNode(CNode* tree, std::wstring* refusal = nullptr);
    // False when the file cannot be written (the caller reports it).
    bool saveFile(const std::wstring& path) const;
    // 1 when read; 0 when the file cannot be read or holds no vessel (nothing changed then).
    int loadFile(const std::wstring& path, std::wstring* refusal = nullptr);
    int loadFromObject(AcDbObjectId componentId, std::wstring* refusal = nullptr);

    // --- Drawing ---
    AcDbObjectId buildBlock(bool silent);
    AcDbObjectId draw(AcDbObjectId existing);
    AcDbObjectId pickVessel(AcDbObjectId previous);
    bool drawBody(AcDbBlockTableRecord* block);
    void drawNozzles(AcDbBlockTableRecord* block);
    void drawFeet(AcDbBlockTableRecord* block);

    // The seven lists in the order of the file counts: bottom, top, body, front, left, right, back.
    CNorvakStutzenListe* listAt(int index);
    const CNorvakStutzenListe* listAt(int index) const;
    bool isLying() const { return form == 0 && lage == 1; }

    std::wstring beschreibung;
    int form = 0;
    int lage = 2;
    double druck = 6.0;
    double hoehe = 0.0;
    double hoeheUeberBoden = 0.0;
    int fussForm = 0;
    double fussBreite = 50.0;
    double fussTiefe = 50.0;
    double fussAbstandX = 0.0;
    double fussAbstandY = 0.0;
    CNorvakStutzenListe stutzenDeckel;
    CNorvakStutzenListe stutzenBoden;
    AcDbObjectId teileSatz;
    AcDbObjectId stutzenTeileSatz;
    AcDbObjectId rohrKatalog;
    AcDbObjectId rohrSatz;
    AcDbObjectId deckelKatalog;
    AcDbObjectId deckelSatz;
    AcDbObjectId bodenKatalog;
    AcDbObjectId bodenSatz;
    double nennweite = 0.0;
    int fussAnzahl = 3;
    CNorvakStutzenListe stutzenKoerper;
    double breite = 0.0;
    double tiefe = 0.0;
    int fussAnzahlX = 2;
    int fussAnzahlY = 2;
    int fussRaster = 0;
    CNorvakStutzenListe stutzenVorne;
    CNorvakStutzenListe stutzenLinks;
    CNorvakStutzenListe stutzenRechts;
    CNorvakStutzenListe stutzenHinten;

private:
    // Parts of the body kept between drawBody and drawNozzles of one build.
    AcDbObjectId m_bodyPipe;
    AcDbObjectId m_bottomHead;
    AcDbObjectId m_topHead;
};

// The vessel builder's message boxes (translated text, error icon, OK).
void nvkVesselError(const std::wstring& text);
