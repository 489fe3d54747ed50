/*
 * Builds tee rows from four catalogue layouts and stores them in drawings together with the branch
 * angle of the table. A simple tee comes from one leaf, while reducing tees are put together from
 * two or three catalogue levels, where outer levels give the run and the innermost gives the
 * branch, article number and block file. The table sets the level count for the kind while reading
 * and returns to three afterwards, since a row has a DN for ports A, E and T. Sizes are checked
 * when a drawing is read, and an unusable angle becomes a right angle.
 */
#include "nvkDbTStueckDataDict.h"

#include <cmath>
#include <cwchar>
#include <iterator>

#include "AcDbBlockTableRecord.h"
#include "AcDbDwgFiler.h"
#include "AcDbDxfFiler.h"
#include "CLeaf.h"
#include "CNode.h"
#include "GeometryConstants.h"
#include "SaneCoordinates.h"
#include "SolidbaseDxf.h"
#include "nvkPipeClassRegistry.h"
#include "nvkPipesModule.h"

NVK_PIPE_DEFINE_MEMBERS(nvkDbTStueckDataDict)
NVK_PIPE_DEFINE_MEMBERS(nvkDbTStueckDataDictRecord)

namespace {

// Catalogue zeros come from parsed text; the tolerance treats a tiny remainder as no value as
// well.
bool nearZero(double value) { return std::fabs(value) <= 1e-10; }

// Every length of a tee row lies within the range a drawing can hold, or is still unset; a
// stored value beyond would place the tee's ports at infinity.
bool storedValueSane(double value)
{
    return isSaneCoordinate(value) || value == nvkPartsDataDictRecord::kUnset;
}

// Sets the status in the filer as well as returning it, so a caller that looks only at filerStatus
// stops too.
Acad::ErrorStatus damaged(AcDbDwgFiler* filer)
{
    filer->setFilerStatus(Acad::eDwgCorrupt);
    return Acad::eDwgCorrupt;
}

// A depth given in the row keeps both depth and diameter. Otherwise the port's socket list is
// searched for exactly this DN; without a match both stay as they are.
void socketLookup(const nvkDbPipeBaseDataDict* table, int port, double dn, double& depth, double& diameter)
{
    if (!table || !nearZero(depth)) return;
    if (const nvkSocketTable* sockets = table->muffenTabelle(port)) sockets->findByDn(dn, diameter, depth);
}

}  // namespace

// --- Table ---

nvkDbTStueckDataDict::nvkDbTStueckDataDict()
{
    // Three levels, one for each of the DNs of ports A, E and T.
    setLeveldataCount(3);
    const std::wstring format = nvkPipesDnLevelFormat();
    for (int level = 1; level <= 3; ++level) setLevelFormat(level, format);
    m_verbindungstyp[kPortA] = -1;
    m_verbindungstyp[kPortE] = -1;
    m_verbindungstyp[kPortT] = -1;
}

// The level count has to fit the catalogue while the base class reads it, and is set back to three
// before sorting, so that the rows are sorted with all three DNs. A kind not named here leaves the
// count as it was.
int nvkDbTStueckDataDict::setFromNodes(CNode* root, CNode* data, CNode* defaults, const std::wstring& kindName,
                                       const std::wstring& catalogueFolder)
{
    assertWriteEnabled();
    if (kindName == L"einfaches TStueck" || kindName == L"TStueck rawData V1") {
        setLeveldataCount(1);
    } else if (kindName == L"reduzierendes TStueck") {
        setLeveldataCount(2);
    } else if (kindName == L"doppel-reduzierendes TStueck") {
        setLeveldataCount(3);
    }
    // The angle is taken from the defaults and not from data; without the entry the present angle
    // stays. 45 degrees become about 0.785 radians. A text without a number leaves degrees at 0,
    // unless the leaf writes something else, and 0 is turned into a right angle.
    if (defaults) {
        if (CLeaf* angle = defaults->FindLeaf(L"ANGLE_T")) {
            double degrees = 0.0;
            angle->GetOnlyValue(degrees);
            abzweigWinkel = usableAbzweigWinkel(degrees / 180.0 * kPi);
        }
    }
    const int result = nvkDbPipeBaseDataDict::setFromNodes(root, data, defaults, kindName, catalogueFolder);
    setLeveldataCount(3);
    sortRecords(1, 1, 1, 1);
    return result;
}

