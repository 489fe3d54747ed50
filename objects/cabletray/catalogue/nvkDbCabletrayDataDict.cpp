/*
 * Holds the cable-tray catalogue: a table of rows, where a row is either a fixed article or a
 * variable one with a width range and an optional step. Catalogue leaves pass through the fill
 * methods into the row's fields; sizeProblem judges the values there and again when a row is read
 * from a drawing. The lookups open the rows in record order, so that order settles ties. getAt
 * combines them: the nearest height first, then a row of that height, and the search by width
 * alone as a fallback. Drawing fields are read in exactly the order in which they are written.
 */
#include "nvkDbCabletrayDataDict.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "AcDbDwgFiler.h"
#include "AcDbDxfFiler.h"
#include "CLeaf.h"
#include "CNode.h"
#include "SaneCoordinates.h"
#include "SolidbaseDxf.h"
#include "resbuf.h"
#include "nvkTrayClasses.h"
#include "nvkTrayModule.h"
#include "sformat.h"

NVK_TRAY_DEFINE_MEMBERS(nvkDbCabletrayDataDict, nvkPartsDataDict, "NVKDBCABLETRAYDATADICT")
NVK_TRAY_DEFINE_MEMBERS(nvkDbCabletrayDataDictRecord, nvkPartsDataDictRecord, "NVKDBCABLETRAYDATADICTRECORD")

namespace {

// A version in a DXF header above the newest is refused; 0 or less is taken as given.
Acad::ErrorStatus dxfInVersion(AcDbDxfFiler* filer, const wchar_t* className, Adesk::Int32& version)
{
    if (solidbase::isDxfFile(filer)) return solidbase::refuseDxfFile(filer);
    if (!filer->atSubclassData(className)) return Acad::eInvalidDxfCode;
    resbuf item;
    item.restype = 0;
    if (filer->readItem(&item) != Acad::eOk) return filer->filerStatus();
    // The number is optional, because dxfOutVersion leaves it out for a bag filer. An item that is
    // not group 90 belongs to the next reader, so it is pushed back and the version counts as 1.
    if (item.restype == 90) {
        if (item.resval.rlong > 1) return Acad::eNewerVersion;
        version = item.resval.rlong;
    } else {
        filer->pushBackItem();
        version = 1;
    }
    return filer->filerStatus();
}

// The class name written here has to match the one passed to dxfInVersion, which returns
// eInvalidDxfCode when it does not find that marker.
Acad::ErrorStatus dxfOutVersion(AcDbDxfFiler* filer, const wchar_t* className)
{
    filer->writeItem(AcDb::kDxfSubclass, className);
    if (filer->filerType() != AcDb::kBagFiler) filer->writeInt32(AcDb::kDxfInt32, 1);
    return filer->filerStatus();
}

// Values from half of kUnset upwards count as absent, so no exact comparison is needed. A NaN
// fails the test too and is treated as absent.
bool isSet(double value) { return value < nvkPartsDataDictRecord::kUnset / 2; }

}  // namespace

// ---------------- Table ----------------

nvkDbCabletrayDataDict::nvkDbCabletrayDataDict() { setLeveldataCount(1); }

// Level count and weight factor are settled first, then the base class takes the nodes. Variable
// articles have their whole row in one level; other kinds use two, since a fixed row gets its
// height from the first level and its width from the second.
int nvkDbCabletrayDataDict::setFromNodes(CNode* root, CNode* data, CNode* defaults, const std::wstring& kindName,
                                         const std::wstring& catalogueFolder)
{
    assertWriteEnabled();
    setLeveldataCount(kindName == L"KabelKanalVariabel" ? 1 : 2);
    // The weight factor: the table's own leaf, else the one the set gives every table. A factor
    // no material has (below 0, beyond any drawing) would list weights below zero or of 1e300
    // kg: it is named and not taken.
    for (CNode* node : {data, defaults}) {
        // Either node may be null. A leaf that is missing, unreadable or out of range does not end
        // the search: the loop goes on to the defaults, and if those give nothing either,
        // m_gewicht keeps its value.
        if (!node) continue;
        if (CLeaf* leaf = node->FindLeaf(L"Gewicht")) {
            double value = 0.0;
            if (!leaf->GetFirstValue(value, leaf->GetSeparator())) continue;
            if (value >= 0.0 && isSaneCoordinate(value)) {
                m_gewicht = value;
                break;
            }
            reportLoadProblem(L"leaf \"Gewicht\": " + sformat(L"%g", value) +
                              L" is no weight factor (0 to 1e10), it is not taken");
        }
    }
    return nvkPartsDataDict::setFromNodes(root, data, defaults, kindName, catalogueFolder);
}

