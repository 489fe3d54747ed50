// Parts-list and label data of a part: head data (part class, kind code, sub-code, maker),
// main data (catalogue code, article number, parts-list and item-list quantities with their
// units, weight), a sort number, four texts (short, long, parts-list, dimension) and child
// data (assemblies). Built by the part classes (getBauteilDaten) and read by the lists.
#pragma once

#include <memory>
#include <string>
#include <vector>

class nvkBauteildaten {
public:
    // Request bits of getBauteilDaten.
    enum enBtDataGetBits : int { kHeadData = 1, kMainData = 2, kTextData = 4, kAllData = 15 };

    nvkBauteildaten() = default;
    ~nvkBauteildaten();
    nvkBauteildaten(const nvkBauteildaten& other);
    nvkBauteildaten& operator=(const nvkBauteildaten& other);

    void setHeadData(int bauteilKlasse, int bauteilArt, int subCode, const std::wstring& hersteller);
    void setMainData(const std::wstring& kdxKuerzel, const std::wstring& artikelNummer, double stlMenge,
                     const std::wstring& stlEinheit, double poslMenge, const std::wstring& poslEinheit,
                     double gewicht);
    void setBtSort(long long sortNumber) { m_sort = sortNumber; }
    void setTextData(const std::wstring& kurztext, const std::wstring& langtext, const std::wstring& pltext,
                     const std::wstring& dimtext);
    void setPosText(const std::wstring& text) { m_posText = text; }
    // Takes ownership of the child.
    void addChild(nvkBauteildaten* child);

    int getBauteilKlasse() const { return m_klasse; }
    int getBauteilArt() const { return m_art; }
    int getSubCode() const { return m_subCode; }
    const std::wstring& getHersteller() const { return m_hersteller; }
    const std::wstring& getKDXKuerzel() const { return m_kdxKuerzel; }
    const std::wstring& getArtikelNummer() const { return m_artikelNummer; }
    double getStlMenge() const { return m_stlMenge; }
    const std::wstring& getStlEinheit() const { return m_stlEinheit; }
    double getPoslMenge() const { return m_poslMenge; }
    const std::wstring& getPoslEinheit() const { return m_poslEinheit; }
    double getGewicht() const { return m_gewicht; }
    long long getBtSort() const { return m_sort; }
    const std::wstring& getKurztext() const { return m_kurztext; }
    const std::wstring& getLangtext() const { return m_langtext; }
    const std::wstring& getPlText() const { return m_pltext; }
    const std::wstring& getDimText() const { return m_dimtext; }
    const std::wstring& getPosText() const { return m_posText; }
    int childCount() const { return static_cast<int>(m_children.size()); }
    const nvkBauteildaten* childAt(int index) const;
    // This record and all descendants, depth first (this one first); the pointers stay
    // owned by the tree.
    std::vector<const nvkBauteildaten*> flatten() const;

    // The same values under the names the list code reads them by: group (class), type number
    // (kind), sub-number, catalogue code, article number, short and long text.
    int getBgt() const { return m_klasse; }
    int getBt() const { return m_art; }
    int getBst() const { return m_subCode; }
    const std::wstring& getKDXKzl() const { return m_kdxKuerzel; }
    const std::wstring& getArtikelnummer() const { return m_artikelNummer; }
    const std::wstring& getKurzText() const { return m_kurztext; }
    const std::wstring& getLangText() const { return m_langtext; }
    // This record and its descendants as separate copies, depth first, owned by the caller
    // (each without children), so each can be filed and merged on its own.
    std::vector<std::unique_ptr<nvkBauteildaten>> getBauteilDatenWithChilds() const;

    // Same part for a parts list: same class, kind, catalogue code, article number and texts.
    bool isEqualBauteilForStueckliste(const nvkBauteildaten& other) const;
    // Same part for an item list: the parts-list rule and the same item text.
    bool isEqualBauteilForPosliste(const nvkBauteildaten& other) const;
    void addStlMenge(double quantity) { m_stlMenge += quantity; }
    void addPoslMenge(double quantity) { m_poslMenge += quantity; }
    // A line that merges equal parts weighs what they weigh together.
    void addGewicht(double weight) { m_gewicht += weight; }

private:
    int m_klasse = 0;
    int m_art = 0;
    int m_subCode = 0;
    std::wstring m_hersteller;
    std::wstring m_kdxKuerzel;
    std::wstring m_artikelNummer;
    double m_stlMenge = 0.0;
    std::wstring m_stlEinheit;
    double m_poslMenge = 0.0;
    std::wstring m_poslEinheit;
    double m_gewicht = 0.0;
    long long m_sort = 0;
    std::wstring m_kurztext;
    std::wstring m_langtext;
    std::wstring m_pltext;
    std::wstring m_dimtext;
    std::wstring m_posText;
    std::vector<std::unique_ptr<nvkBauteildaten>> m_children;
};
