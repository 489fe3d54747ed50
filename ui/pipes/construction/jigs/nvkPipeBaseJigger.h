// The common base of the pipe jigs: the shared drag update (geometry, dynamic dimensions,
// realtime display), the base handling of a finished drag (end, back and part keywords), the
// free-space check that makes room at the previous part for a fitting, the undo and redo of
// a step that appended one part, the snap of a dragged pipe's end onto a free connection of
// another part, and the keyword menu of the drag.
//
// Choices of this module:
// - Menus: every text from data that goes into a menu passes NKWM::EscapeMenuText, so a
//   name holding "<", ">", "|" or "," stays one entry.
// - The free-space check runs inside a transaction of the working drawing; a failure aborts
//   it, so nothing is left moved. Moving the previous part's neighbours with it is the
//   editing subsystem's work, reached through the pass's step services (moveNeighbours).
// - The keywords the run steps share (connections made elsewhere, properties, clear distances,
//   realtime check, height) are answered here, so the straight-pipe, hose and bend steps
//   cannot drift apart; each step keeps what is its own (the hose's slope and end moves).
// - connectToSnappedAnschluss asks the chain search from the snapped connection back to the
//   pipe, shortens the pipe to the chain's open end, appends the adapter chain and joins it to the snapped
//   connection at once; the join of the pipe itself to the chain (or directly to the snapped
//   connection) is made by joinSnappedEnd after the pipe was appended.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "AcArray.h"
#include "AcDbObjectId.h"
#include "AcGePoint3d.h"
#include "NvkKeyWordManager.h"
#include "nvk3dBaseJigger.h"
#include "nvkPipeConstructItems.h"
#include "nvkPipePorts.h"
#include "nvkPipeStepServices.h"
#include "nvkPreCollisionTest.h"

class nvkDbConnectedObject;

class nvkPipeBaseJigger : public nvk3dBaseJigger {
public:
    nvkPipeBaseJigger();
    ~nvkPipeBaseJigger() override;

    // The shared update of every jig.
    bool update() override;
    // The base handling: 4 for status 0, -1, -3 (the jig decides); other negative statuses end
    // the run (2); keywords "Ende" (1), "Zurück" (2) and the part keywords (2); else 4.
    int handleDragResult(int status) override;

    // Makes the next step data the current one with the item of the keyword; 0 when the text
    // is no part keyword (nothing changes).
    int setNextItemFromKeyword(const std::wstring& keyword);
    // A fresh next step data with only the item set (end, back, redo).
    nvk3dBaseConstructData* setNextItem(int item);
    // The next step continues at a port of a part with the item. Its third id list names the
    // adapters the joining of this step inserted, so that stepping back removes them too.
    nvk3dBaseConstructData* setNextAtPort(int item, AcDbObjectId part, int port, bool axisPoint);
    // Takes over the step data a preparation made when it joined the part through adapters
    // (registered with the framework; null: nothing changes).
    void adoptPreparedData(nvk3dBaseConstructData* prepared);

    // Makes room at the previous part for a fitting whose joining connection lies at `point`:
    // a pipe without fixed length is lengthened or shortened, anything else moved with its
    // neighbours (see the choices above); 1 when the previous part reaches the point.
    int checkFreeSpace(AcDbEntity* fitting, const AcGePoint3d& point, bool messages);
    int checkFreeSpaceForFitting(nvkDbConnectedObject* fitting, int joiningPort);

    // Undo / redo of a step that appended one part (the record's connection owner) and the
    // adapters its joining inserted (the record's third id list).
    bool familyUndoStep(nvk3dBaseConstructData* data, nvk3dBaseConstructData* record, bool makeRoom);
    // The point the planner picked for this step's part to be held at (a bend's corner or
    // inlet), which adapters the joining put in may lie before; false when the jig holds none.
    virtual bool heldPoint(AcGePoint3d&) const { return false; }
    // Erases the adapters inserted for this step's part when the step ends by "Ende", Escape
    // or "Zurück" with nothing placed (see the definition).
    void dropAdaptersOfUnplacedStep();
    // A height change drawn from this step (`before` its data) counts as the step's placed
    // part: the riser, with the bend turning into it and the step's adapters to go with it.
    void keepHeightChangeAsStep(const nvk3dBaseConstructData* before);
    bool familyRedoStep(nvk3dBaseConstructData* data, nvk3dBaseConstructData* record, bool makeRoom);
    // Erases the parts of one step together, or brings them back; a part outside the group that
    // was joined to one of them is freed on erasing and joined again on bringing back (when its
    // port is still free).
    static void setPartsErased(const AcDbObjectIdArray& ids, bool erased);

