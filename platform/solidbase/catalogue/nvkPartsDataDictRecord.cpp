/*
 * Holds one catalogue row: its key values, article number, short text, weight and port
 * descriptions, with their filing. It also provides the readers through which a fill hook takes
 * values from a leaf. Those readers leave notes in the row about missing values, refused values
 * and the leaves touched. After a fill, valueProblems and leavesWithExtraValues turn these notes
 * and the stored numbers into reports, so they belong after the last read.
 */
#include "nvkPartsDataDictRecord.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cwchar>
#include <cwctype>

#include "AcDbDwgFiler.h"
#include "AcDbDxfFiler.h"
#include "AcRxMembers.h"
#include "CLeaf.h"
#include "SaneCoordinates.h"
#include "FilingVersion.h"
#include "SolidbaseDxf.h"
#include "sformat.h"

ACRX_DXF_DEFINE_MEMBERS(nvkPartsDataDictRecord, AcDbObject, 25, 0, 1, NVKPARTSDATADICTRECORD, Solidbase)

namespace {

// A damaged count must not make the reader loop for ever: more descriptions than any part
// has ports is taken as damage.
constexpr Adesk::Int32 kMaxPortDescriptions = 1024;

}  // namespace

nvkPartsDataDictRecord::nvkPartsDataDictRecord()
{
    // A new row's keys are 0, not kUnset; getDimValue answers kUnset for a level out of range.
    for (double& key : m_dimValues) key = 0.0;
}

nvkPartsDataDictRecord::~nvkPartsDataDictRecord() = default;

// The four base hooks leave the leaf unread, so a plain row keeps its initial values and notes no
// shortfall.
int nvkPartsDataDictRecord::fillFromLeaf(CLeaf*, const std::wstring&, const std::wstring&, nvkPartsDataDict*)
{
    return 0;
}

int nvkPartsDataDictRecord::fillFromLeafLevel2(CLeaf*, const std::wstring&, const std::wstring&) { return 0; }
int nvkPartsDataDictRecord::fillFromLeafLevel3(CLeaf*, const std::wstring&, const std::wstring&) { return 0; }
int nvkPartsDataDictRecord::fillFromLeafLevel4(CLeaf*, const std::wstring&, const std::wstring&) { return 0; }

double nvkPartsDataDictRecord::getDimValue(int level) const
{
    assertReadEnabled();
    if (level < 1 || level > kMaxKeyLevels) return kUnset;
    return m_dimValues[level - 1];
}

Acad::ErrorStatus nvkPartsDataDictRecord::setDimValue(int level, double value)
{
    // Tested before assertWriteEnabled, so a refused level does not mark the row as modified.
    if (level < 1 || level > kMaxKeyLevels) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_dimValues[level - 1] = value;
    return Acad::eOk;
}

std::wstring nvkPartsDataDictRecord::getArtikelNr() const
{
    assertReadEnabled();
    return m_artikelNr;
}

Acad::ErrorStatus nvkPartsDataDictRecord::setArtikelNr(const std::wstring& articleNumber)
{
    assertWriteEnabled();
    m_artikelNr = articleNumber;
    return Acad::eOk;
}

std::wstring nvkPartsDataDictRecord::getKurztext() const
{
    assertReadEnabled();
    return m_kurztext;
}

Acad::ErrorStatus nvkPartsDataDictRecord::setKurztext(const std::wstring& text)
{
    assertWriteEnabled();
    m_kurztext = text;
    return Acad::eOk;
}

double nvkPartsDataDictRecord::getGewicht() const
{
    assertReadEnabled();
    return m_gewicht;
}

Acad::ErrorStatus nvkPartsDataDictRecord::setGewicht(double weight)
{
    assertWriteEnabled();
    m_gewicht = weight;
    return Acad::eOk;
}

std::wstring nvkPartsDataDictRecord::getAnsDesc(int portIndex) const
{
    assertReadEnabled();
    // A port without a description reads as empty text, the same as one whose description was set
    // empty.
    if (portIndex < 0 || portIndex >= static_cast<int>(m_ansDesc.size())) return std::wstring();
    return m_ansDesc[portIndex];
}

Acad::ErrorStatus nvkPartsDataDictRecord::setAnsDesc(int portIndex, const std::wstring& text)
{
    // The limit is the one dwgInFields applies to the count, so a row filled through this setter
    // is not refused as corrupt when read back.
    if (portIndex < 0 || portIndex >= kMaxPortDescriptions) return Acad::eInvalidInput;
    assertWriteEnabled();
    // The list grows to reach the port: setting port 3 on a row with one description gives four,
    // with ports 1 and 2 empty.
    if (portIndex >= static_cast<int>(m_ansDesc.size())) m_ansDesc.resize(portIndex + 1);
    m_ansDesc[portIndex] = text;
    return Acad::eOk;
}