nvkPartsDataDictRecord* nvkDbCabletrayDataDict::createRecord() { return new nvkDbCabletrayDataDictRecord(); }

double nvkDbCabletrayDataDict::gewicht() const
{
    assertReadEnabled();
    return m_gewicht;
}

void nvkDbCabletrayDataDict::setGewicht(double weight)
{
    assertWriteEnabled();
    m_gewicht = weight;
}

// Collects the ids in record order. The lookups depend on this order wherever the first of several
// equally good rows wins.
std::vector<AcDbObjectId> nvkDbCabletrayDataDict::rowIds() const
{
    std::vector<AcDbObjectId> ids;
    const int count = numRecords();
    ids.reserve(count);
    for (int i = 0; i < count; ++i) ids.push_back(recordIdAt(i));
    return ids;
}

// Lists the widths a variable row offers, in ascending order. 100 to 230 with a step of 50 gives
// 100, 150, 200: the upper end is included only when a step lands on it. Without a step the two
// ends are the offer, or one value when they are equal. Unset or reversed limits give an empty
// list.
std::vector<double> nvkDbCabletrayDataDict::gridOf(const nvkDbCabletrayDataDictRecord& row)
{
    std::vector<double> grid;
    if (!isSet(row.breiteMin) || !isSet(row.breiteMax) || row.breiteMin > row.breiteMax) return grid;
    const double step = isSet(row.breiteRaster) ? row.breiteRaster : 0.0;
    if (!(step > 0.0)) {
        grid.push_back(row.breiteMin);
        if (row.breiteMax > row.breiteMin) grid.push_back(row.breiteMax);
        return grid;
    }
    for (int k = 0; k < kMaxGridPoints; ++k) {
        // Each point is computed from the lower end instead of being added up, so rounding errors
        // do not accumulate. The 1e-9 keeps a last point that rounding has pushed slightly past
        // breiteMax.
        const double value = row.breiteMin + k * step;
        if (value > row.breiteMax + 1e-9) break;
        grid.push_back(value);
    }
    return grid;
}

// Gives the same answer around w as gridOf would, but for very fine grids without listing them.
// gridOf stops after kMaxGridPoints, so the upper part of such a range would be missing from its
// list.
std::vector<double> nvkDbCabletrayDataDict::gridAround(const nvkDbCabletrayDataDictRecord& row, double w)
{
    if (!isSet(row.breiteMin) || !isSet(row.breiteMax) || row.breiteMin > row.breiteMax ||
        !isSet(row.breiteRaster) || !(row.breiteRaster > 0.0))
        return gridOf(row);
    const double step = row.breiteRaster;
    const double span = (row.breiteMax + 1e-9 - row.breiteMin) / step;
    // Written as a negated "less than" so that a span which is not a number also takes this
    // branch.
    if (!(span < kMaxGridPoints - 1)) {
        // A grid too fine for its range to be listed (a step of 1e-300, a range of 1e300):
        // only its ends and the points around w can be an answer, in the grid's order.
        auto at = [&](double k) { return row.breiteMin + k * step; };
        double last = std::floor(span);
        // Rounding may put the last whole step just past the end; at such sizes a step may be
        // below the resolution of k, so only a few are taken back.
        for (int i = 0; i < 3 && last > 0.0 && at(last) > row.breiteMax + 1e-9; ++i) last -= 1.0;
        // w can lie up to half a step outside the range or not be finite. Holding the index
        // between 0 and last keeps w's lower neighbour, and the upper one derived from it, on the
        // grid.
        double below = std::isfinite(w) ? std::floor((w - row.breiteMin) / step) : 0.0;
        below = std::min(std::max(below, 0.0), last);
        std::vector<double> grid;
        for (double k : {0.0, below, std::min(below + 1.0, last), last}) {
            const double value = at(k);
            // The candidates can coincide, for example when w is at the lower end and below is 0.
            // Taking only larger values removes duplicates and keeps the ascending order that the
            // search for neighbours in getClosestBreite needs.
            if (grid.empty() || value > grid.back()) grid.push_back(value);
        }
        return grid;
    }
    return gridOf(row);
}

