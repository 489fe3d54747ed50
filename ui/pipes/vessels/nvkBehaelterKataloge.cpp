/*
 * Resolves the vessel builder's catalogue choices step by step: a parts set gives the tables of a
 * group and pressure, a string id or display text picks one of them, and a DN gives the row.
 * tablesOf runs the query whose result tableFor and tableByText scan in order. Objects are opened
 * for read through smart pointers that close them on return, so no state is kept between calls.
 */
#include "nvkBehaelterKataloge.h"

#include <cmath>
#include <cwchar>

#include "AcDbObjectPointer.h"
#include "nvkPartsDataDict.h"
#include "nvkPartsSet.h"
#include "nvkTubeplanModule.h"
#include "sformat.h"

AcDbObjectId findDataDictByStrId(AcDbObjectId partsSetId, const std::wstring& strId)
{
    AcDbObjectPointer<nvkPartsSet> set(partsSetId, AcDb::kForRead);
    if (set.openStatus() != Acad::eOk || strId.empty()) return AcDbObjectId();
    return set->getDataDictId(strId);
}

std::wstring getDataDictStrId(AcDbObjectId dataDictId)
{
    AcDbObjectPointer<nvkPartsDataDict> table(dataDictId, AcDb::kForRead);
    if (table.openStatus() != Acad::eOk) return std::wstring();
    return table->getStrId();
}

namespace vesselcatalogue {

bool tablesOf(AcDbObjectId partsSetId, const std::wstring& group, double pressure, std::vector<AcDbObjectId>& ids)
{
    // Cleared before the open, so a failure leaves an empty list. tableFor and tableByText rely on
    // this and ignore the return value.
    ids.clear();
    AcDbObjectPointer<nvkPartsSet> set(partsSetId, AcDb::kForRead);
    if (set.openStatus() != Acad::eOk) return false;
    AcDbObjectIdArray found;
    set->getDataDicts(group, pressure, found);
    ids.assign(found.begin(), found.end());
    return true;
}

AcDbObjectId tableFor(AcDbObjectId partsSetId, const std::wstring& group, double pressure, const std::wstring& strId)
{
    std::vector<AcDbObjectId> ids;
    tablesOf(partsSetId, group, pressure, ids);
    for (const AcDbObjectId& id : ids)
        if (strId.empty() || getDataDictStrId(id) == strId) return id;
    return AcDbObjectId();
}

AcDbObjectId tableByText(AcDbObjectId partsSetId, const std::wstring& group, double pressure, const std::wstring& text)
{
    std::vector<AcDbObjectId> ids;
    tablesOf(partsSetId, group, pressure, ids);
    for (const AcDbObjectId& id : ids)
        if (displayText(id) == text) return id;
    return AcDbObjectId();
}

std::wstring displayText(AcDbObjectId tableId)
{
    AcDbObjectPointer<nvkPartsDataDict> table(tableId, AcDb::kForRead);
    if (table.openStatus() != Acad::eOk) return std::wstring();
    const std::wstring text = table->getComboSelText();
    // A table without a selection text shows its description instead, and tableByText has to be
    // given that same text.
    return text.empty() ? table->getDescr() : text;
}

AcDbObjectId rowFor(AcDbObjectId tableId, double dn)
{
    AcDbObjectPointer<nvkPartsDataDict> table(tableId, AcDb::kForRead);
    if (table.openStatus() != Acad::eOk) return AcDbObjectId();
    return table->getAt(dn);
}

std::vector<double> dnsOf(AcDbObjectId tableId)
{
    std::vector<double> values;
    AcDbObjectPointer<nvkPartsDataDict> table(tableId, AcDb::kForRead);
    if (table.openStatus() == Acad::eOk) table->getDataArray(1, values);
    return values;
}

bool exceedsMaximum(AcDbObjectId tableId, double pressure)
{
    AcDbObjectPointer<nvkPartsDataDict> table(tableId, AcDb::kForRead);
    if (table.openStatus() != Acad::eOk) return false;
    const double maximum = table->maxPressure();
    // The tolerance absorbs rounding: with a maximum of 16, a pressure of 16.00000000001 still
    // passes and 16.1 exceeds it.
    return maximum > 0.0 && pressure - maximum > 1e-10;
}

std::wstring dnText(double dn)
{
    // %.20g drops trailing zeros, so 25 prints as "25" and 12.5 as "12.5".
    return sformat(L"%ls %.20g", nvkTubeplanText(L"@Nennweite@DN").c_str(), dn);
}

}  // namespace vesselcatalogue
