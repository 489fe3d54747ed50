// Connection data of a port or of a connection-point marker: nominal sizes, pressures,
// diameter and the connection type, plus the process-wide registry of named special
// connection types (numbers from 1000 on) with the partner types each one fits.
//
// Choices where callers leave behaviour open:
// - The fixed connection types 0..26 have the decimal text of their number as internal
//   name ("1", "17"); a special type's internal name is the name it was registered under.
// - getVerbindungsTypFromStrKennung: a decimal text in -1..26 gives that type, an empty
//   text -1, any other text the special type of that name (registered when new).
// - fitsVerbindungstyp: equal known types fit; a special type fits the partner types listed
//   for it, whichever of the two sides is the special one; -1 fits nothing.
// - Special type numbers are handed out per process in order of first use, so records store
//   a special type by its name (marker 1000 + name), never by its number.
// - Round cross-sections (istRund): every connection type except the square flange (5), the
//   rectangular and oval plug connections (9 to 12), the rectangular and oval ducts (13, 15)
//   and the rectangular and oval flange gaskets (16, 18); unknown (-1) and special types count
//   as round.
// - The usage tables (getHzTypen, getSanTypen, getLuTypen) are sample data of this stand-in,
//   filled by initStaticData. In every table record 0 is "UDF" (not defined) and record 1 is
//   "NA" (not connected, a point without values); the trade's own usages follow from record 2.
#pragma once

#include <string>
#include <vector>

#include "Acad.h"
#include "Adesk.h"

class AcDbDwgFiler;
class AcDbDxfFiler;

// Connection types of ports. 0..26 are the fixed kinds, -1 unknown; 1000 and above are the
// named special types of the registry.
enum eVerbindungsTyp : int {
    kVerbindungUnbekannt = -1,
    kVerbindungFlansch = 0,
    kVerbindungGeschweisst = 1,
    kVerbindungVierkantFlansch = 5,
    kVerbindungKabeltrasse = 13,
    kVerbindungRundFlanschDichtung = 17,
    kVerbindungLetzterFesterTyp = 26,
    kVerbindungSpezialStart = 1000,
};

// One usage of a trade's table: the key stored with a connection and the text shown.
struct AnschlussTyp {
    std::wstring key;
    std::wstring text;
};

class NvkAnschlussBauteilData {
public:
    static constexpr Adesk::Int32 kCurrentVersion = 1;
    // Written in place of a special type's number, followed by its name.
    static constexpr Adesk::Int32 kSpecialTypeMarker = 1000;

    NvkAnschlussBauteilData() = default;

    double getDn() const { return m_dn; }
    void setDn(double dn) { m_dn = dn; }
    double getPn() const { return m_pn; }
    void setPn(double pn) { m_pn = pn; }
    double getMinPn() const { return m_minPn; }
    void setMinPn(double pn) { m_minPn = pn; }
    double getDurchmesser() const { return m_durchmesser; }
    void setDurchmesser(double diameter) { m_durchmesser = diameter; }
    double getBreite() const { return m_breite; }
    void setBreite(double width) { m_breite = width; }
    double getHoehe() const { return m_hoehe; }
    void setHoehe(double height) { m_hoehe = height; }
    double getFlanschDicke() const { return m_flanschDicke; }
    void setFlanschDicke(double thickness) { m_flanschDicke = thickness; }
    double getSystemDruck() const { return m_systemDruck; }
    void setSystemDruck(double pressure) { m_systemDruck = pressure; }
    int getVerbindungsTyp() const { return m_verbindungsTyp; }
    void setVerbindungsTyp(int type) { m_verbindungsTyp = type; }
    // Usage and calculation type keys ("X_KEY" texts of the usage tables).
    const std::wstring& getVerwendung() const { return m_verwendung; }
    void setVerwendung(const std::wstring& key) { m_verwendung = key; }
    const std::wstring& getBerechnungsTyp() const { return m_berechnungsTyp; }
    void setBerechnungsTyp(const std::wstring& key) { m_berechnungsTyp = key; }
    // Switch-point number of a marker (1, 2, 3 ... in block definitions), 0 when none.
    int getSwpNr() const { return m_swpNr; }
    void setSwpNr(int number) { m_swpNr = number; }
    int getScrewCount() const { return m_screwCount; }
    void setScrewCount(int count) { m_screwCount = count; }
    bool istDurchgangsflansch() const { return m_durchgangsflansch; }
    void setDurchgangsflansch(bool through) { m_durchgangsflansch = through; }
    const std::wstring& getDimensionBezeichnung() const { return m_dimensionBezeichnung; }
    void setDimensionBezeichnung(const std::wstring& text) { m_dimensionBezeichnung = text; }
    // True when the part's geometry changes with the pressure rating (flanges).
    bool istGeometriePnAbhaengig() const { return m_geometriePnAbhaengig; }
    void setGeometriePnAbhaengig(bool dependent) { m_geometriePnAbhaengig = dependent; }