nvkPartsDataDictRecord* nvkDbTStueckDataDict::createRecord() { return new nvkDbTStueckDataDictRecord(); }

// Returns the angle if a branch can use it, otherwise 90 degrees. 45 degrees pass as 0.785, and
// -45 degrees pass too because the size is tested without the sign. 0, 180 and 200 degrees and NaN
// give 1.571. Both the catalogue and the drawing go through here.
double nvkDbTStueckDataDict::usableAbzweigWinkel(double radians)
{
    // At 0 or 180 degrees the branch lies on the run and has no frame of its own; beyond 180
    // degrees (or a parse overflow) the number is no branch angle a catalogue means.
    if (!std::isfinite(radians) || std::fabs(radians) <= 1e-10 || std::fabs(radians) >= kPi - 1e-10)
        return kPi / 2.0;
    return radians;
}

Acad::ErrorStatus nvkDbTStueckDataDict::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    Acad::ErrorStatus es = nvkDbPipeBaseDataDict::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    if ((es = pipecatalogue::readVersion(filer, kCurrentVersion, m_version)) != Acad::eOk) return es;
    double angle = 0.0;
    // A failed read leaves abzweigWinkel untouched. Only a number that was read but makes no sense
    // is replaced.
    if (filer->readDouble(&angle) != Acad::eOk) return filer->filerStatus();
    // A damaged angle would turn every branch of the table into nowhere; the table's rows stay
    // usable with the right angle.
    abzweigWinkel = usableAbzweigWinkel(angle);
    return filer->filerStatus();
}

Acad::ErrorStatus nvkDbTStueckDataDict::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    Acad::ErrorStatus es = nvkDbPipeBaseDataDict::dwgOutFields(filer);
    if (es != Acad::eOk) return es;
    filer->writeInt32(kCurrentVersion);
    // Follows the version directly. dwgInFields expects it there for each version it accepts,
    // without a test.
    filer->writeDouble(abzweigWinkel);
    return filer->filerStatus();
}

Acad::ErrorStatus nvkDbTStueckDataDict::dxfInFields(AcDbDxfFiler* filer)
{
    assertWriteEnabled();
    if (solidbase::isDxfFile(filer)) return solidbase::refuseDxfFile(filer);
    Acad::ErrorStatus es = nvkDbPipeBaseDataDict::dxfInFields(filer);
    if (es != Acad::eOk) return es;
    return pipecatalogue::dxfInLevel(filer, L"nvkDbTStueckDataDict", kCurrentVersion);
}

Acad::ErrorStatus nvkDbTStueckDataDict::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    if (solidbase::isDxfFile(filer)) return Acad::eNotImplementedYet;
    Acad::ErrorStatus es = nvkDbPipeBaseDataDict::dxfOutFields(filer);
    if (es != Acad::eOk) return es;
    return pipecatalogue::dxfOutLevel(filer, L"nvkDbTStueckDataDict", kCurrentVersion);
}

// --- Row ---

nvkDbTStueckDataDictRecord::nvkDbTStueckDataDictRecord()
    : dnA(m_dimValues[0]), dnE(m_dimValues[1]), dnT(m_dimValues[2])
{
}