// Finds the row whose height is nearest to h and returns that height, with the row's id and width
// in the reference parameters. With heights 60 and 110 and h = 85 both are 25 away, and the first
// row in record order wins because the comparison is strict.
double nvkDbCabletrayDataDict::getClosestHoehe(const double& h, double& width, AcDbObjectId& row) const
{
    assertReadEnabled();
    double best = std::numeric_limits<double>::max();
    AcDbObjectId bestRow;
    double bestHeight = h, bestWidth = width;
    for (const AcDbObjectId& id : rowIds()) {
        nvkDbCabletrayDataDictRecord* record = nullptr;
        if (acdbOpenObject(record, id, AcDb::kForRead) != Acad::eOk) continue;
        const double distance = std::fabs(record->hoehe() - h);
        if (distance < best) {
            best = distance;
            bestRow = id;
            bestHeight = record->hoehe();
            bestWidth = record->breite();
        }
        record->close();
    }
    // With no usable row, h comes back and width and row stay as the caller passed them. Callers
    // recognise this case by a row id that is still null.
    if (bestRow.isNull()) return h;
    row = bestRow;
    width = bestWidth;
    return bestHeight;
}

// Works in up to three stages. A variable row passed in by the caller is used alone if it covers
// w; otherwise the offers of all variable rows covering w are gathered; if there are none, the
// nearest width over all rows is searched. row is both input and output: a preset id steers the
// search, a null id leaves it open.
double nvkDbCabletrayDataDict::getClosestBreite(const double& w, AcDbObjectId& row) const
{
    assertReadEnabled();
    const std::vector<AcDbObjectId> rows = rowIds();
    std::vector<double> grid;
    AcDbObjectId candidate;
    bool givenVariable = false;
    nvkDbCabletrayDataDictRecord* given = nullptr;
    if (!row.isNull() && acdbOpenObject(given, row, AcDb::kForRead) == Acad::eOk) {
        givenVariable = !given->fixArtikel;
        if (givenVariable && given->covers(w)) {
            grid = gridAround(*given, w);
            candidate = row;
        }
        given->close();
    }
    if (candidate.isNull()) {
        for (const AcDbObjectId& id : rows) {
            nvkDbCabletrayDataDictRecord* record = nullptr;
            if (acdbOpenObject(record, id, AcDb::kForRead) != Acad::eOk) continue;
            // The grids are appended in record order, and the last covering row is the one
            // reported through row.
            if (!record->fixArtikel && record->covers(w)) {
                const std::vector<double> more = gridAround(*record, w);
                grid.insert(grid.end(), more.begin(), more.end());
                candidate = id;
            }
            record->close();
        }
    }
    if (!grid.empty()) {
        // A width between two offers is rounded up, so that the tray is not narrower than asked.
        // With the grid 100, 150, 200 a w of 120 gives 150, and 150 stays 150. A w of 90, which
        // covers() still accepts with a step of 50, gives the first point, 100.
        double result = grid[0] > w ? grid[0] : w;
        bool between = false;
        for (std::size_t i = 0; i + 1 < grid.size(); ++i) {
            if (grid[i] < w && w < grid[i + 1]) {
                result = grid[i + 1];
                between = true;
                break;
            }
        }
        // Past the last point there is nothing to round up to, so the largest offer is taken: 220
        // gives 200 in the grid 100, 150, 200.
        if (!between && w > grid.back() && grid.back() > 0.0) result = grid.back();
        row = candidate;
        return result;
    }
    // Nearest search over every row.
    candidate = givenVariable ? row : AcDbObjectId();
    // Fixed rows compete here by their distance to w. The caller's variable row is the starting
    // candidate and keeps its place unless a nearer offer replaces it.
    double best = std::numeric_limits<double>::max();
    double bestWidth = 0.0;
    double lastVariableMin = 0.0, lastVariableMax = 0.0;
    bool anyVariable = false;
    for (const AcDbObjectId& id : rows) {
        nvkDbCabletrayDataDictRecord* record = nullptr;
        if (acdbOpenObject(record, id, AcDb::kForRead) != Acad::eOk) continue;
        if (record->fixArtikel) {
            const double distance = std::fabs(record->breite() - w);
            if (distance < best) {
                best = distance;
                bestWidth = record->breite();
                candidate = id;
            }
        } else {
            // The limits are remembered even when the row does not cover w. They supply the answer
            // below if no row offers a width.
            anyVariable = true;
            lastVariableMin = record->breiteMin;
            lastVariableMax = record->breiteMax;
            if (record->covers(w)) {
                for (double offer : gridAround(*record, w)) {
                    const double distance = std::fabs(offer - w);
                    if (distance < best) {
                        best = distance;
                        bestWidth = offer;
                        candidate = id;
                    }
                }
            }
        }
        record->close();
    }
    // No fixed row could be used and the caller gave no variable row: w is returned unchanged and
    // row stays as it was.
    if (candidate.isNull()) return w;
    row = candidate;
    // 0.0 stands for "no width found". The answer is then the nearer limit of the variable row
    // read last: with 100 to 300, a w of 50 gives 100 and a w of 500 gives 300.
    if (bestWidth == 0.0) {
        if (!anyVariable) return w;
        return lastVariableMin > w ? lastVariableMin : lastVariableMax;
    }
    return bestWidth;
}

