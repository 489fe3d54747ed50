/*
 * Holds the list data of one part together with a tree of child records that it owns. Copying a
 * record copies the whole tree. For the lists, the tree is flattened into separate childless
 * copies; the two equality tests then decide which of them are the same part, and the add methods
 * sum quantities and weight on the line that stays.
 */
#include "nvkBauteildaten.h"

nvkBauteildaten::~nvkBauteildaten() = default;

// The members already have their default values here, so the assignment works on a valid, empty
// record.
nvkBauteildaten::nvkBauteildaten(const nvkBauteildaten& other)
{
    *this = other;
}

nvkBauteildaten& nvkBauteildaten::operator=(const nvkBauteildaten& other)
{
    // Without this test, assigning a record to itself would clear its children before they were
    // copied.
    if (this == &other) return *this;
    // The owned children rule out a default copy, so each field is listed by hand. A new field
    // must be added here and in getBauteilDatenWithChilds, or it is lost in copies.
    m_klasse = other.m_klasse;
    m_art = other.m_art;
    m_subCode = other.m_subCode;
    m_hersteller = other.m_hersteller;
    m_kdxKuerzel = other.m_kdxKuerzel;
    m_artikelNummer = other.m_artikelNummer;
    m_stlMenge = other.m_stlMenge;
    m_stlEinheit = other.m_stlEinheit;
    m_poslMenge = other.m_poslMenge;
    m_poslEinheit = other.m_poslEinheit;
    m_gewicht = other.m_gewicht;
    m_sort = other.m_sort;
    m_kurztext = other.m_kurztext;
    m_langtext = other.m_langtext;
    m_pltext = other.m_pltext;
    m_dimtext = other.m_dimtext;
    m_posText = other.m_posText;
    m_children.clear();
    // Each child is made through the copy constructor, which comes back here and so copies the
    // levels below.
    for (const auto& child : other.m_children) m_children.push_back(std::make_unique<nvkBauteildaten>(*child));
    return *this;
}

void nvkBauteildaten::setHeadData(int bauteilKlasse, int bauteilArt, int subCode, const std::wstring& hersteller)
{
    m_klasse = bauteilKlasse;
    m_art = bauteilArt;
    m_subCode = subCode;
    m_hersteller = hersteller;
}

void nvkBauteildaten::setMainData(const std::wstring& kdxKuerzel, const std::wstring& artikelNummer, double stlMenge,
                                  const std::wstring& stlEinheit, double poslMenge, const std::wstring& poslEinheit,
                                  double gewicht)
{
    m_kdxKuerzel = kdxKuerzel;
    m_artikelNummer = artikelNummer;
    m_stlMenge = stlMenge;
    m_stlEinheit = stlEinheit;
    m_poslMenge = poslMenge;
    m_poslEinheit = poslEinheit;
    m_gewicht = gewicht;
}

void nvkBauteildaten::setTextData(const std::wstring& kurztext, const std::wstring& langtext,
                                  const std::wstring& pltext, const std::wstring& dimtext)
{
    m_kurztext = kurztext;
    m_langtext = langtext;
    m_pltext = pltext;
    m_dimtext = dimtext;
}

void nvkBauteildaten::addChild(nvkBauteildaten* child)
{
    // The child must come from new and have no other owner, since this record deletes it. Null and
    // the record itself are ignored; a record owning itself could never be released and would make
    // flatten recurse without end.
    if (child && child != this) m_children.emplace_back(child);
}

const nvkBauteildaten* nvkBauteildaten::childAt(int index) const
{
    if (index < 0 || index >= childCount()) return nullptr;
    return m_children[index].get();
}

std::vector<const nvkBauteildaten*> nvkBauteildaten::flatten() const
{
    // The record goes in first and each child's whole subtree follows before the next child: A
    // with children B and D, where B has child C, gives A, B, C, D.
    std::vector<const nvkBauteildaten*> all{this};
    for (const auto& child : m_children) {
        auto below = child->flatten();
        all.insert(all.end(), below.begin(), below.end());
    }
    return all;
}

// The parts list orders by article: its lines show the short and long text, so the item-list
// text (which for a pipe names its length) must not split one article into a line per length.
bool nvkBauteildaten::isEqualBauteilForStueckliste(const nvkBauteildaten& other) const
{
    // The units must match because merging adds the quantities, and 2 m plus 3 pieces has no sum.
    // Maker, sub-code and dimension text are not compared, so parts differing only in these count
    // as equal.
    return m_klasse == other.m_klasse && m_art == other.m_art && m_kdxKuerzel == other.m_kdxKuerzel &&
           m_artikelNummer == other.m_artikelNummer && m_kurztext == other.m_kurztext &&
           m_langtext == other.m_langtext && m_stlEinheit == other.m_stlEinheit;
}

bool nvkBauteildaten::isEqualBauteilForPosliste(const nvkBauteildaten& other) const
{
    // Building on the parts-list rule makes this test the stricter one: what is equal here is
    // equal there too, but not the other way round.
    return isEqualBauteilForStueckliste(other) && m_pltext == other.m_pltext && m_posText == other.m_posText &&
           m_poslEinheit == other.m_poslEinheit;
}

std::vector<std::unique_ptr<nvkBauteildaten>> nvkBauteildaten::getBauteilDatenWithChilds() const
{
    std::vector<std::unique_ptr<nvkBauteildaten>> items;
    for (const nvkBauteildaten* entry : flatten()) {
        auto copy = std::make_unique<nvkBauteildaten>();
        // The fields are copied one by one because the copy constructor would bring the children
        // along, and flatten already lists them as entries of their own. An assembly with two
        // simple children thus gives three items, not five.
        copy->m_klasse = entry->m_klasse;
        copy->m_art = entry->m_art;
        copy->m_subCode = entry->m_subCode;
        copy->m_hersteller = entry->m_hersteller;
        copy->m_kdxKuerzel = entry->m_kdxKuerzel;
        copy->m_artikelNummer = entry->m_artikelNummer;
        copy->m_stlMenge = entry->m_stlMenge;
        copy->m_stlEinheit = entry->m_stlEinheit;
        copy->m_poslMenge = entry->m_poslMenge;
        copy->m_poslEinheit = entry->m_poslEinheit;
        copy->m_gewicht = entry->m_gewicht;
        copy->m_sort = entry->m_sort;
        copy->m_kurztext = entry->m_kurztext;
        copy->m_langtext = entry->m_langtext;
        copy->m_pltext = entry->m_pltext;
        copy->m_dimtext = entry->m_dimtext;
        copy->m_posText = entry->m_posText;
        items.push_back(std::move(copy));
    }
    return items;
}