// Lists the sizes of the row under readable names, marking which are lengths and which are plain
// numbers. It also shows what the numbered members hold: the values ending in 1 are walls, those
// ending in 3 are extension diameters.
void nvkDbTStueckDataDictRecord::describeValues(std::vector<NamedValue>& values) const
{
    values.insert(values.end(), {
        {L"diameter A", durchmesserA, ValueMeaning::Length},
        {L"diameter E", durchmesserE, ValueMeaning::Length},
        {L"diameter T", durchmesserT, ValueMeaning::Length},
        {L"DN A", dnA, ValueMeaning::Number},
        {L"DN E", dnE, ValueMeaning::Number},
        {L"DN T", dnT, ValueMeaning::Number},
    });
    // A leg of no length puts its port at the tee's centre inside the run; a negative one puts
    // it behind the centre, so the pipe joined there runs back through the tee.
    const struct {
        const wchar_t *name, *withExtra;
        double length, extra;
    } legs[] = {{L"length A", L"length A with its extra length", laengeA, zusatzLaengeA},
                {L"length E", L"length E with its extra length", laengeE, zusatzLaengeE},
                {L"length T", L"length T with its extra length", laengeT, zusatzLaengeT}};
    for (const auto& leg : legs) {
        values.push_back({leg.name, leg.length, ValueMeaning::Length});
        // The sum is listed separately because a good length can be spoiled by its extra: 80 with
        // -90 gives -10, behind the centre. An unset length has no sum, as kUnset is a marker and
        // not a size to add to.
        if (leg.length != kUnset) values.push_back({leg.withExtra, leg.length + leg.extra, ValueMeaning::Length});
    }
    // Names and numbers are matched by position. The static_assert catches a missing entry but not
    // two swapped ones, so change both lists together.
    const wchar_t* const names[] = {
        L"run reduction length", L"value A2", L"extra length A",
        L"value E2", L"extra length E", L"value T2", L"extra length T", L"extension diameter A",
        L"extension diameter E", L"extension diameter T", L"socket depth A", L"socket depth E", L"socket depth T",
        L"socket diameter A", L"socket diameter E", L"socket diameter T", L"wall A", L"wall E", L"wall T"};
    const double numbers[] = {zusatzwert, anschlusswertA2, zusatzLaengeA,
                              anschlusswertE2, zusatzLaengeE, anschlusswertT2, zusatzLaengeT, anschlusswertA3,
                              anschlusswertE3, anschlusswertT3, muffenTiefeA, muffenTiefeE, muffenTiefeT,
                              muffenDurchmesserA, muffenDurchmesserE, muffenDurchmesserT, anschlusswertA1,
                              anschlusswertE1, anschlusswertT1};
    static_assert(std::size(names) == std::size(numbers));
    for (std::size_t i = 0; i < std::size(names); ++i) values.push_back({names[i], numbers[i], ValueMeaning::Number});
}

// One list for all tee rows, created on first use and registered by its constructor so that
// forgetFailedBlockFiles reaches it.
pipecatalogue::FailedBlockFiles& nvkDbTStueckDataDictRecord::failedBlockFiles()
{
    static pipecatalogue::FailedBlockFiles files;
    return files;
}

namespace {

// Reads the next value as text and converts it like the C runtime's wide atof.
class TextReader {
public:
    // The flag belongs to the caller, who looks at it after the last read; it has to outlive the
    // reader.
    TextReader(CLeaf* leaf, bool& shortfall) : m_leaf(leaf), m_shortfall(shortfall) {}
    // Takes the value after the one read last. Text that does not start with a number gives 0 and
    // 12abc gives 12. A missing value leaves the target as it was and raises the flag, so a short
    // leaf shifts nothing.
    void next(double& value)
    {
        std::wstring text;
        if (m_leaf && m_leaf->GetNextValue(text)) {
            value = std::wcstod(text.c_str(), nullptr);
        } else {
            m_shortfall = true;
        }
    }
    // Starts at the leaf's first value, with the leaf's own separator. Needed where the number is
    // the first column; after an article number or block name, next has to be used or the reading
    // begins again.
    void first(double& value)
    {
        std::wstring text;
        if (m_leaf && m_leaf->GetFirstValue(text, m_leaf->GetSeparator())) {
            value = std::wcstod(text.c_str(), nullptr);
        } else {
            m_shortfall = true;
        }
    }

private:
    CLeaf* m_leaf;
    bool& m_shortfall;
};

}  // namespace