    // The snap of the dragged pipe's end (its port 1) onto a free connection; see above.
    bool connectToSnappedAnschluss();
    // Joins the appended pipe's port 1 where connectToSnappedAnschluss decided; false when
    // there is nothing to join.
    bool joinSnappedEnd(AcDbObjectId pipeId);

    // The keywords every pipe step answers alike: AUTO-CONNECT, ANSCHWEISS and T-ANBIND close
    // the run by a connection made elsewhere (next item 0), PROPERTIES repeats the step with
    // the properties request. The drag result, or -1 when the keyword is none of them.
    int handleRunKeyword(const std::wstring& keyword);

    // The options every pipe step answers alike, each keeping the drag going:
    // NO-DEFDISTS and USE-DEFDISTS-n turn the clear distances off, or on with distance table n
    // for the parts set; false for any other keyword.
    bool handleDistanceKeyword(const std::wstring& keyword, const std::wstring& partsSetName);
    // REALTIMECHECK: off when it is on, else the check's settings dialog; true when the check's
    // state or distance changed (the step then recomputes what it limits).
    bool toggleRealtimeCheck();
    // HEIGHT-MANU, -CEIL, -WALK, -SEL: the height the step's run climbs or drops to from the
    // step's start, picked for `part` (the route drawing then draws the vertical run); false
    // when nothing was picked or the keyword names no picker.
    bool pickHeightTarget(const std::wstring& keyword, const AcDbEntity* part, double& targetZ);

    // PROPERTIES: the current step data becomes the next one again, set to the item, with its
    // properties request raised, so that the step is prepared anew with the dialog; 2.
    int repeatStepWithProperties(int item);

    // The internal keyword of a drag status (keyword number).
    std::wstring keywordOf(int status) const;
    // Sets up the keyword manager from a menu text (prefixed with the hint) and the jig's
    // keyword list and prompt.
    void setMenu(const std::wstring& menuText);
    // The same for a menu text its maker keeps as one object until the text changes: a step
    // handing over the object the step before handed over finds the kept menu without comparing
    // texts. The text must not change while it is shared.
    void setMenu(const std::shared_ptr<const std::wstring>& menuText);
    // Offers the menu's keyword list to the next input (samplers call it before each acquire).
    void offerKeywords();
    void setItemState(const std::wstring& keyword, int state, bool on);
    NvkKeyWordManager& keywords() { return m_keywords; }

    AcArray<nvkCollisionParam>& collisionParams() { return m_collisionParams; }
    // The drawing's unit factor from the step data.
    double zeinh() const;

    // What the step hands on to the work above the construction: the services given here,
    // else those of the pass the jig runs in (nvkPipeStepConstruct); a jig with neither throws
    // std::logic_error. The services given must outlive the jig.
    void setStepServices(const nvkPipeStepServices* services) { m_stepServices = services; }
    const nvkPipeStepServices& stepServices() const;

protected:
    NvkKeyWordManager m_keywords;
    int m_snapHandle = 0;
    // Where the pipe's end joins after a snap: the part and its port (null when not snapped).
    AcDbObjectId m_snapJoinPart;
    int m_snapJoinPort = -1;
    // The adapters the preparation of this step inserted.
    AcDbObjectIdArray m_joinedAdapters;

private:
    void useMenu(const NvkKeyWordManager& menu);

    AcArray<nvkCollisionParam> m_collisionParams;
    const nvkPipeStepServices* m_stepServices = nullptr;
};