// Returns the first matching row, or a null id. For a variable row just the larger key is compared
// with the width range, so the order of the keys does not matter and the height plays no part.
// Unlike covers(), the range is not widened by half a step: with 100 to 200 in steps of 50, a key
// of 210 is covered but not found here.
AcDbObjectId nvkDbCabletrayDataDict::find(const double& a, const double& b) const
{
    assertReadEnabled();
    const double larger = std::max(a, b);
    for (const AcDbObjectId& id : rowIds()) {
        nvkDbCabletrayDataDictRecord* record = nullptr;
        if (acdbOpenObject(record, id, AcDb::kForRead) != Acad::eOk) continue;
        const bool match = record->fixArtikel ? (record->breiteMin == a && record->massA == b)
                                              : (record->breiteMin <= larger && larger <= record->breiteMax);
        record->close();
        if (match) return id;
    }
    return AcDbObjectId();
}

AcDbObjectId nvkDbCabletrayDataDict::getAt(const double& a, const double& b) const
{
    // The larger key is the width, the smaller the height (callers give them in either order).
    // A row of the height nearest to it that holds the width comes first: the width alone
    // answered the last row covering it whatever its height, and lists named a 110 mm article
    // for a 60 mm tray.
    const double w = std::max(a, b);
    double ignored = 0.0;
    AcDbObjectId nearest;
    // The height returned is the row's own stored value, not the one asked for. rowOfHeightFor can
    // therefore compare heights with ==.
    const double height = getClosestHoehe(std::min(a, b), ignored, nearest);
    if (!nearest.isNull()) {
        // For the keys 60 and 400 with fixed rows 60x200, 60x500 and 110x400, the height is 60 and
        // the row 60x500 is chosen, being 100 away in width instead of 200. The 110 row is not
        // considered although its width fits exactly.
        const AcDbObjectId row = rowOfHeightFor(height, w);
        if (!row.isNull()) return row;
    }
    AcDbObjectId row;
    // Reached when no row could be opened, or when the nearest height has neither a covering
    // variable row nor a fixed one. row is null here, so getClosestBreite is not tied to a given
    // row.
    getClosestBreite(w, row);
    return row;
}

