// Catalogue look-ups of the vessel builder: the tables of a parts set by group, pressure and
// string id, their display texts and rows by DN. A catalogue object that cannot be opened counts
// as absent (null id, empty text, empty list).
#pragma once

#include <string>
#include <vector>

#include "AcDbObjectId.h"

// The parts set's table with that string id; null when the set cannot be opened or lacks it.
AcDbObjectId findDataDictByStrId(AcDbObjectId partsSetId, const std::wstring& strId);
// The string id of a table; empty when it cannot be opened.
std::wstring getDataDictStrId(AcDbObjectId dataDictId);

namespace vesselcatalogue {

// The tables of the group that serve the pressure, in the parts set's order; false when the
// parts set cannot be opened.
bool tablesOf(AcDbObjectId partsSetId, const std::wstring& group, double pressure, std::vector<AcDbObjectId>& ids);
// The first table of the group for the pressure whose string id is strId (empty: the first one).
AcDbObjectId tableFor(AcDbObjectId partsSetId, const std::wstring& group, double pressure, const std::wstring& strId);
// The first table of the group for the pressure whose display text equals the text.
AcDbObjectId tableByText(AcDbObjectId partsSetId, const std::wstring& group, double pressure, const std::wstring& text);
// The display text of a table; empty when it cannot be opened.
std::wstring displayText(AcDbObjectId tableId);
// The row of the table for the DN; null without one.
AcDbObjectId rowFor(AcDbObjectId tableId, double dn);
// The DNs of the table in catalogue order.
std::vector<double> dnsOf(AcDbObjectId tableId);
// Whether the pressure lies more than 1e-10 above the table's maximum (a table without maximum
// serves every pressure); false when the table cannot be opened.
bool exceedsMaximum(AcDbObjectId tableId, double pressure);
// "%s %.20g" with the translated "@Nennweite@DN": the entries of the DN lists.
std::wstring dnText(double dn);

}  // namespace vesselcatalogue