int nvkPartsDataDictRecord::ansDescCount() const
{
    assertReadEnabled();
    return static_cast<int>(m_ansDesc.size());
}

AcDbObjectId nvkPartsDataDictRecord::getBlockDefinitionId() const
{
    assertReadEnabled();
    return blockDefId;
}

// With first set the leaf is read from its start, otherwise from where the previous read stopped,
// so a hook must take the values in their stored order. A null leaf counts as a missing value.
// Only a missing value that is not optional raises m_leafShortfall.
bool nvkPartsDataDictRecord::readLeafText(CLeaf* leaf, std::wstring& value, bool first, bool optional)
{
    bool found = leaf && (first ? leaf->GetFirstValue(value, leaf->GetSeparator()) : leaf->GetNextValue(value));
    // Noted even when the leaf gave no value, and once only, so that leavesWithExtraValues visits
    // each leaf a single time.
    if (leaf && first && std::find(m_leavesRead.begin(), m_leavesRead.end(), leaf) == m_leavesRead.end()) {
        m_leavesRead.push_back(leaf);
    }
    if (!found && !optional) ++m_leafShortfall;
    return found;
}

namespace {

// Blanks and leading signs are dropped and case is ignored, so " -Infinity" is tested as
// "infinity". Only the start of the word counts, which also catches forms such as "nan(1)".
bool namesNonFinite(const std::wstring& text)
{
    std::wstring word;
    for (wchar_t c : text) {
        if (c == L' ' || c == L'\t' || ((c == L'+' || c == L'-') && word.empty())) continue;
        word += static_cast<wchar_t>(std::towlower(c));
    }
    return word.rfind(L"nan", 0) == 0 || word.rfind(L"inf", 0) == 0;
}

bool overflows(const std::wstring& text)
{
    // wcstod sets errno on failure but does not clear it on success, so an old ERANGE would
    // otherwise be taken for this text's result.
    errno = 0;
    const double value = std::wcstod(text.c_str(), nullptr);
    // ERANGE may also report underflow, hence the second test: "1e400" overflows to infinity and
    // is refused, while "1e-400" gives a value near 0 and passes.
    return errno == ERANGE && std::isinf(value);
}

}  // namespace

// The leaf must not be null; the readers call this only after readLeafText has found a value in
// it.
void nvkPartsDataDictRecord::noteValueProblem(CLeaf* leaf, const std::wstring& text, const wchar_t* what)
{
    m_valueProblems.push_back(L"leaf \"" + leaf->GetKey() + L"\": value \"" + text + L"\" " + what);
}

// On failure the caller's value stays untouched, so a default set beforehand survives. A refused
// text has still been consumed from the leaf, and it is noted as a value problem, not as a
// shortfall.
bool nvkPartsDataDictRecord::readLeafDouble(CLeaf* leaf, double& value, bool first, bool optional)
{
    std::wstring text;
    if (!readLeafText(leaf, text, first, optional)) return false;
    double number = basekit::parseDouble(text);
    // "nan", "inf" and numbers beyond the double range are no dimension. The parser reads an
    // overflow as the largest double, which written out is also the "no value" mark: only a
    // real overflow is refused.
    if (!std::isfinite(number) || namesNonFinite(text) || overflows(text)) {
        noteValueProblem(leaf, text, L"is not a finite number");
        return false;
    }
    value = number;
    return true;
}

bool nvkPartsDataDictRecord::readLeafInt(CLeaf* leaf, int& value, bool first, bool optional)
{
    std::wstring text;
    if (!readLeafText(leaf, text, first, optional)) return false;
    double number = basekit::parseDouble(text);
    // The bound of 1e9 keeps the cast below within a 32-bit int. 12 passes, 12.5 fails the floor
    // comparison, and 3e9 is whole but too large.
    if (!std::isfinite(number) || namesNonFinite(text) || number != std::floor(number) || std::fabs(number) > 1e9) {
        noteValueProblem(leaf, text, L"is not a whole number");
        return false;
    }
    value = static_cast<int>(number);
    return true;
}