AcDbObjectId nvkDbCabletrayDataDict::rowOfHeightFor(double height, double w) const
{
    // A variable row of that height that covers w, else the fixed row of that height whose
    // width is nearest to w (the first of equal ones).
    AcDbObjectId fixedRow;
    double best = std::numeric_limits<double>::max();
    for (const AcDbObjectId& id : rowIds()) {
        nvkDbCabletrayDataDictRecord* record = nullptr;
        if (acdbOpenObject(record, id, AcDb::kForRead) != Acad::eOk) continue;
        // What is needed from the record is worked out before close(), since the pointer must not
        // be used afterwards.
        const bool sameHeight = record->hoehe() == height;
        const bool covering = sameHeight && !record->fixArtikel && record->covers(w);
        const double distance = std::fabs(record->breite() - w);
        const bool nearer = sameHeight && record->fixArtikel && distance < best;
        record->close();
        // A covering variable row ends the search at once, even if a fixed row of exactly this
        // width came earlier.
        if (covering) return id;
        if (nearer) {
            best = distance;
            fixedRow = id;
        }
    }
    return fixedRow;
}

// Mirrors dwgOutFields: base class data, version, weight. The order has to stay the same on both
// sides, as the fields carry no tags in the stream.
Acad::ErrorStatus nvkDbCabletrayDataDict::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    Acad::ErrorStatus es = nvkPartsDataDict::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    Adesk::Int32 version = 0;
    if (filer->readInt32(&version) != Acad::eOk) return filer->filerStatus();
    m_loadedVersion = version;
    // The version is remembered before it is judged. With a version other than the current one,
    // reading stops here and the weight keeps its value.
    if (version != kCurrentVersion) return Acad::eNewerVersion;
    filer->readDouble(&m_gewicht);
    return filer->filerStatus();
}

Acad::ErrorStatus nvkDbCabletrayDataDict::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    Acad::ErrorStatus es = nvkPartsDataDict::dwgOutFields(filer);
    if (es != Acad::eOk) return es;
    filer->writeInt32(kCurrentVersion);
    filer->writeDouble(m_gewicht);
    return filer->filerStatus();
}

Acad::ErrorStatus nvkDbCabletrayDataDict::dxfInFields(AcDbDxfFiler* filer)
{
    assertWriteEnabled();
    if (solidbase::isDxfFile(filer)) return solidbase::refuseDxfFile(filer);
    Acad::ErrorStatus es = nvkPartsDataDict::dxfInFields(filer);
    if (es != Acad::eOk) return es;
    Adesk::Int32 version = 1;
    es = dxfInVersion(filer, L"nvkDbCabletrayDataDict", version);
    if (es == Acad::eOk) m_loadedVersion = version;
    return es;
}

Acad::ErrorStatus nvkDbCabletrayDataDict::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    // Refused before the base class writes, so that no partial object ends up in the DXF file.
    if (solidbase::isDxfFile(filer)) return Acad::eNotImplementedYet;
    Acad::ErrorStatus es = nvkPartsDataDict::dxfOutFields(filer);
    if (es != Acad::eOk) return es;
    return dxfOutVersion(filer, L"nvkDbCabletrayDataDict");
}

// ---------------- Row ----------------

nvkDbCabletrayDataDictRecord::nvkDbCabletrayDataDictRecord() = default;