// Reads the first catalogue level. For the raw and the simple kind that is the complete row; for
// the reducing kinds it is the run or its A end, and the deeper levels add the rest. An unknown
// kind reads nothing and still returns 1.
int nvkDbTStueckDataDictRecord::fillFromLeaf(CLeaf* leaf, const std::wstring& kindName,
                                             const std::wstring& catalogueFolder, nvkPartsDataDict* tableBase)
{
    assertWriteEnabled();
    const nvkDbPipeBaseDataDict* table = nvkDbPipeBaseDataDict::cast(tableBase);
    bool shortfall = false;
    TextReader text(leaf, shortfall);
    std::wstring block;
    if (kindName == L"TStueck rawData V1") {
        teeArt = 2;
        readLeafText(leaf, m_artikelNr, true);
        readLeafText(leaf, block);
        blockDatei = pipecatalogue::joinBlockFile(catalogueFolder, block, false);
        readLeafDouble(leaf, m_gewicht);
        // The columns go port by port in the order A, T, E, not A, E, T as in most other lists
        // here.
        for (double* value : {&dnA, &durchmesserA, &laengeA, &anschlusswertA1, &anschlusswertA2, &zusatzLaengeA,
                              &anschlusswertA3, &muffenTiefeA, &muffenDurchmesserA, &dnT, &durchmesserT, &laengeT,
                              &anschlusswertT1, &anschlusswertT2, &zusatzLaengeT, &anschlusswertT3, &muffenTiefeT,
                              &muffenDurchmesserT, &dnE, &durchmesserE, &laengeE, &anschlusswertE1,
                              &anschlusswertE2, &zusatzLaengeE, &anschlusswertE3, &muffenTiefeE,
                              &muffenDurchmesserE, &zusatzwert}) {
            readLeafDouble(leaf, *value);
        }
        // Comes after the column loop, because the DNs searched for and the depths tested are read
        // there.
        socketLookup(table, nvkDbPipeBaseDataDict::kPortA, dnA, muffenTiefeA, muffenDurchmesserA);
        socketLookup(table, nvkDbPipeBaseDataDict::kPortE, dnE, muffenTiefeE, muffenDurchmesserE);
        socketLookup(table, nvkDbPipeBaseDataDict::kPortT, dnT, muffenTiefeT, muffenDurchmesserT);
        std::wstring descA, descT, descE;
        readLeafText(leaf, descA, false, true);
        readLeafText(leaf, descT, false, true);
        readLeafText(leaf, descE, false, true);
        // The texts were read in the order A, T, E but are stored as 0 for A, 1 for E and 2 for T.
        setAnsDesc(0, descA);
        setAnsDesc(1, descE);
        setAnsDesc(2, descT);
    } else if (kindName == L"einfaches TStueck") {
        teeArt = 0;
        readLeafText(leaf, m_artikelNr, true);
        readLeafText(leaf, block);
        blockDatei = pipecatalogue::joinBlockFile(catalogueFolder, block, false);
        double dn = 0.0, diameter = 0.0, wall = 0.0;
        // Continues behind the article number and block name. The simple tee has one DN, one
        // diameter and one wall for its three ports: a DN of 100 sets dnA, dnE and dnT to 100.
        text.next(dn);
        dnA = dnE = dnT = dn;
        text.next(diameter);
        durchmesserA = durchmesserE = durchmesserT = diameter;
        text.next(laengeA);
        text.next(laengeE);
        text.next(laengeT);
        text.next(wall);
        anschlusswertA1 = anschlusswertE1 = anschlusswertT1 = wall;
        text.next(m_gewicht);
        for (double* value : {&anschlusswertA2, &zusatzLaengeA, &anschlusswertE2, &zusatzLaengeE, &anschlusswertT2,
                              &zusatzLaengeT, &anschlusswertA3, &anschlusswertE3, &anschlusswertT3, &muffenTiefeA,
                              &muffenTiefeE, &muffenTiefeT, &muffenDurchmesserA, &muffenDurchmesserE,
                              &muffenDurchmesserT}) {
            text.next(*value);
        }
    } else if (kindName == L"reduzierendes TStueck") {
        teeArt = 1;
        double dn = 0.0, diameter = 0.0, wall = 0.0;
        // This level begins with the DN, as article number and block file stand on level 2. Its
        // values hold for A and E, the two ends of the run, while port T is filled by
        // fillFromLeafLevel2.
        text.first(dn);
        dnA = dnE = dn;
        text.next(diameter);
        durchmesserA = durchmesserE = diameter;
        text.next(laengeA);
        text.next(laengeE);
        text.next(wall);
        anschlusswertA1 = anschlusswertE1 = wall;
        for (double* value : {&anschlusswertA2, &zusatzLaengeA, &anschlusswertE2, &zusatzLaengeE, &anschlusswertA3,
                              &anschlusswertE3, &muffenTiefeA, &muffenTiefeE, &muffenDurchmesserA,
                              &muffenDurchmesserE}) {
            text.next(*value);
        }
    } else if (kindName == L"doppel-reduzierendes TStueck") {
        teeArt = 2;
        // Only port A is on this level: E follows on level 2, and T with the article number,
        // weight and block file on level 3.
        text.first(dnA);
        for (double* value : {&durchmesserA, &laengeA, &anschlusswertA1, &anschlusswertA2, &zusatzLaengeA,
                              &anschlusswertA3, &muffenTiefeA, &muffenDurchmesserA}) {
            text.next(*value);
        }
    }
    // Counted once for the leaf, however many of its values are missing.
    if (shortfall) countLeafShortfall();
    return 1;
}

