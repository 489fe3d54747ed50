// Parts joined at their ports for the tests of the per-joint commands (weld points, flange
// bolting): a network component with two ports stands in for a pipe, a valve or a flanged end,
// since those commands look only at ports, their data and their connections.
#pragma once

#include <string>
#include <vector>

#include "AcDbObjectId.h"
#include "AcGePoint3d.h"
#include "AcGeVector3d.h"

class AcDbDatabase;

namespace jointtest {

struct PortSpec {
    AcGePoint3d position;
    AcGeVector3d normal;
    int type = 1;  // the connection type (1 welded, 0 flanged in the sample sets)
    double dn = 50.0;
    double diameter = 60.3;
    int screws = 0;
    double thickness = 0.0;  // the flange's
};

// A part with the two ports in model space.
AcDbObjectId addPart(AcDbDatabase* db, const PortSpec& a, const PortSpec& b);

// The joint parts in model space (welds and screw sets, part class 1510), in drawing order.
std::vector<AcDbObjectId> jointPartsIn(AcDbDatabase* db);

// The ids a part keeps at a port under an extended-data key ("WELD_DATA", "SRDATA").
std::vector<AcDbObjectId> jointList(AcDbObjectId part, int port, const wchar_t* key);

// The names of the drawing's blocks that hold the text.
std::vector<std::wstring> blockNamesWith(AcDbDatabase* db, const std::wstring& part);

}  // namespace jointtest
