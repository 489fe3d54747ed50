// The insert-and-move manager of the UI base library, registration side: the line-part
// creators per part class (called when a part is inserted into or moved onto a pipe of that
// class) and the transition creators (called to join two parts). A UI module adds its
// creators at load and removes them at unload.
//
// Choices of this stand-in: one line-part creator per class (a later add replaces it; the
// nearest registered class in the part's class chain answers); transition creators are kept
// in the order added, each once (adding the same function again changes nothing).
#pragma once

#include <vector>

#include "AcDbObjectId.h"
#include "CString.h"

class AcRxClass;
class NvkAnschluss;
class nvkDbConnectedObject;

using nvkConnectedObjectArray = std::vector<nvkDbConnectedObject*>;

// (part, its id, parts to append before, parts to append after, message out) → non-zero done.
using CreateLeitungsbauteileFunc = int (*)(nvkDbConnectedObject* part, AcDbObjectId partId,
                                           nvkConnectedObjectArray& first, nvkConnectedObjectArray& second,
                                           CString& message);
// (part, its connection, other id, other connection, created parts, connection data, message).
using CreateUebergaengeFunc = int (*)(nvkDbConnectedObject* part, int connection, AcDbObjectId otherId,
                                      int otherConnection, nvkConnectedObjectArray& created, NvkAnschluss* port,
                                      CString& message);

class InsertAndMoveManager {
public:
    static void addCreateLeitungsbauteileFor(const AcRxClass* partClass, CreateLeitungsbauteileFunc function);
    static void removeCreateLeitungsbauteileFor(const AcRxClass* partClass);
    static void addCreateUebergaenge(CreateUebergaengeFunc function);
    static void removeCreateUebergaenge(CreateUebergaengeFunc function);

    // The creator that answers for a class (its own or the nearest parent's); null when none.
    static CreateLeitungsbauteileFunc createLeitungsbauteileFor(const AcRxClass* partClass);
    static int createLeitungsbauteileCount();
    static const std::vector<CreateUebergaengeFunc>& createUebergaenge();
    // Forgets every registration (tests).
    static void reset();
};
