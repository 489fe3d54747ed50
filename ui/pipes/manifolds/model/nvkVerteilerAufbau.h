// A manifold set-up: a beam of a catalogue type with a row of nozzles, each carrying installed
// parts on levels, the distances between the nozzles and the height of every level. It keeps
// distances and level heights consistent when nozzles and parts change, describes itself, and
// is stored as the node tree "Verteiler" (".manifold" files, the component variable
// "MANIFOLD_DATA").
//
// Distance index a for n nozzles: 0 the left end distance, n the right end distance, 1 to n-1
// the distance between nozzle a-1 and nozzle a (stored at index a-1). Accessors taking a
// nozzle or level grow the set-up to it first, so callers may address one before making it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "AcDbObjectId.h"
#include "nvkVerteilerConfig.h"
#include "nvkVerteilerGeometrie.h"
#include "nvkVerteilerStutzen.h"

class CNode;
class nvkVerteilerBalken;
class nvkVerteilerBalkenDaten;

class nvkVerteilerAufbau {
public:
    nvkVerteilerAufbau();
    ~nvkVerteilerAufbau();
    nvkVerteilerAufbau(const nvkVerteilerAufbau&) = delete;
    nvkVerteilerAufbau& operator=(const nvkVerteilerAufbau&) = delete;

    // Empty again: no nozzles or levels, distances, flags and heights cleared, head nozzles
    // freed; existing beam settings back to their defaults.
    void reset();
    nvkVerteilerBalken* getBalken();
    const nvkVerteilerGeometrie& getGeometrie() const { return m_geometrie; }
    nvkVerteilerConfig& getConfig() { return m_config; }
    void ensureSize(int nozzles, int levels);
    // Takes the levels from `levels` upward out again (their parts, pass pieces and heights);
    // nothing when the set-up has no more levels than that.
    void dropLevelsFrom(int levels);

    int getAnzahlStutzen() const { return m_nozzleCount; }
    int getAnzahlEbenen() const { return m_levelCount; }
    nvkVerteilerStutzen* getStutzen(int index, bool create);
    nvkVerteilerEinbauteil* getEinbauteil(int nozzle, int level);
    nvkVerteilerPassStutzen* getPassStutzen(int nozzle, int level);
    // 0: the head nozzle at the beam end, 1: at the beam start.
    nvkVerteilerStutzen* getKopfStutzen(int index, bool create);
    // Takes the head nozzle out (nothing when there is none).
    void removeKopfStutzen(int index);
    double getSpindelHoehe(int level);

    double getStutzenAbstand(int index, int* fixed = nullptr);
    void setStutzenAbstand(int index, double length);
    void setStutzenAbstandFix(int index, int flag);
    double getAbstandLinks(int* fixed = nullptr) const;
    double getAbstandRechts(int* fixed = nullptr) const;
    void setAbstandLinks(double length);
    void setAbstandRechts(double length);
    void setAbstandLinksFix(int flag) { m_leftFixed = flag; }
    void setAbstandRechtsFix(int flag) { m_rightFixed = flag; }
    double getGesamtLaenge();
    bool hasBalkenTyp() const;
    double getSinusAmplitude(double dn) const;
    // The beam's type (the empty default type when none was chosen).
    const nvkVerteilerBalkenDaten* balkenTyp();

    double calcAbstand(int a);
    double calcAbstandLinks() { return calcAbstand(0); }
    double calcAbstandRechts() { return calcAbstand(m_nozzleCount); }
    void updateAbstaende();
    void recalcAbstaende(bool all);
    void calcErsteSpindelHoehe();
    void calcSpindelHoehen(int firstLevel);
    void updateSpindelHoehen(int nozzle, int level);
    // 1 when the wished height stands, 0 when the parts need more (kept holds what was kept).
    int setSpindelHoehe(int level, double wish, double* kept = nullptr);
    void update(int nozzle);

    nvkVerteilerStutzen* insertStutzen(int position);
    nvkVerteilerStutzen* copyStutzen(int source, int position);
    bool moveStutzen(int index, int position);
    bool deleteStutzen(int index);

    // Forwarders to the geometry object.
    int getMedienListe(std::vector<std::wstring>& list);
    int getPnListe(std::vector<double>& list, const std::wstring& partsSet);
    int getDnListe(std::vector<double>& list, const std::wstring& partsSet, double pn, double largestDn);

    // Appends the planner's description of the set-up.
    void getInfoText(std::wstring& text);

    // The tree "Verteiler" (the caller owns it).
    CNode* toNode();
    // 1 when read. A missing tree, another root name, a newer version or a size or count out
    // of range answer 0 and leave the set-up as it was; the last says why in *refusal (naming
    // the leaf and the value).
    int fromNode(CNode* tree, std::wstring* refusal = nullptr);
    // Writes the file and, when that worked, the copy "tmpVerteilerAufbau.manifold" in the
    // user's private temporary folder; answers whether the file was written.
    int saveToFile(const std::wstring& path);
    int readFromFile(const std::wstring& path, std::wstring* refusal = nullptr);
    // Reads "MANIFOLD_DATA" of a drawn manifold.
    int readFromObject(AcDbObjectId componentId, std::wstring* refusal = nullptr);

private:
    nvkVerteilerStutzen* newNozzle() const;
    nvkVerteilerStutzen* insertNozzle(int position, std::unique_ptr<nvkVerteilerStutzen> nozzle);
    void ensureNozzleLevels(nvkVerteilerStutzen& nozzle) const;
    double neighbourWidth(int index);
    double nozzleDn(int index) const;

    nvkVerteilerGeometrie m_geometrie;
    nvkVerteilerConfig m_config;
    std::unique_ptr<nvkVerteilerBalken> m_balken;
    int m_nozzleCount = 0;
    int m_levelCount = 0;
    std::vector<std::unique_ptr<nvkVerteilerStutzen>> m_nozzles;
    std::vector<double> m_distances;
    std::vector<int> m_fixed;
    std::vector<double> m_heights;
    double m_left = 0.0;
    double m_right = 0.0;
    int m_leftFixed = 0;
    int m_rightFixed = 0;
    std::unique_ptr<nvkVerteilerStutzen> m_head[2];
};

// The manifold file's extension and the name of its temporary copy.
extern const wchar_t* const kVerteilerFileExtension;      // "manifold"
extern const wchar_t* const kVerteilerTempCopyName;       // "tmpVerteilerAufbau.manifold"