// Tells whether a variable row can serve the width w. The range is widened by half a step at both
// ends: 100 to 200 in steps of 50 covers 75 to 225, and getClosestBreite then pulls such a w back
// to an offered width. Fixed rows and rows with an unset limit cover nothing.
bool nvkDbCabletrayDataDictRecord::covers(double w) const
{
    if (fixArtikel || !isSet(breiteMin) || !isSet(breiteMax)) return false;
    const double half = isSet(breiteRaster) && breiteRaster > 0.0 ? breiteRaster / 2.0 : 0.0;
    return breiteMin - half <= w && w <= breiteMax + half;
}

// Returns null for a sound row, else the text for the first problem found, with the offending
// number in value. value is left untouched when nothing is wrong. The text is a string literal, so
// the caller does not free it.
const wchar_t* nvkDbCabletrayDataDictRecord::sizeProblem(double& value) const
{
    // Unset values are no damage: readers of the row treat them as absent.
    const auto traySize = [](double v) { return v == kUnset || (v >= kMinTraySize && v <= kMaxTraySize); };
    // A key of 0 is one the row was never given (rows start with keys of 0).
    const auto traySizeKey = [&traySize](double v) { return v == 0.0 || traySize(v); };
    // The size checks are positive range tests, so a NaN fails them and is reported. The order of
    // the entries decides which problem is named when a row has several.
    const struct {
        double value;
        bool sound;
        const wchar_t* what;
    } checks[] = {
        {hoehe(), traySizeKey(hoehe()), L"is no tray height (1 to 100000 mm)"},
        {breite(), traySizeKey(breite()), L"is no tray width (1 to 100000 mm)"},
        {massA, traySize(massA), L"is no tray height (1 to 100000 mm)"},
        {breiteMin, traySize(breiteMin), L"is no tray width (1 to 100000 mm)"},
        {breiteMax, traySize(breiteMax), L"is no tray width (1 to 100000 mm)"},
        {breiteMax, breiteMax == kUnset || breiteMin == kUnset || breiteMin <= breiteMax,
         L"is a largest width below the smallest"},
        {breiteRaster, breiteRaster == kUnset || (breiteRaster >= 0.0 && breiteRaster <= kMaxTraySize),
         L"is no width step (0 to 100000 mm)"},
    };
    for (const auto& check : checks) {
        if (!check.sound) {
            value = check.value;
            return check.what;
        }
    }
    // The style becomes the part's: only the four profiles exist, and the drawing keeps it in
    // one byte (300 would come back as 44).
    if (kanalStyle < 0 || kanalStyle > 3) {
        value = kanalStyle;
        return L"is no tray style (0 to 3)";
    }
    // These fields have no tray-size limits of their own; they just have to stay within the
    // coordinate range, and unset ones are skipped.
    for (double other : {gewichtBasis, zusatzFix, schusslaenge, zusatzVar1, zusatzVar2, ladderSpace, ladderWidth}) {
        if (other != kUnset && !isSaneCoordinate(other)) {
            value = other;
            return L"is beyond the drawing's range";
        }
    }
    return nullptr;
}

// Turns the result of sizeProblem into a yes or no and reports a bad row to the table being
// filled. Without a table the row is still rejected, but silently.
bool nvkDbCabletrayDataDictRecord::sizesFit(CLeaf* leaf) const
{
    double damaged = 0.0;
    const wchar_t* what = sizeProblem(damaged);
    if (!what) return true;
    if (m_fillTable) {
        m_fillTable->reportLoadProblem(L"row \"" + m_artikelNr + L"\", leaf \"" + leaf->GetKey() + L"\": " +
                                       sformat(L"%g ", damaged) + what + L", the row is dropped");
    }
    return false;
}

