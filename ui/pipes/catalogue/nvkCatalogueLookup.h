// Finding catalogue rows of the parts set in use and turning a row into a bare part.
//
// Every place of Tubeplan that draws a pipe part starts here: from a table group, a nominal
// size, a system pressure and a parts set to one row, and (for the adapter-chain search) from
// a row and a position to a placed pipe, transition or flange that is not yet in the drawing.
//
// The parts set is the one given, else the current one (setting "3DT_CURRENT_PARTS_SET",
// resolved in the working drawing). Connection types are compared with
// NvkAnschlussBauteilData::fitsVerbindungstyp (table type first); a wanted type of -1 takes
// any table. Lookups report nothing: no row is the answer when anything is missing.
#pragma once

#include <string>

#include "AcDbObjectId.h"
#include "AcGePoint3d.h"
#include "AcGeVector3d.h"

class AcDbEntity;

// The row of the group's table for the keys; key2 = DBL_MAX asks for none. With takeFirst
// clear, two or more serving tables of which none is the group's last-used one give no row.
AcDbObjectId findPartsDataRecord(AcDbObjectId partsSetId, const std::wstring& group, bool takeFirst,
                                 double pressure, double key1, double key2);

// The bend row of the size and angle (degrees); without noNearest an angle the table lacks
// is replaced by the nearest one it has for the size when that is less than 35 degrees away.
bool findBogenRecord(AcDbObjectId& rowId, AcDbObjectId partsSetId, bool takeFirst, double pressure, double dn,
                     double angle, bool noNearest);

// The pipe row of the size whose end types fit the wanted ones; reversed is 1 when the row
// fits only when used from its end to its start.
bool findRohrRecordForConnections(AcDbObjectId& rowId, int& reversed, AcDbObjectId partsSetId, double pressure,
                                  double dn, int startType, int endType);

// The flange row of the size whose port-1 type fits the wanted one.
bool findFlanschRecordForConnection(AcDbObjectId& rowId, AcDbObjectId partsSetId, double pressure, double dn,
                                    int type);

// A pipe, transition or flange made from the row alone and placed at the point along the
// direction (reversed: entered at its far port). Null for a row of another group or whose
// table does not open. The caller owns the part.
AcDbEntity* createPartForDictRecord(AcDbObjectId rowId, double unitFactor, int reversed, const AcGePoint3d& point,
                                    const AcGeVector3d& direction, const AcGeVector3d& up);

// The parts set of the setting "3DT_CURRENT_PARTS_SET" in the working drawing (null when
// none is set or it is not loaded).
AcDbObjectId currentPartsSetId();

// The parts set of that name in the working drawing, loaded from the installation's piping
// sets when missing (their descriptions read anew on every call); null when there is none.
AcDbObjectId findOrLoadPartsSet(const std::wstring& name);
