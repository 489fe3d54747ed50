// Soundness of the links between parts: a link names a part that is there, that part's port
// names the linking port back, and the two ports meet (same position within the port
// tolerance). Finds what is not so, and frees links whose ports have come apart.
#pragma once

#include <string>
#include <vector>

#include "AcDbObjectId.h"

class AcDbDatabase;
class nvkDbConnectedObject;

struct NvkLinkFault {
    enum Kind : int {
        kPartnerGone = 1,   // the named part is erased, missing or has no ports
        kNotNamedBack = 2,  // the named port is missing or names another part or port
        kPortsApart = 3,    // both sides name each other, but the ports do not meet
    };
    AcDbObjectId part;
    int port = -1;
    AcDbObjectId partner;
    int partnerPort = -1;
    Kind kind = kPartnerGone;

    // One line for a log: "<handle> port <n> -> <handle> port <m>: <what>".
    std::wstring text() const;
};

// The faults of the links of one part (open for read). A link apart is reported once, from
// the side with the lower handle.
void nvkCollectLinkFaults(const nvkDbConnectedObject* part, std::vector<NvkLinkFault>& faults);
// The faults of every part of the database that is not erased.
std::vector<NvkLinkFault> nvkFindLinkFaults(AcDbDatabase* database);

// Frees, on both sides, every link of the listed parts whose two ports no longer meet while
// both name each other (a part moved away from its neighbour). Parts that cannot be opened
// for write keep their links. Answers the number of links freed.
int nvkFreeLinksApart(const AcDbObjectIdArray& parts);
// Frees every port that still names one of the listed parts that is erased (its neighbours
// after ERASE or EXPLODE), so no link names a part that is gone. The erased parts keep their
// own side: UNDO brings them back as they were. Answers the number of ports freed.
int nvkFreeLinksToErasedParts(const AcDbObjectIdArray& parts);