// Fills a row from the first catalogue level; 1 keeps the row, 0 drops it. An unknown kind returns
// 1 before any leaf value is read.
int nvkDbCabletrayDataDictRecord::fillFromLeaf(CLeaf* leaf, const std::wstring& kindName, const std::wstring&,
                                               nvkPartsDataDict* table)
{
    assertWriteEnabled();
    // Kept for sizesFit, which needs a table to report to. fillFromLeafLevel2 gets no table
    // parameter and relies on this call having come first.
    m_fillTable = table;
    if (kindName == L"KabelKanalVariabel") {
        fixArtikel = false;
        readLeafText(leaf, m_artikelNr, true);
        // The leaf is read value by value, so the order of this list is the column order of the
        // catalogue. Moving an entry would put numbers into the wrong fields without an error.
        for (double* value : {&gewichtBasis, &schusslaenge, &breiteMin, &massA, &breiteMax, &zusatzVar1,
                              &breiteRaster, &zusatzVar2}) {
            readLeafDouble(leaf, *value);
        }
        // The row's keys are height first, then width. A variable row uses the lower end of its
        // range as its width key.
        m_dimValues[0] = massA;
        m_dimValues[1] = breiteMin;
    } else if (kindName == L"KabelKanalFix") {
        fixArtikel = true;
        // Only the height is known at this level. The width key follows in fillFromLeafLevel2, and
        // the sizes are checked there.
        readLeafDouble(leaf, m_dimValues[0], true);
        for (double* value : {&gewichtBasis, &zusatzFix, &schusslaenge}) readLeafDouble(leaf, *value);
    } else {
        return 1;
    }
    readLeafInt(leaf, hatTrennsteg);
    readLeafInt(leaf, kanalStyle);
    readLeafDouble(leaf, ladderSpace);
    readLeafDouble(leaf, ladderWidth);
    // A size no tray has would answer every lookup (a smallest width of -1e300 covers every
    // width) or place the part beyond the drawing: the row is dropped and named.
    // A fixed row's width comes with its second level and is checked there.
    return fixArtikel || sizesFit(leaf) ? 1 : 0;
}

// Completes a fixed row with its article number, width and additional text. The check at the end
// covers the values from the first level too, so a bad height found there drops the row here.
// Kinds without a second level return 0.
int nvkDbCabletrayDataDictRecord::fillFromLeafLevel2(CLeaf* leaf, const std::wstring& kindName, const std::wstring&)
{
    assertWriteEnabled();
    if (kindName != L"KabelKanalFix") return 0;
    readLeafText(leaf, m_artikelNr, true);
    readLeafDouble(leaf, m_dimValues[1]);
    readLeafText(leaf, zusatzText, false, true);
    return sizesFit(leaf) ? 1 : 0;
}

// Builds the display text from the owning table's format. If the table cannot be opened or has no
// format, a translated default with description, width and height is used. With 200 and 60, the
// format "<b>x<a>" becomes "200x60".
std::wstring nvkDbCabletrayDataDictRecord::getRowText() const
{
    assertReadEnabled();
    std::wstring format, description;
    nvkPartsDataDict* table = nullptr;
    if (acdbOpenObject(table, ownerId(), AcDb::kForRead) == Acad::eOk) {
        format = table->getStlFormat();
        description = table->getDescr();
        table->close();
    }
    if (format.empty()) {
        return sformat(nvkTrayTranslate(L"@Kurztext-Format@%s\n%.0fx%.0f").c_str(), description.c_str(),
                             breiteMin, massA);
    }
    const auto replaceAll = [&format](const std::wstring& key, const std::wstring& value) {
        // The search goes on behind the inserted value. A value that contains its own placeholder
        // would otherwise be replaced again without end.
        for (std::size_t at = format.find(key); at != std::wstring::npos; at = format.find(key, at + value.size())) {
            format.replace(at, key.size(), value);
        }
    };
    replaceAll(L"<ArtNr>", m_artikelNr);
    replaceAll(L"<b>", sformat(L"%.0f", breiteMin));
    replaceAll(L"<a>", sformat(L"%.0f", massA));
    return format;
}