    // Whether the connection's type has a round cross-section (see the header note).
    bool istRund() const { return istRundTyp(m_verbindungsTyp); }
    static bool istRundTyp(int type);

    bool operator==(const NvkAnschlussBauteilData& other) const;
    bool operator!=(const NvkAnschlussBauteilData& other) const { return !(*this == other); }

    // Own record: version, then the fields; the connection type as writeVerbindungsTyp does.
    Acad::ErrorStatus writeDwgFields(AcDbDwgFiler* filer) const;
    Acad::ErrorStatus readDwgFields(AcDbDwgFiler* filer);
    Acad::ErrorStatus writeDxfFields(AcDbDxfFiler* filer) const;
    Acad::ErrorStatus readDxfFields(AcDbDxfFiler* filer);

    // --- Connection types ---
    static bool fitsVerbindungstyp(int ownType, int otherType);
    // Nominal sizes fit when they differ by no more than 1e-6.
    static bool fitsDn(double ownDn, double otherDn);
    // Same connection type fit and same DN.
    static bool fitsLogicalWith(const NvkAnschlussBauteilData& own, const NvkAnschlussBauteilData& other);
    // Display text of a type: the special type's name, "Typ n" for the fixed ones,
    // "unbekannt" for -1.
    static std::wstring getVerbindungsBezeichnung(int type);

    // --- Static connection data ---
    // Fills the usage tables once; the folder is where the installation keeps the maker's
    // data files, which this stand-in does not need (its tables are built in). True when the
    // tables are filled.
    static bool initStaticData(const std::wstring& folder);
    // Usage tables of heating, sanitary and ventilation, in their fixed order (empty before
    // initStaticData).
    static const std::vector<AnschlussTyp>& getHzTypen();
    static const std::vector<AnschlussTyp>& getSanTypen();
    static const std::vector<AnschlussTyp>& getLuTypen();

    // --- Special-type registry ---
    static bool istSpezialTyp(int type) { return type >= kVerbindungSpezialStart; }
    // Internal name (see the header note); empty for an unregistered special number.
    static std::wstring getInterneVerbindungsBezeichnung(int type);
    // Partner types registered for a type, in order of registration.
    static std::vector<int> getGueltigeVerbindungenFor(int type);
    // The special type of that name, registered when new; -1 for an empty name.
    static int getSpezialAnschlussVerbindungsTyp(const std::wstring& name);
    static int getVerbindungsTypFromStrKennung(const std::wstring& kennung);
    // Lists partnerType as valid for type (once). False for an unknown type or partner.
    static bool addGueltigeVerbindung(int type, int partnerType);
    // Forgets every special type (tests, and a host that starts a new session).
    static void resetSpezialVerbindungen();

    // One connection type in a record: the plain number, or for a special type the marker
    // 1000 and the name; a file filer also gets the partner count and the partners' names.
    // Reading registers the name and, from a file, the partners.
    static Acad::ErrorStatus writeVerbindungsTyp(AcDbDwgFiler* filer, int type);
    static Acad::ErrorStatus readVerbindungsTyp(AcDbDwgFiler* filer, int& type);

private:
    double m_dn = 0.0;
    double m_pn = 0.0;
    double m_minPn = 0.0;
    double m_durchmesser = 0.0;
    double m_breite = 0.0;
    double m_hoehe = 0.0;
    double m_flanschDicke = 0.0;
    double m_systemDruck = 0.0;
    int m_verbindungsTyp = kVerbindungUnbekannt;
    std::wstring m_verwendung;
    std::wstring m_berechnungsTyp;
    int m_swpNr = 0;
    int m_screwCount = 0;
    bool m_durchgangsflansch = false;
    std::wstring m_dimensionBezeichnung;
    bool m_geometriePnAbhaengig = false;
};