// Adds the second level to a row whose first level is filled already. Returns 0 for kinds without
// a second level, before the row is touched.
int nvkDbTStueckDataDictRecord::fillFromLeafLevel2(CLeaf* leaf, const std::wstring& kindName,
                                                   const std::wstring& catalogueFolder)
{
    bool shortfall = false;
    TextReader text(leaf, shortfall);
    if (kindName == L"reduzierendes TStueck") {
        assertWriteEnabled();
        // For this kind the innermost level carries the identity of the part, so article number
        // and block file come first and the numbers continue with next.
        readLeafText(leaf, m_artikelNr, true);
        std::wstring block;
        readLeafText(leaf, block);
        blockDatei = pipecatalogue::joinBlockFile(catalogueFolder, block, false);
        for (double* value : {&dnT, &durchmesserT, &laengeT, &anschlusswertT1, &m_gewicht, &anschlusswertT2,
                              &zusatzLaengeT, &anschlusswertT3, &muffenTiefeT, &muffenDurchmesserT}) {
            text.next(*value);
        }
    } else if (kindName == L"doppel-reduzierendes TStueck") {
        assertWriteEnabled();
        // For the double reducing kind this is a middle level: it starts with the DN and describes
        // port E alone.
        text.first(dnE);
        for (double* value : {&durchmesserE, &laengeE, &anschlusswertE1, &anschlusswertE2, &zusatzLaengeE,
                              &anschlusswertE3, &muffenTiefeE, &muffenDurchmesserE}) {
            text.next(*value);
        }
    } else {
        return 0;
    }
    if (shortfall) countLeafShortfall();
    return 1;
}

// Completes a double reducing tee with its branch, article number, weight and block file. Other
// kinds return 0 untouched, since their rows are finished by then.
int nvkDbTStueckDataDictRecord::fillFromLeafLevel3(CLeaf* leaf, const std::wstring& kindName,
                                                   const std::wstring& catalogueFolder)
{
    if (kindName != L"doppel-reduzierendes TStueck") return 0;
    assertWriteEnabled();
    bool shortfall = false;
    TextReader text(leaf, shortfall);
    readLeafText(leaf, m_artikelNr, true);
    std::wstring block;
    readLeafText(leaf, block);
    blockDatei = pipecatalogue::joinBlockFile(catalogueFolder, block, false);
    // Much like the list for the reducing kind on level 2, with zusatzwert as an extra column
    // before the wall; leaving it out would shift the wall and everything after it.
    for (double* value : {&dnT, &durchmesserT, &laengeT, &zusatzwert, &anschlusswertT1, &m_gewicht, &anschlusswertT2,
                          &zusatzLaengeT, &anschlusswertT3, &muffenTiefeT, &muffenDurchmesserT}) {
        text.next(*value);
    }
    if (shortfall) countLeafShortfall();
    return 1;
}

// Hands the row's id and file to openRowBlock, which may load the block and store the new id. The
// caller has to close the block it gets.
AcDbBlockTableRecord* nvkDbTStueckDataDictRecord::getBlockDef(AcDb::OpenMode mode)
{
    return pipecatalogue::openRowBlock(*this, blockDefId, blockDatei, mode, failedBlockFiles(), database());
}

// Opens the block merely for the side effect: openRowBlock stores the id in the row, and the block
// is closed again at once. An id already set is returned without checking that it can be opened,
// and a failed load gives a null id.
AcDbObjectId nvkDbTStueckDataDictRecord::getBlockDefId()
{
    if (blockDefId.isNull()) {
        if (AcDbBlockTableRecord* block = getBlockDef(AcDb::kForRead)) block->close();
    }
    return blockDefId;
}

