// Reading a layer system from its system-set table.
#include "CFhkSchichtenSystem.h"

#include "CatalogueSource.h"
#include "Catabase.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <memory>

namespace {

// An unreadable cell gives an empty string, so callers cannot tell it from an empty one.
CString text(CMatTable* table, unsigned long row, int sub, int column)
{
    std::wstring value;
    if (matGetText(value, table, row, sub, column) != kMatOk)
        return CString();
    return CString(value);
}

// An unreadable cell counts as 0; callers that need another fallback, such as the exponents in
// readRasterDaten, replace the 0 themselves.
double number(CMatTable* table, unsigned long row, int sub, int column)
{
    double value = 0.0;
    return matGetDouble(value, table, row, sub, column) == kMatOk ? value : 0.0;
}

int integer(CMatTable* table, unsigned long row, int sub, int column)
{
    int value = 0;
    return matGetInt(value, table, row, sub, column) == kMatOk ? value : 0;
}

bool beginsWith(const CString& text, const wchar_t* prefix)
{
    return text.str().rfind(prefix, 0) == 0;
}

// Null for a record whose spacing is damaged.
CFhkRohrRasterDaten* readRasterDaten(CMatTable* raster, unsigned long pipeId, int sub)
{
    auto record = std::make_unique<CFhkRohrRasterDaten>();
    if (!loopcalc::rasterFromCentimetres(number(raster, pipeId, sub, 0), record->m_raster))
        return nullptr;
    record->m_text = text(raster, pipeId, sub, 4);
    record->m_laengeProFlaeche = number(raster, pipeId, sub, 2);
    const double heating = number(raster, pipeId, sub, 5);
    const double cooling = number(raster, pipeId, sub, 6);
    // An exponent of 0, which is also what an unreadable cell gives, becomes 1.
    record->m_exponentHeizen = std::fabs(heating) < 1e-10 ? 1.0 : heating;
    record->m_exponentKuehlen = std::fabs(cooling) < 1e-10 ? 1.0 : cooling;

    record->m_heizen[0] = number(raster, pipeId, sub, 7);
    // The coefficient at index 0 decides for the whole heating group: when it is 0, the other
    // three and both further sets keep their defaults. The cooling group below follows the same
    // rule.
    if (record->m_heizen[0] != 0.0) {
        for (int k = 1; k < 4; ++k)
            record->m_heizen[k] = number(raster, pipeId, sub, 7 + k);
        for (int k = 0; k < 4; ++k) {
            record->m_heizenSatz2[k] = number(raster, pipeId, sub, 11 + k);
            record->m_heizenSatz3[k] = number(raster, pipeId, sub, 15 + k);
        }
    }
    record->m_kuehlen[0] = number(raster, pipeId, sub, 19);
    if (record->m_kuehlen[0] != 0.0) {
        for (int k = 1; k < 4; ++k)
            record->m_kuehlen[k] = number(raster, pipeId, sub, 19 + k);
        for (int k = 0; k < 4; ++k) {
            record->m_kuehlenSatz2[k] = number(raster, pipeId, sub, 23 + k);
            record->m_kuehlenSatz3[k] = number(raster, pipeId, sub, 27 + k);
        }
    }
    return record.release();
}

std::unique_ptr<CFhkRohr> readRohr(CMatTable* rohrdaten, CMatTable* raster, unsigned long pipeId)
{
    // Pipe values come from row pipeId of the pipe table, and the spacing records from the
    // sub-rows of the same id in the raster table.
    auto rohr = std::make_unique<CFhkRohr>();
    rohr->m_artikel = CString(matKeyOfId(pipeId));
    rohr->m_text = text(rohrdaten, pipeId, 0, 0);
    rohr->m_lambdaRohr = number(rohrdaten, pipeId, 0, 15);
    rohr->m_lambdaMantel = number(rohrdaten, pipeId, 0, 16);
    rohr->m_innen = number(rohrdaten, pipeId, 0, 2);
    // Column 13 is the wall thickness and counts twice: inner 13 and wall 2 give outer 17.
    rohr->m_aussen = rohr->m_innen + 2.0 * number(rohrdaten, pipeId, 0, 13);
    rohr->m_mantel = number(rohrdaten, pipeId, 0, 14);
    rohr->m_rauigkeit = number(rohrdaten, pipeId, 0, 3);
    rohr->m_spalte8 = number(rohrdaten, pipeId, 0, 8);
    rohr->m_spalte10 = number(rohrdaten, pipeId, 0, 10);
    rohr->m_spalte7 = number(rohrdaten, pipeId, 0, 7);
    rohr->m_spalte9 = number(rohrdaten, pipeId, 0, 9);

    double spacing = 0.0;
    // The first sub-row without a readable spacing ends the list, while a record with a damaged
    // spacing is merely skipped. Records keep their table order, and findRohrRasterDaten depends
    // on that order when it looks for the nearest spacing.
    for (int sub = 0; matGetDouble(spacing, raster, pipeId, sub, 0) == kMatOk; ++sub) {
        if (CFhkRohrRasterDaten* record = readRasterDaten(raster, pipeId, sub))
            rohr->m_raster.Add(record);
    }
    return rohr;
}

std::unique_ptr<CFhkModul> readModul(CMatTable* table, unsigned long row)
{
    auto modul = std::make_unique<CFhkModul>();
    modul->m_laenge = number(table, row, 0, 0);
    modul->m_breite = number(table, row, 0, 1);
    modul->m_verlustModell = integer(table, row, 0, 6);
    modul->m_a = number(table, row, 0, 7);
    modul->m_b = number(table, row, 0, 8);
    modul->m_c = number(table, row, 0, 9);
    modul->m_d = number(table, row, 0, 10);
    // A length of 1000 and a width of 500 give an area of 0.5; with 0.4 in column 3 the heated
    // share is 0.8, and a column value above 0.5 is capped at a share of 1.
    const double area = modul->m_laenge * modul->m_breite / 1e6;
    // A module without size has no heated share rather than a division by zero.
    modul->m_beheizt = area > 0.0 ? std::min(1.0, number(table, row, 0, 3) / area) : 0.0;
    modul->m_spalte17 = number(table, row, 0, 17);
    modul->m_spalte16 = number(table, row, 0, 16);
    return modul;
}

// A row key "ART_<case letter><variant>" names its insulation case and variant; the module rows
// keep their key whole.
void splitRowKey(CString& key, int& daemmfall, int& variante)
{
    // "LUFTSCHICHT2_N12" becomes key "LUFTSCHICHT2", case 2 and variant 12. A key without an
    // underscore, or with one at its very start, stays whole with case and variant 0.
    daemmfall = 0;
    variante = 0;
    const int underscore = key.Find(L'_');
    if (underscore <= 0 || key.Find(L"_MODUL") >= 0)
        return;
    // A key that ends in the underscore has no case letter to read; it keeps case and variant 0
    // and still loses the underscore.
    if (underscore + 1 < key.GetLength()) {
        daemmfall = loopcalc::daemmfallOfLetter(key.GetAt(underscore + 1));
        // wcstol returns 0 when no digits follow the letter, so "X_G" is variant 0 of case 1.
        variante = static_cast<int>(std::wcstol(key.Mid(underscore + 2).GetString(), nullptr, 10));
    }
    key = key.Left(underscore);
}

// A pipe of the layer that carries it, its cover by the row's placement: as given, at the
// layer's top, or in its middle.
std::unique_ptr<CFhkRohr> readPipeInLayer(const CFhkSchicht& pipeLayer, CMatTable* rohrdaten, CMatTable* raster,
                                          CMatTable* systemSet, unsigned long row, int i, unsigned long article)
{
    // In a layer of 0.045 m with a pipe of 0.017 m, placement 1 gives a cover of 0.028 and a depth
    // of 0.045, and placement 2 gives 0.014 and 0.031. An unreadable placement reads as 0 and so
    // takes the cover as given.
    auto rohr = readRohr(rohrdaten, raster, article);
    const double cover = number(systemSet, row, i, 4);
    const int placement = static_cast<int>(number(systemSet, row, i, 5));
    const double diameter = rohr->aussenMitMantelMeter();
    switch (placement) {
    case 0: rohr->m_ueberdeckung = cover; break;
    case 1: rohr->m_ueberdeckung = pipeLayer.m_dicke - diameter; break;
    case 2: rohr->m_ueberdeckung = (pipeLayer.m_dicke - diameter) / 2.0; break;
    default: rohr->m_ueberdeckung = 0.0; break;
    }
    rohr->m_tiefe = diameter + rohr->m_ueberdeckung;
    return rohr;
}

// The direction of the heat flow through an air layer: up, down or sideways by the component,
// turned round for a layer that lies beyond the pipes.
int airLayerDirection(int componentType, int systemArt, bool belowPipes)
{
    // A floor (0) starts at 1, a wall (2) at 0 and a ceiling (1) at -1, except that a ceiling of
    // kind 5 counts like a floor. Beyond the pipes the sign flips, which leaves a wall at 0.
    int direction = 1;
    if (componentType == 2)
        direction = 0;
    else if (componentType == 1 && systemArt != 5)
        direction = -1;
    return belowPipes ? -direction : direction;
}

std::unique_ptr<CFhkSchicht> readLayer(const CFhkSchichtenSystem& system, int componentType, CMatTable* systemSet,
                                       unsigned long row, int i, unsigned long article, const CString& key,
                                       int daemmfall, int variante)
{
    // The same reader serves main layers and sub-layers; i selects the reference within the row,
    // and case and variant come from the row key.
    auto schicht = std::make_unique<CFhkSchicht>();
    schicht->m_daemmfall = daemmfall;
    schicht->m_variante = variante;
    schicht->m_art = key;
    schicht->m_artikel = CString(matKeyOfId(article));
    schicht->m_text = text(systemSet, row, i, 1);
    schicht->m_dicke = number(systemSet, row, i, 2);
    schicht->m_lambda = number(systemSet, row, i, 3);
    // Columns 4 to 11 are kept as they stand under their column numbers. In pipe rows
    // readPipeInLayer gives columns 4 and 5 a meaning of their own, cover and placement.
    schicht->m_spalte4 = number(systemSet, row, i, 4);
    schicht->m_spalte5 = number(systemSet, row, i, 5);
    schicht->m_spalte6 = number(systemSet, row, i, 6);
    schicht->m_spalte7 = number(systemSet, row, i, 7);
    schicht->m_spalte8 = integer(systemSet, row, i, 8);
    schicht->m_spalte9 = text(systemSet, row, i, 9);
    schicht->m_spalte10 = integer(systemSet, row, i, 10);
    schicht->m_spalte11 = integer(systemSet, row, i, 11);
    if (beginsWith(key, L"LUFTSCHICHT")) {
        // An air layer counts as beyond the pipes once a pipe has been read, so the result depends
        // on the row order of the table. The system kind must also be set by now, which is why
        // build reads it before the rows.
        const int direction = airLayerDirection(componentType, system.m_systemArt, !system.m_rohre.IsEmpty());
        // splitRowKey has already removed the case suffix, so the key can be compared whole.
        // Variants 1 and 3 give the same conductivity, as calcLuftschichtLambda treats only
        // variant 2 differently.
        const int variant = key == L"LUFTSCHICHT2" ? 2 : (key == L"LUFTSCHICHT3" ? 3 : 1);
        // Replaces the conductivity taken from column 3, since that of an air layer depends on its
        // thickness and on the direction of the heat flow.
        schicht->m_lambda = loopcalc::calcLuftschichtLambda(schicht->m_dicke, direction, variant);
    }
    return schicht;
}

// One row of the system set: its picture, its pipes or a layer with its sub-layers (the row's
// further references). False when a pipe row comes before any layer.
bool readSystemRow(CFhkSchichtenSystem& system, int componentType, CMatTable* systemSet, CMatTable* rohrdaten,
                   CMatTable* raster, unsigned long row)
{
    CString key(matKeyOfId(row));
    int daemmfall = 0;
    int variante = 0;
    splitRowKey(key, daemmfall, variante);
    if (beginsWith(key, L"BILD")) {
        // daemmfallOfLetter gives 0 to 5, which fits the six picture arrays; pictures with an
        // unknown letter land in array 0.
        system.m_bilder[daemmfall].SetAtGrow(variante, text(systemSet, row, 0, 1));
        return true;
    }
    CFhkSchicht* firstLayer = nullptr;
    unsigned long article = 0;
    // One pass per reference of the row: in a pipe row each reference is a pipe, in a layer row
    // the first is the layer and the others are its sub-layers.
    for (int i = 0; matGetRef(article, systemSet, row, i, 0) != kMatNoMoreRefs; ++i) {
        if (beginsWith(key, L"ROHR")) {
            // The pipes lie in the layer read last; a pipe row before any layer has none.
            if (system.m_schichten.IsEmpty())
                return false;
            const CFhkSchicht* pipeLayer = system.m_schichten.GetTail();
            system.m_rohre.AddTail(
                readPipeInLayer(*pipeLayer, rohrdaten, raster, systemSet, row, i, article).release());
            // Pipe rows that follow one another share a layer, as pipes add none to the list. If
            // another layer comes in between, the later pipe row moves this mark to that layer.
            system.m_rohrSchicht = system.m_schichten.GetTailPosition();
            continue;
        }
        auto schicht = readLayer(system, componentType, systemSet, row, i, article, key, daemmfall, variante);
        if (i == 0) {
            // The list takes over ownership here, and this plain pointer lets later passes attach
            // sub-layers. Since those never enter m_schichten, the pipes of a following row go to
            // the main layer.
            firstLayer = schicht.get();
            system.m_schichten.AddTail(schicht.release());
        } else {
            firstLayer->m_unterschichten.AddTail(schicht.release());
        }
    }
    return true;
}

// The module lists of the group whose names begin with the system's name; a list or module read
// again replaces the one before.
void readModuleLists(CFhkSchichtenSystem& system, CMatTable* group)
{
    // Without the module table the system just has no modules; build still succeeds.
    CMatTable* modules = nullptr;
    if (matFindTable(&modules, group, L"Modulabmessungen") != kMatOk)
        return;
    CMatTable* child = nullptr;
    for (int rc = matFirstChildTable(&child, modules); rc == kMatOk; rc = matNextChildTable(&child, child)) {
        CString childKey(matKeyOfId(matTableId(child)));
        // This compares beginnings only: a system named "AB" takes the lists "AB" and "AB_2", and
        // also "ABC".
        if (childKey.Left(system.m_name.GetLength()) != system.m_name)
            continue;
        auto liste = std::make_unique<CFhkModulListe>();
        liste->m_name = childKey;
        unsigned long moduleRow = 0;
        for (int r = matFirstRow(child, moduleRow); r == kMatOk; r = matNextRow(child, moduleRow)) {
            CString moduleKey(matKeyOfId(moduleRow));
            CFhkModul* old = nullptr;
            // The map stores plain pointers, so assigning over an existing key would leak the
            // module stored there; the lists below are handled the same way.
            if (liste->m_module.Lookup(moduleKey, old))
                delete old;
            liste->m_module[moduleKey] = readModul(child, moduleRow).release();
        }
        CFhkModulListe* oldListe = nullptr;
        if (system.m_module.Lookup(childKey, oldListe))
            delete oldListe;
        // Until this line the unique_ptr owns the list; from here on the map does, and clear frees
        // it.
        system.m_module[childKey] = liste.release();
    }
}

}  // namespace

