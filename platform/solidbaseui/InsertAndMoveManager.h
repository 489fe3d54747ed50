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

class AcGePoint3d;
class AcGeVector3d;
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

    // A catalogue component (valve, device) set into a run (flags with 128): the user
    // picks the run ("Rohrleitung wählen: "), the component is turned so its run ports (0 to 1)
    // follow the run's direction and laid onto its axis, then placed as startInsert above with
    // the ports joined. `insertClass` is the component's insertion class ("GERAET" when
    // empty); the installation position and the possible positions are kept for the
    // interactive placing, which this stand-in does not turn by. Null on cancel or when the
    // picked object is no run (the message says why); the component is deleted then.
    // Any other flags place the component freely (equipment standing on its own, a vessel):
    // the user picks a point ("Einfügepunkt wählen: "), the component's origin is moved there
    // (not turned) and it is appended to the model space; null on cancel (component deleted).
    static AcDbObjectId startInsert(nvkDbConnectedObject* component, const wchar_t* insertClass, int flags,
                                    int position, int possiblePositions, CString* message = nullptr);

    // Moving and turning a placed part (see below).
    static bool startMove(AcDbObjectId partId, int flags, int port, int flags2, bool copy);
    static bool startMove(AcDbObjectId partId, int flags, const AcGePoint3d& point, const AcGeVector3d& direction,
                          int flags2, bool copy);
    static bool startRotate(AcDbObjectId partId, int flags, int port, int flags2);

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

// Moving and turning a placed part (InsertAndMoveManagerMove.cpp):
// The manager moves or turns the part only; its connections are kept as they are, so that the
// neighbour editing (NvkBasisBauteilEditing::changePropsOnNeighboursEx) finds the neighbours
// that are to follow. The part must not be open. Headless the destination comes from the
// command line: startMove asks "Zielpunkt wählen: " and moves the part by the vector from its
// reference (the port's position, or the given point) to the answer; startRotate asks
// "Drehwinkel angeben: " and turns the part by that angle about the port's axis through the
// port. `flags` and `flags2` (64 by a port, 1024 by a point) are the callers' kinds of move;
// this stand-in moves the same way for each. With `copy` a free copy of the part is moved and
// the part stays. True when something was moved or turned; false on cancel, a zero move, or
// a part or port that does not open.