Acad::ErrorStatus nvkDbTStueckDataDictRecord::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    Acad::ErrorStatus es = nvkPartsDataDictRecord::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    if ((es = pipecatalogue::readVersion(filer, kCurrentVersion, version)) != Acad::eOk) return es;
    // Twenty-four numbers in file order. The DNs are not among them, as dnA, dnE and dnT are other
    // names for entries of m_dimValues.
    for (double* value : {&durchmesserA, &durchmesserE, &durchmesserT, &laengeA, &laengeE, &laengeT, &anschlusswertA2,
                          &zusatzLaengeA, &anschlusswertE2, &zusatzLaengeE, &anschlusswertT2, &zusatzLaengeT,
                          &anschlusswertA3, &anschlusswertE3, &anschlusswertT3, &muffenTiefeA, &muffenTiefeE,
                          &muffenTiefeT, &muffenDurchmesserA, &muffenDurchmesserE, &muffenDurchmesserT,
                          &anschlusswertA1, &anschlusswertE1, &anschlusswertT1}) {
        if (filer->readDouble(value) != Acad::eOk) return filer->filerStatus();
        // Stops at the first bad number. The members before it are already overwritten, so the row
        // must be taken as failed.
        if (!storedValueSane(*value)) return damaged(filer);
    }
    filer->readInt32(&teeArt);
    filer->readString(blockDatei);
    AcDbHardPointerId id;
    if (filer->readHardPointerId(&id) == Acad::eOk) blockDefId = id;
    // Version 2 added zusatzwert behind the block id. A version 1 record ends before it, so
    // reading on would take data that follows the row; the member then keeps the value it had.
    if (version >= 2) {
        if (filer->readDouble(&zusatzwert) != Acad::eOk) return filer->filerStatus();
        if (!storedValueSane(zusatzwert)) return damaged(filer);
    }
    return filer->filerStatus();
}

// Has to mirror dwgInFields step by step, from the base class part to the last number.
Acad::ErrorStatus nvkDbTStueckDataDictRecord::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    Acad::ErrorStatus es = nvkPartsDataDictRecord::dwgOutFields(filer);
    if (es != Acad::eOk) return es;
    filer->writeInt32(kCurrentVersion);
    for (double value : {durchmesserA, durchmesserE, durchmesserT, laengeA, laengeE, laengeT, anschlusswertA2,
                         zusatzLaengeA, anschlusswertE2, zusatzLaengeE, anschlusswertT2, zusatzLaengeT,
                         anschlusswertA3, anschlusswertE3, anschlusswertT3, muffenTiefeA, muffenTiefeE, muffenTiefeT,
                         muffenDurchmesserA, muffenDurchmesserE, muffenDurchmesserT, anschlusswertA1,
                         anschlusswertE1, anschlusswertT1}) {
        filer->writeDouble(value);
    }
    filer->writeInt32(teeArt);
    filer->writeString(blockDatei);
    filer->writeHardPointerId(blockDefId);
    // Stays last, behind the data of version 1, where dwgInFields looks for it from version 2 on.
    // A further field belongs after it, with a higher kCurrentVersion and its own version test.
    filer->writeDouble(zusatzwert);
    return filer->filerStatus();
}

Acad::ErrorStatus nvkDbTStueckDataDictRecord::dxfInFields(AcDbDxfFiler* filer)
{
    assertWriteEnabled();
    // Checked before the base class is called, so a refused file leaves the row untouched.
    if (solidbase::isDxfFile(filer)) return solidbase::refuseDxfFile(filer);
    Acad::ErrorStatus es = nvkPartsDataDictRecord::dxfInFields(filer);
    if (es != Acad::eOk) return es;
    return pipecatalogue::dxfInLevel(filer, L"nvkDbTStueckDataDictRecord", kCurrentVersion);
}

Acad::ErrorStatus nvkDbTStueckDataDictRecord::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    if (solidbase::isDxfFile(filer)) return Acad::eNotImplementedYet;
    Acad::ErrorStatus es = nvkPartsDataDictRecord::dxfOutFields(filer);
    if (es != Acad::eOk) return es;
    return pipecatalogue::dxfOutLevel(filer, L"nvkDbTStueckDataDictRecord", kCurrentVersion);
}