// Works in a fixed order: reset, make the database current, read name, kind and constants of the
// set, then the rows in table order, then the modules. The rows need the kind for the air layers,
// and the modules need the name to find their lists.
bool CFhkSchichtenSystem::build(int componentType, CMatTable* systemSet)
{
    clear();
    m_bauteilTyp = componentType;
    if (!systemSet)
        return false;
    // Has to precede the first matKeyOfId, which resolves ids in the current database.
    loopcalc::makeTableDatabaseCurrent(systemSet);

    const unsigned long setId = matTableRowId(systemSet);
    m_name = CString(matKeyOfId(setId));
    // The set's kind and constants stand in its parent table, in the row whose id is the set's
    // own; the table above that one holds the pipe data and module sizes.
    CMatTable* sets = matParentTable(systemSet);
    CMatTable* group = matParentTable(sets);
    int kindLetter = 0;
    // The kind is stored as a character code: 65 for "A" gives 1 and 69 for "E" gives 5. If it
    // cannot be read, the 1 from clear stays.
    if (matGetInt(kindLetter, sets, setId, 0, 1) == kMatOk)
        m_systemArt = kindLetter - 64;
    m_c2 = number(sets, setId, 0, 2);
    m_c3 = number(sets, setId, 0, 3);
    m_c4 = number(sets, setId, 0, 4);

    CMatTable* rohrdaten = nullptr;
    matFindTable(&rohrdaten, group, L"Rohrdaten");
    // The pipe data are looked up in the group, but the spacing records in the set itself, so the
    // same pipe can have different coefficients in different sets.
    CMatTable* raster = nullptr;
    matFindTable(&raster, systemSet, L"RohrRasterDaten");

    unsigned long row = 0;
    for (int rc = matFirstRow(systemSet, row); rc == kMatOk; rc = matNextRow(systemSet, row)) {
        if (!readSystemRow(*this, componentType, systemSet, rohrdaten, raster, row)) {
            // Drops the layers read so far. clear also resets the component type, so it is set
            // again, which leaves the same state as a call without a table.
            clear();
            m_bauteilTyp = componentType;
            return false;
        }
    }
    readModuleLists(*this, group);
    return true;
}
