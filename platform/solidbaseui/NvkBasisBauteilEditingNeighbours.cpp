// The neighbour walk of the part editing: the parts met along one side of a part's run.
#include <algorithm>

#include "NvkAnschluss.h"
#include "NvkBasisBauteilEditing.h"
#include "nvkDbConnectedObject.h"

AcDbObjectIdArray NvkBasisBauteilEditing::getNeighbours(AcDbObjectId partId, int, int side)
{
    AcDbObjectIdArray result;
    AcDbObjectId current = partId;
    int port = side;
    while (!current.isNull()) {
        nvkDbConnectedObject* part = nullptr;
        if (acdbOpenObject(part, current, AcDb::kForRead) != Acad::eOk) break;
        result.append(current);
        const int count = part->anschlussAnzahl(false);
        // Past the first part, only a part with two main ports passes the walk on.
        if (result.length() > 1 && count != 2) {
            part->close();
            break;
        }
        const NvkAnschluss* connection = port >= 0 && port < count ? part->getAnschluss(port) : nullptr;
        AcDbObjectId next;
        int nextPort = -1;
        if (connection && !connection->isFree()) {
            next = connection->getConBauteilId();
            nextPort = connection->getConAnsNr();
        }
        part->close();
        if (next.isNull() || next.isErased() || result.contains(next)) break;
        current = next;
        port = nextPort == 0 ? 1 : 0;  // leave the next part by its other main port
    }
    return result;
}
