// The insert-and-move manager of the UI base library: setting a part into a straight run, and
// the registrations it calls: the line-part creators per part class (called when a part is
// inserted into or moved onto a pipe of that class) and the transition creators (called to
// join two parts). A UI module adds its creators at load and removes them at unload.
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
    // Sets `part` into the straight run `pipeId` where the part stands: its run ports (0 and 1)
    // must lie on the run's axis between the run's ends. The manager owns the part from here:
    // a part not yet in the drawing is appended to the run's drawing (and deleted again when
    // the insert fails); a part already in the drawing is used as it is (the caller may hold
    // it open for write; it stays open). The run must not be open.
    // With a line-part creator registered for the run's class, the creator makes the parts on
    // both sides; they replace the run, which is erased. Without one, the manager cuts the run
    // itself: the run keeps its start and ends at the part, a copy of it runs from the part to
    // the old end. Connections of the run's ends go over to the parts at those ends; with
    // `joinPorts` the part's run ports are joined to the pieces. `kind` is the part kind of
    // the run ("ROHRE"): the pieces are the run's own kind, so this stand-in only checks it
    // is given. Answers the part's id, or null when nothing was inserted (the message says why).
    static AcDbObjectId startFixInsert(nvkDbConnectedObject* part, AcDbObjectId pipeId, bool joinPorts,
                                       const wchar_t* kind, CString* message = nullptr);
    // Lets the user place `part` on the run first: the picked point ("Einfügepunkt auf der
    // Rohrleitung wählen: "), projected onto the run's axis, becomes the place of the part's
    // axis point (the part is moved, not turned); then as startFixInsert. Null on cancel (a
    // part not in the drawing is deleted).
    static AcDbObjectId startInsert(nvkDbConnectedObject* part, AcDbObjectId pipeId, bool joinPorts,
                                    const wchar_t* kind, CString* message = nullptr);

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