// Reads what dwgOutFields writes, in the same order. A row with impossible sizes is rejected even
// though the stream itself could be read without error.
Acad::ErrorStatus nvkDbCabletrayDataDictRecord::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    Acad::ErrorStatus es = nvkPartsDataDictRecord::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    Adesk::Int32 version = 0;
    if (filer->readInt32(&version) != Acad::eOk) return filer->filerStatus();
    m_loadedVersion = version;
    if (version != kCurrentVersion) return Acad::eNewerVersion;
    filer->readBool(&fixArtikel);
    for (double* value : {&gewichtBasis, &zusatzFix, &schusslaenge, &breiteMin, &massA, &breiteMax, &zusatzVar1,
                          &breiteRaster, &zusatzVar2}) {
        filer->readDouble(value);
    }
    // The drawing stores these two in narrower types than the members have, so they are read into
    // locals of the stored type and then widened.
    bool separator = false;
    Adesk::Int8 style = 0;
    filer->readBool(&separator);
    filer->readInt8(&style);
    filer->readDouble(&ladderSpace);
    filer->readDouble(&ladderWidth);
    filer->readString(zusatzText);
    hatTrennsteg = separator ? 1 : 0;
    kanalStyle = style;
    // The reads above are not checked one by one; this test catches a failure in them. It has to
    // come before sizeProblem, so that a read error is returned as such and not as a corrupt row.
    if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
    // A damaged row is refused as the catalogue file's rows are: its sizes would answer every
    // lookup or place parts beyond the drawing.
    double damaged = 0.0;
    if (sizeProblem(damaged)) {
        // The filer is marked as well, so the failure also shows for code that looks at its status
        // instead of the return value.
        filer->setFilerStatus(Acad::eDwgCorrupt);
        return Acad::eDwgCorrupt;
    }
    return Acad::eOk;
}

Acad::ErrorStatus nvkDbCabletrayDataDictRecord::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    Acad::ErrorStatus es = nvkPartsDataDictRecord::dwgOutFields(filer);
    if (es != Acad::eOk) return es;
    filer->writeInt32(kCurrentVersion);
    filer->writeBool(fixArtikel);
    // Same sequence as the list in dwgInFields; a new field has to be added at the same place in
    // both.
    for (double value : {gewichtBasis, zusatzFix, schusslaenge, breiteMin, massA, breiteMax, zusatzVar1,
                         breiteRaster, zusatzVar2}) {
        filer->writeDouble(value);
    }
    // Only zero or non-zero survives: a hatTrennsteg of 2 comes back as 1.
    filer->writeBool(hatTrennsteg != 0);
    // One byte is enough as long as the style is within the 0 to 3 that sizeProblem accepts.
    filer->writeInt8(static_cast<Adesk::Int8>(kanalStyle));
    filer->writeDouble(ladderSpace);
    filer->writeDouble(ladderWidth);
    filer->writeString(zusatzText);
    return filer->filerStatus();
}

Acad::ErrorStatus nvkDbCabletrayDataDictRecord::dxfInFields(AcDbDxfFiler* filer)
{
    assertWriteEnabled();
    if (solidbase::isDxfFile(filer)) return solidbase::refuseDxfFile(filer);
    Acad::ErrorStatus es = nvkPartsDataDictRecord::dxfInFields(filer);
    if (es != Acad::eOk) return es;
    Adesk::Int32 version = 1;
    es = dxfInVersion(filer, L"nvkDbCabletrayDataDictRecord", version);
    if (es == Acad::eOk) m_loadedVersion = version;
    return es;
}

Acad::ErrorStatus nvkDbCabletrayDataDictRecord::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    // As for the table, the refusal comes before the base class has written anything.
    if (solidbase::isDxfFile(filer)) return Acad::eNotImplementedYet;
    Acad::ErrorStatus es = nvkPartsDataDictRecord::dxfOutFields(filer);
    if (es != Acad::eOk) return es;
    return dxfOutVersion(filer, L"nvkDbCabletrayDataDictRecord");
}