std::vector<std::wstring> nvkPartsDataDictRecord::valueProblems() const
{
    std::vector<std::wstring> problems = m_valueProblems;
    // The weight is judged as a Thickness, so 0 is accepted, a negative weight is reported and no
    // drawing range applies.
    std::vector<NamedValue> values{{L"weight", m_gewicht, ValueMeaning::Thickness}};
    describeValues(values);
    for (const NamedValue& named : values) {
        // kUnset is itself a finite number, so without this skip the tests below would judge an
        // absent value as a real dimension.
        if (named.value == kUnset) continue;
        std::wstring number = std::to_wstring(named.value);
        if (!std::isfinite(named.value)) {
            problems.push_back(std::wstring(named.name) + L" is not a finite number");
        } else if (named.meaning == ValueMeaning::Length && !(named.value > 0.0)) {
            problems.push_back(std::wstring(named.name) + L" " + number + L" is not greater than 0");
        } else if (named.meaning == ValueMeaning::Thickness && named.value < 0.0) {
            problems.push_back(std::wstring(named.name) + L" " + number + L" is negative");
        } else if (named.meaning != ValueMeaning::Thickness && !isSaneCoordinate(named.value)) {
            // A length or offset beyond any drawing places the part there; a reader of the row
            // may refuse it as damaged when the drawing is opened again.
            problems.push_back(std::wstring(named.name) + L" " + number + L" is beyond the drawing's range");
        }
    }
    return problems;
}

// Counts what the fill left unread: a leaf of five values of which the hook took three gives 2.
// Counting moves the leaf's read position to its end, so call this only when the hooks are done,
// and while the leaves still exist, since the row keeps plain pointers to them.
std::vector<std::pair<CLeaf*, int>> nvkPartsDataDictRecord::leavesWithExtraValues() const
{
    std::vector<std::pair<CLeaf*, int>> extra;
    for (CLeaf* leaf : m_leavesRead) {
        int count = 0;
        std::wstring text;
        while (leaf->GetNextValue(text)) ++count;
        if (count > 0) extra.emplace_back(leaf, count);
    }
    return extra;
}

Acad::ErrorStatus nvkPartsDataDictRecord::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    Acad::ErrorStatus es = AcDbObject::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    Adesk::Int32 version = 0;
    es = readFilingVersion(filer, kBaseVersion, version);
    if (es != Acad::eOk) return es;
    for (double& key : m_dimValues) filer->readDouble(&key);
    filer->readString(m_artikelNr);
    filer->readString(m_kurztext);
    filer->readDouble(&m_gewicht);
    Adesk::Int32 count = 0;
    if (filer->readInt32(&count) != Acad::eOk) return filer->filerStatus();
    // Must come before the assign: a negative count cast to size_t would ask for an enormous list.
    if (count < 0 || count > kMaxPortDescriptions) return Acad::eDwgCorrupt;
    m_ansDesc.assign(static_cast<std::size_t>(count), std::wstring());
    for (auto& text : m_ansDesc) {
        if (filer->readString(text) != Acad::eOk) return filer->filerStatus();
    }
    return filer->filerStatus();
}

Acad::ErrorStatus nvkPartsDataDictRecord::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    Acad::ErrorStatus es = AcDbObject::dwgOutFields(filer);
    if (es != Acad::eOk) return es;
    // The order and types from here on must mirror dwgInFields; a field added on one side only
    // would shift every later read.
    filer->writeInt32(kBaseVersion);
    for (double key : m_dimValues) filer->writeDouble(key);
    filer->writeString(m_artikelNr);
    filer->writeString(m_kurztext);
    filer->writeDouble(m_gewicht);
    filer->writeInt32(static_cast<Adesk::Int32>(m_ansDesc.size()));
    for (const auto& text : m_ansDesc) filer->writeString(text);
    return filer->filerStatus();
}

Acad::ErrorStatus nvkPartsDataDictRecord::dxfInFields(AcDbDxfFiler* filer)
{
    assertWriteEnabled();
    // Other DXF filers carry only the base object's data and the class header; the keys, texts and
    // weight travel through the DWG methods alone.
    if (solidbase::isDxfFile(filer)) return solidbase::refuseDxfFile(filer);
    Acad::ErrorStatus es = AcDbObject::dxfInFields(filer);
    if (es != Acad::eOk) return es;
    Adesk::Int32 version = 0;
    return solidbase::dxfInHeader(filer, L"nvkPartsDataDictRecord", kBaseVersion, version);
}

Acad::ErrorStatus nvkPartsDataDictRecord::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    if (solidbase::isDxfFile(filer)) return Acad::eNotImplementedYet;
    Acad::ErrorStatus es = AcDbObject::dxfOutFields(filer);
    if (es != Acad::eOk) return es;
    return solidbase::dxfOutHeader(filer, L"nvkPartsDataDictRecord", kBaseVersion);
}
