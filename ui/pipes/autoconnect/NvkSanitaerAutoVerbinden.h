// The auto-connect engine of the sanitary and radiator connection commands: the pipe-system
// code tables, the fixture connections read from block attributes, and the routines that look
// at the drawing and the catalogue for the passes (selection analysis, catalogue records per
// DN, nearest network pipe, free points, crossing pipes, wall discs, reducer chains). One engine
// serves one run of one command. No routine shows a message; objects are opened for the
// shortest time and closed on every path.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "AcDbObjectId.h"
#include "AcGeLineSeg3d.h"
#include "AcGePoint3d.h"
#include "AcGeTol.h"
#include "AcGeVector3d.h"
#include "Adesk.h"
#include "PipeConnTypes.h"
#include "nvkPartSpatialIndex.h"
#include "nvkPipeConstructItems.h"

class AcDbAttribute;
class AcDbEntity;
class NvkAnschluss;
class nvkDbBogen;
class nvkDbConnectedObject;
class nvkDbNetComponent;

// A port of a component named by the component's id and the port's number. The engine keeps
// ports this way across prompts and dialogs (a pointer into a closed or erased component
// would dangle); the component is opened again whenever the port is needed.
struct nvkPortRef {
    AcDbObjectId componentId;
    int port = -1;
    bool isNull() const { return componentId.isNull() || port < 0; }
};

// A copy of the port as the component holds it now; false when the reference is empty, the
// component no longer opens (erased) or has no such port.
bool readReferencedPort(const nvkPortRef& ref, NvkAnschluss& port);

class NvkSanitaerAutoVerbinden {
public:
    using IdList = AcDbObjectIdArray;
    template <class T>
    using IdMap = std::unordered_map<AcDbObjectId, T>;

    NvkSanitaerAutoVerbinden();
    virtual ~NvkSanitaerAutoVerbinden();
    NvkSanitaerAutoVerbinden(const NvkSanitaerAutoVerbinden&) = delete;
    NvkSanitaerAutoVerbinden& operator=(const NvkSanitaerAutoVerbinden&) = delete;

    // --- Pipe-system codes and fixture connections ---
    // Fills the tag-code and medium-code tables (a second call leaves the same content).
    void initCodeTables();
    // Code of a tag or attribute text: "P" + digit is generic, "SWP..." none, else the first
    // two characters looked up exactly; 0 for anything shorter or unknown.
    Adesk::Int32 pipeTypeOfKey(const std::wstring& key) const;
    // Code of an open attribute: its tag's code; a generic tag adds the code of its text.
    Adesk::Int32 pipeTypeOfAttribute(const AcDbAttribute* attribute) const;
    // Fills code (the cached one when known), id, third-letter flag and position of the
    // record; 0 (record untouched) when the attribute does not open.
    int readAttrData(AcDbObjectId attributeId, PipeConnTypes::tAttrData& record) const;
    // The block reference's connections that match the wanted code; their count, or -1 (and
    // no records) when the reference does not open or has no attributes.
    Adesk::Int32 collectAttrData(AcDbObjectId blockRefId, Adesk::Int32 wanted, Adesk::Int32 allowGeneric,
                                 AcArray<PipeConnTypes::tAttrData>& records) const;
    // The medium key of the code without its generic bit; empty when no key has that code.
    std::wstring mediumKeyOfType(Adesk::Int32 type) const;

    // --- Drawing and catalogue ---
    // Lists every pipe of the drawing and sorts the selection (fixtures with their codes,
    // network pipes, network components).
    void analyseSelection();
    // Tee, bend, pipe and flexible-pipe records of the parts set for the run DN and the
    // preferred DN of currentType; the tee record's id (null when there is none).
    AcDbObjectId getPartsDataForDn(AcDbObjectId partsSetId, double runDn);
    // chosenFlexRecord: the flexible-pipe record of flexPartsSetId at the DN.
    void getFlexRecordForDn(double dn);
    // The nearest selected network pipe of currentType near connPoint (candidates: scratch
    // list filled here); null when none lies within 2000 x unitFactor.
    AcDbObjectId findNearestPipeOfMedium(IdList& candidates);
    // Index of the nearest candidate (a foot on the axis preferred unless another pipe is
    // more than twice as near); -1 when none lies within maxDistance.
    int findNearestPipe(const IdList& candidates, const AcGePoint3d& point, double maxDistance,
                        const AcGeTol& tolerance) const;
    // linePartIds: every straight pipe, flexible pipe and bend of the drawing.
    void collectLineParts();
    // False when a pipe end lies within 50 drawing units of the point or a bend end on it.
    bool isPointFree(const AcGePoint3d& point) const;
    // Whether the point lies within a pipe of the drawing (other than `own`): nearer its axis
    // (or an end of it) than its outer radius. A fitting there would stand inside that pipe.
    bool insideAPipe(const AcGePoint3d& point, AcDbObjectId own) const;
    // Whether a pipe or hose made since `mark` of madeIds runs through a pipe of the drawing other
    // than `own` (the network pipe the leg starts on, whose pieces take its place): a straight
    // pipe when the outer surfaces overlap, a hose when its path comes inside the other pipe. Each
    // made piece is held to this from that reach on away from its ends, where it meets the parts
    // it joins.
    bool runsThroughAPipe(int mark, AcDbObjectId own) const;
    // Whether another pipe crosses the branch from branchStart to branchEnd; bypass and
    // distance take the extreme bypass point and the farthest crossing. A pipe within 45
    // degrees of vertical across the branch is no crossing to pass: it sets uprightObstacle.
    bool findCrossing(const AcGeVector3d& direction, AcDbObjectId networkPipeId, double branchRadius,
                      const AcGePoint3d& branchEnd, const AcGePoint3d& branchStart, AcGePoint3d& bypass,
                      double& distance);
    // Turns the branch 45 degrees about the part's port-1 normal, towards the bypass side.
    void turnBranchDirection(AcGeVector3d& direction, const nvkDbConnectedObject* part) const;
    // Makes a (double) wall disc for prefDn at the connection point facing the network pipe
    // and appends it; false (nothing appended, component null) when its drawing cannot be read.
    bool insertWallDisc(bool doubleDisc, nvkDbNetComponent*& component, const AcGeVector3d& direction,
                        const AcGePoint3d& connectionPoint, const AcGePoint3d& pointOnPipe,
                        const nvkDbConnectedObject* networkPipe);
    // Places the chain's reducers end to end from the start point on the reference entity's
    // layer and appends them to the drawing and to `reducers`; endPoint is where the last one
    // ends (the start point without reducers). A reducer the drawing refuses is deleted and
    // left out of `reducers`; the other parts of the chain stay the caller's.
    void placeTransitionChain(const AcArray<AcDbEntity*>& chain, const AcDbEntity* layerReference,
                              AcArray<AcDbEntity*>& reducers, AcGePoint3d& endPoint,
                              const AcGePoint3d& startPoint) const;

    // --- The generator commands (sanitary/ and heating/) ---
    // "GenPipesTw": selection, dialog, tees per hot- and cold-water connection, loop-through
    // wall discs, branches, clean-up and the failure report.
    void genPipesTw();
    // One tee (or wall disc) for the current connection (connPoint, currentType, currentPort).
    void placeSanitaryTee();
    // Connects the wall discs set aside for loop-through, per network pipe.
    void connectLoopThroughDiscs();
    // "GenPipesHz": selection, dialog, tees per flow and return connection, legs, clean-up and
    // the failure report.
    void genPipesHz();
    // One tee for the current radiator connection; horizontal: the connection points sideways.
    void placeHeatingTee(bool horizontal);

    // --- Routing shared by both generators ---
    // Empties the lists of a run and the failure count (heating: the radiator command).
    void beginRun(bool heatingRun);
    // The end of a run: auxiliary bends of a flexible run and the replaced pipes erased (not
    // after a stop), the new parts joined, the failures reported (also after a stop).
    void finishRun();
    // Splits every network pipe that received tees into pieces between them (a tee at a free
    // end becomes a 90 degree bend) and routes each tee's leg to its target.
    void routeTeeGroups();
    // Joins every free port of the parts made in this run (and of the neighbours freed by
    // eraseReplacedPipes) to a free port lying on it, facing it.
    void joinMadeParts();
    // Erases the selected network pipes that pieces have replaced (their neighbours' ports are
    // set free and joined to the pieces).
    void eraseReplacedPipes();
    // A connection that cannot be made: counted, and a line names its point and the reason.
    void failConnection(const wchar_t* reason);
    // The same for the connection of a tee made earlier: the line names the component's port, or
    // the connection as the tee pass found it.
    void failTeeConnection(AcDbObjectId teeId, const wchar_t* reason);
    // Where that line names a tee's connection: the component's port, or the connection as the
    // tee pass found it.
    AcGePoint3d teeConnectionPoint(AcDbObjectId teeId);
    static constexpr const wchar_t* kNoTee = L"der Teilesatz des Rohrs hat kein T-Stück seiner Nennweite.";
    // The foot of a connection falls beyond an end of its pipe that is joined to a neighbour
    // (or the pipe has no length): no tee can go there.
    static constexpr const wchar_t* kBeyondJoinedEnd =
        L"der Fußpunkt liegt jenseits eines verbundenen Rohrendes; kein T-Stück möglich.";
    static constexpr const wchar_t* kStraightOverPipe =
        L"der Anschluss liegt senkrecht über oder unter dem Rohr; kein T-Stück möglich.";
    static constexpr const wchar_t* kNoLeg = L"keine Anbindung vom T-Stück bis zum Anschluss möglich.";
    static constexpr const wchar_t* kNoHose =
        L"kein Schlauch-Teilesatz gewählt, oder er hat keinen Schlauch der Anschlussnennweite.";
    static constexpr const wchar_t* kSlopedPipe =
        L"der Fußpunkt liegt auf einem geneigten Rohr; kein Anschluss möglich.";
    static constexpr const wchar_t* kNoRadiatorJoint =
        L"kein Übergang zwischen dem Anschluss des Heizkörpers und der Leitung, oder kein Platz dafür.";
    static constexpr const wchar_t* kNoShiftBend =
        L"kein 90°-Bogen seiner Nennweite, der den seitlich versetzten Anschluss erreicht.";
    // The network pipe's parts set lacks the bends (or hoses) of the connection's size.
    static constexpr const wchar_t* kNoBendOfSize =
        L"der Teilesatz des Rohrs hat keinen 90°-Bogen der Anschlussnennweite.";
    static constexpr const wchar_t* kNoPartsOfSize =
        L"der Teilesatz des Rohrs hat keine Bögen oder Schläuche der Anschlussnennweite.";
    static constexpr const wchar_t* kComponentGone = L"das Bauteil des Anschlusses ist nicht mehr in der Zeichnung.";
    // A loop-through group's single disc at a free pipe end could not be made: the run ends
    // without the connections still to come.
    static constexpr const wchar_t* kSingleDiscMissing =
        L"die einfache Wandscheibe am freien Rohrende kann nicht eingefügt werden; der Lauf endet vor diesem Anschluss.";
    // The hose-set choice could not be shown: the run ends without the connections still to come.
    static constexpr const wchar_t* kRunStopped =
        L"die Auswahl des Schlauch-Teilesatzes kann nicht angezeigt werden; der Lauf endet vor diesem Anschluss.";
    // The wall disc's file of the chosen size is missing, or the drawing did not take the disc.
    static constexpr const wchar_t* kNoWallDisc =
        L"keine Wandscheibe der gewählten Nennweite, oder sie kann nicht in die Zeichnung eingefügt werden.";
    // The bend that replaces the tee at a free end could not be added to the drawing.
    static constexpr const wchar_t* kEndBendNotAdded =
        L"der Bogen am freien Rohrende kann nicht in die Zeichnung eingefügt werden.";
    // No joint parts between the end bend and the connection: the network's own pipe runs on to
    // it, made but counted so that the planner checks the size there.
    static constexpr const wchar_t* kNoChainToConnection =
        L"keine Übergangsteile bis zum Anschluss; das Rohr des Netzes führt ohne sie bis dorthin, bitte prüfen.";
    // The bend at a free end reaches farther back than the tee it replaces: it would lie in the
    // part before it or leave a gap to it that no pipe closes.
    static constexpr const wchar_t* kNoRoomForEndBend =
        L"am freien Rohrende ist neben dem vorigen Anschluss kein Platz für den Bogen.";
    // No leg from the bend at a free end of the network pipe reaches the connection.
    static constexpr const wchar_t* kNoEndLeg = L"keine Anbindung vom freien Rohrende bis zum Anschluss möglich.";
    // The warning with the failure count, when it is not 0.
    void reportFailures() const;
    // Chooses the hose set once a run (again after a cancel); false when the choice could not
    // be shown at all.
    bool chooseHoseSet();

    // The wall-disc drawing's file name for prefDn ("Wandscheibe_15xRp1_2.dwg").
    std::wstring wallDiscFileName(bool doubleDisc) const;

    // --- Fields (see the class comment; the generators read and write them directly) ---
    IdList selectedIds;
    IdList newTeeIds;
    IdList loopDiscIds;
    IdList extraPartIds;
    Adesk::Int32 layerMedium = 0;
    Adesk::Int32 currentType = 0;
    AcGePoint3d connPoint;
    AcGePoint3d bypassPoint;
    AcGeVector3d crossingDir;
    nvkPortRef currentPort;  // none for a block attribute
    Adesk::Int32 portIndex = 1;
    double portDn = 0.0;
    double lastDn = 0.0;
    double unitFactor = 1.0;
    AcGeTol tol;
    AcArray<AcGeLineSeg3d> blockLines;
    std::unordered_map<std::wstring, Adesk::Int32> tagCodes;
    std::unordered_map<std::wstring, Adesk::Int32> mediumCodes;
    IdMap<Adesk::Int32> blockTypes;
    IdMap<Adesk::Int32> attrTypes;
    IdList fixtureIds;
    IdList pipeIds;
    IdList componentIds;
    IdList allPipeIds;
    IdList linePartIds;
    // The entries of pipeIds, linePartIds and allPipeIds near a point, through the drawing's
    // spatial index (each test walks these in list order, as it would the whole list).
    mutable nvkIndexedIdList nearPipeIds, nearLinePartIds, nearAllPipeIds;
    // Every entry walked instead (what the index's answers are held to).
    bool scanWholeLists = false;
    AcDbObjectId flowBend45, flowBend90;
    AcDbObjectId returnBend45, returnBend90;
    AcDbObjectId flowBend45Pref, flowBend90Pref;
    AcDbObjectId returnBend45Pref, returnBend90Pref;
    AcDbObjectId hotBend45, hotBend90;
    AcDbObjectId coldBend45, coldBend90;
    AcDbObjectId hotBend45Pref, hotBend90Pref;
    AcDbObjectId coldBend45Pref, coldBend90Pref;
    AcDbObjectId lastPipeRecord;
    AcDbObjectId prevComponentId;
    AcDbObjectId pipeRecordPref;
    AcDbObjectId pipeRecord;
    AcDbObjectId flexRecord;
    AcDbObjectId flexRecordPref;
    AcDbObjectId componentId;
    nvkTStueckConstructData teeData;
    bool useWallDiscs = false;
    bool bypassBelow = false;
    bool flexInEffect = false;
    bool flexWanted = false;
    bool underPlaster = false;
    bool loopThroughHot = false;
    bool loopThroughCold = false;
    bool sideDistance = false;
    double bypassDepth = 0.0;
    double sideDistanceValue = 0.0;
    double underPlasterDepth = 0.0;
    double prefDnHot = 15.0;
    double prefDnCold = 15.0;
    double prefDnWaste = 50.0;
    double prefDnFlow = 15.0;
    double prefDnReturn = 15.0;
    Adesk::Int32 prefDn = 0;
    Adesk::UInt32 failureCount = 0;
    // The loop-through discs already counted as not made this run.
    std::set<AcDbObjectId> countedLoopDiscs;
    AcDbObjectId flexPartsSetId;
    AcDbObjectId chosenFlexRecord;
    IdMap<AcDbObjectId> teePipes;
    IdMap<AcDbObjectId> teeBends;
    IdMap<AcDbObjectId> partPipes;
    IdMap<AcDbObjectId> discPipes;
    IdMap<AcGePoint3d> teeTargets;
    IdMap<nvkPortRef> teePorts;  // none for an attribute connection
    IdMap<bool> crossingFlags;
    IdMap<AcGePoint3d> bypassPoints;
    IdMap<double> crossingDistances;
    IdMap<AcGeVector3d> crossingDirs;
    IdMap<nvkPortRef> partPorts;
    IdMap<bool> handledParts;
    // Every part this run appended (the join pass and the tests read it).
    IdList madeIds;
    // Parts that were joined to an erased network pipe (joined to its pieces instead).
    IdList freedNeighbourIds;
    // The hose-set choice could not be shown: the run ends at once.
    bool stopped = false;
    // The leg routed last named its own failure on the command line (the radiator's joint).
    bool legFailureNamed = false;
    // The last crossing test met a riser across the branch (findCrossing).
    bool uprightObstacle = false;
    // Network pipes that pieces have replaced; erased at the end.
    IdMap<bool> replacedPipes;
    // Bends made only to feed a flexible leg; erased at the end of a flexible run.
    IdList auxBendIds;
    // Heating: the tees whose leg runs from a height bend (tee -> bend) and the radiator
    // connection before its lateral shift (tee -> point).
    IdMap<AcGePoint3d> teeOrigins;
    // How a tee is set into its pipe: as a tee, or replaced by a bend that ends the pipe (the
    // inlet leg of a loop-through disc) or starts it again (the outlet leg).
    static constexpr int kRoleTee = 0, kRoleEndBend = 1, kRoleStartBend = 2;
    IdMap<int> teeRoles;
    // The run is in the heating command (legs end at the radiator's connection, not a riser).
    bool heating = false;
    // What a leg is made of: bends, pipes and joint parts; hoses of a flexible network pipe's set
    // between rigid bends (radiators); reducers and one hose up to the connection.
    static constexpr int kLegRigid = 0, kLegPieces = 1, kLegContinuous = 2;
    // Heating: the piece joining a component's connection to the height bend in front of it
    // (tee -> piece); it goes with the bend when one hose takes the bend's place.
    IdMap<AcDbObjectId> heightBendPieces;
    // Heating: the piece from a block connection to where it was shifted sideways (tee -> piece).
    IdMap<AcDbObjectId> lateralPieces;
    // Heating: the bend turning the leg's riser into that piece when no height bend does (tee -> bend).
    IdMap<AcDbObjectId> lateralBends;

private:
    struct GroupWalk {
        AcDbObjectId tee;
        double distance = 0.0;
    };
    // A leg that starts at a bend ending its network pipe; routed once every pipe is rebuilt,
    // so that its test against the other end bends' stubs and legs sees them all.
    // The straight and flexible records a leg was given at its tee (the engine's fields hold the
    // last tee's by the time the end legs are routed).
    struct LegRecords {
        AcDbObjectId pipePref, pipeRun, flexPref, flexRun;
        // The chosen set's hose (radiators: at the leg's own connection size).
        AcDbObjectId chosen;
    };
    struct EndLeg {
        AcDbObjectId bend, tee, pipe;
        int mode = kLegRigid;
        AcDbObjectId bend90, bend45, bend45Run;
        AcDbObjectId bend90Run;
        LegRecords records;
    };
    // How one hose begins when it does not start at the leg's first port: its first points, the
    // direction at its start, and the port the leg's layout is measured from.
    struct LeadIn {
        AcGePoint3dArray path;
        AcGeVector3d startNormal;
        AcGePoint3d fromPosition;
        AcGeVector3d fromNormal;
    };
    LegRecords currentRecords() const
    {
        return {pipeRecordPref, pipeRecord, flexRecordPref, flexRecord, chosenFlexRecord};
    }
    void useRecords(const LegRecords& r)
    {
        pipeRecordPref = r.pipePref, pipeRecord = r.pipeRun, flexRecordPref = r.flexPref, flexRecord = r.flexRun;
        chosenFlexRecord = r.chosen;
    }
    // The network piece that ends at an end bend's inlet (end bend -> piece), made while its
    // pipe was rebuilt.
    IdMap<AcDbObjectId> endBendPieces;
    // The network pieces made in place of a pipe (pipe -> pieces, those given back by a failed
    // end leg included), and how many of its connections stand once it is rebuilt (pipe -> tees
    // and end bends made).
    IdMap<IdList> pipePieces;
    IdMap<int> standingLegs;
    // The tees whose connection the pipe walk has settled (made, or counted and named).
    IdMap<bool> walkedTees;
    // Takes `legs` connections of the pipe back; when none stands any more, its pieces go and the
    // pipe stays as it was (its own links, labels and numbers). True when the pipe came back so.
    bool keepPipeWhenNoLegStands(AcDbObjectId pipeId, int legs);
    // A run stopped after the end bends were made: every waiting leg is taken back, single ones
    // and the two of a loop-through disc together; each connection taken back is counted and named.
    void takeBackWaitingEndLegs();
    // Radiators, one hose up to the connection at an end bend: it starts where the network piece
    // to the end bend starts (reducers there when the sizes differ) and takes the end bend's and
    // the piece's place; false when it cannot be made (both stay).
    bool routeContinuousEndLeg(const EndLeg& leg, bool crossing);
    // Radiators: the chosen hose set's hose at the size of the leg's own connection (the radiator's
    // port, else the dialog's size); none without a chosen set or without a hose of that size.
    AcDbObjectId chosenHoseFor(const EndLeg& leg);
    // The end bend as it is replaced past a crossing: turned 45 degrees about the network pipe
    // towards the bypass side (not appended); none when the turn leaves it level.
    std::unique_ptr<nvkDbBogen> turnedEndBend(AcDbObjectId bendId, AcDbObjectId pipeId) const;
    std::vector<EndLeg> endLegs;
    void routeEndLegs();
    // A failed leg leaves nothing half made: the parts made since `mark` of madeIds, the tee and
    // what the tee pass made for the connection go.
    void takeBackLeg(AcDbObjectId teeId, int mark);
    // As takeBackLeg, and the end bend with the network piece up to it: a piece runs from that
    // piece's other end to the network pipe's own end instead.
    void takeBackEndLeg(const EndLeg& leg, int mark);
    // The legs of loop-through discs while they are routed: each bend's inlet as laid, the range
    // of madeIds a routed leg made, and the legs taken back with their partner.
    struct LoopLegs {
        std::map<AcDbObjectId, AcGePoint3d> inlets;
        std::map<AcDbObjectId, std::pair<int, int>> made;
        std::set<AcDbObjectId> dropped;
    };
    // A loop-through disc whose leg failed goes with both its legs (the partner's, made or not,
    // included); a network piece closes the gap between the two legs' bends.
    void takeBackLoopDisc(const EndLeg& leg, int mark, LoopLegs& loop);
    // Whether the end leg's way towards its target crosses another end bend's network stub
    // (radiators) or another branch's way (fixtures); bypass and distance as findCrossing gives.
    bool endLegCrosses(const EndLeg& leg, AcGePoint3d& bypass, double& distance) const;
    // One network pipe with its tees, step by step: the pipe as it stands, the kind of legs, the
    // tees in order along it, then per tee its records, its role at a free end, the bend that
    // replaces it there, the network piece before it and its leg; the piece after the last one.
    struct GroupPipe;
    struct GroupRun;
    struct TeeBends;
    struct TeeFrame;
    // How many of the tees were walked (all of them unless the run stopped).
    int routeGroup(AcDbObjectId pipeId, IdList tees);
    bool readGroupPipe(AcDbObjectId pipeId, GroupPipe& group) const;
    // False when the run stops (the hose-set choice could not be shown).
    bool chooseLegKind(GroupPipe& group);
    // Radiators, flexible wanted on a rigid network pipe: the chosen set's hose at the connection's
    // size (the set asked for first when none is chosen, again after a cancel). False when there is
    // none; `stopped` when the choice could not be shown.
    bool radiatorHoseFor(double connectionDn);
    // Shows the hose-set choice (flexPartsSetId: the chosen set, none after a cancel); false when
    // it could not be shown.
    bool showHoseSetChoice();
    std::vector<GroupWalk> orderAlongPipe(const GroupPipe& group, const IdList& tees) const;
    // False when the tee cannot be connected (its fixture's component gone, bend records missing).
    bool teeRecords(AcDbObjectId teeId, const GroupPipe& group, TeeBends& bends);
    void endRoles(const GroupPipe& group, const GroupRun& run, int role, int index, const AcGePoint3d& axis,
                  bool& deadStart, bool& deadEnd) const;
    bool readTeeFrame(AcDbObjectId teeId, TeeFrame& frame) const;
    AcDbObjectId networkPiece(GroupRun& run, const nvkDbConnectedObject* look, const AcGePoint3d& a,
                              const AcGePoint3d& b);
    // The bend's id, or null (counted) when the drawing refuses it or it finds no room beside the
    // part before it; the tee is erased either way.
    AcDbObjectId replaceByEndBend(const GroupPipe& group, GroupRun& run, AcDbObjectId teeId, int role, bool deadEnd,
                                  const TeeFrame& frame, const TeeBends& bends, const nvkDbConnectedObject* look);
    void legOfTee(const GroupPipe& group, GroupRun& run, AcDbObjectId teeId, AcDbObjectId legStart, int legPort,
                  bool atEnd, const TeeFrame& frame, const TeeBends& bends, const nvkDbConnectedObject* look);
    // False when the network pipe no longer opens (the group ends there).
    bool walkTee(const GroupPipe& group, GroupRun& run, AcDbObjectId teeId, int index);
    void closeGroup(const GroupPipe& group, GroupRun& run);
    // The bend that starts the network again at a free start reaches farther on than its tee did:
    // when it meets the part after it (beginning at `next`) or leaves a gap to it that no pipe
    // closes, its connection is counted and taken back, and the network runs from the pipe's start.
    void dropCrowdedStartBend(const GroupPipe& group, GroupRun& run, const AcGePoint3d& next);
    bool routeLeg(AcDbObjectId startId, int startPort, AcDbObjectId teeId, AcDbObjectId pipeId, int legMode,
                  AcDbObjectId bend90, AcDbObjectId bend45, AcDbObjectId bend45Run, const LeadIn* lead = nullptr);
    // One leg, step by step: where it ends (a port facing sideways is met in front), whether a
    // rigid corner can meet that port, its frame; then one hose (fixtures, radiators), or the
    // guide bend of a hose past a crossing, the swan neck's first bend and its way back to the
    // leg's height, the corner under or over the target, the joint parts up to the corner, and
    // the corner with its riser.
    struct Leg;
    struct LegCorner;
    void legEnd(Leg& leg);
    bool cornerMeetsPort(const Leg& leg) const;
    // False when the leg has no horizontal direction.
    bool legFrame(Leg& leg);
    bool routeFixtureHose(Leg& leg);
    bool guideBendFor(Leg& leg) const;
    AcGePoint3d placeReducers(Leg& leg, const nvkDbConnectedObject* towards);
    AcGePoint3dArray hoseStartPath(const Leg& leg, const AcGePoint3d& x);
    bool routeRadiatorHose(Leg& leg);
    bool swanNeckStart(Leg& leg);
    void swanNeckEnd(Leg& leg);
    bool layOutCorner(Leg& leg, LegCorner& corner) const;
    AcDbEntity* legPiece(const Leg& leg, const AcGePoint3d& a, const AcGePoint3d& b) const;
    bool joinToCorner(Leg& leg, LegCorner& corner);
    // The made part among the parts whose free port lies on the port and faces it (its number in
    // `port`); null when none does.
    AcDbObjectId madePartFacing(const IdList& parts, const NvkAnschluss& at, int& port) const;
    // False when the radiator's connection and the part of a rigid leg that ends on it do not
    // join: no joint parts between them, or no room for them on the pipe before the connection.
    bool radiatorPortFits(const Leg& leg, int mark);
    // Moves the end of the pipe or hose on the radiator's connection back to where the joint parts
    // in front of the connection end; false when it does not run along the connection's normal or
    // would keep less than the shortest pipe.
    bool makeRoomBefore(AcDbObjectId endId, int portNumber, const NvkAnschluss& radiator,
                        const AcGePoint3d& room) const;
    void insertCornerAndRiser(const Leg& leg, LegCorner& corner);
    AcDbObjectId appendMade(AcDbEntity* entity);
    // After a bypass: a 45 degree bend back towards the axis height beyond the crossing pipe and
    // one that levels out there, with their pipes; the levelling bend's id, or null (nothing
    // made) when the corner under or over the target comes too soon for them.
    AcDbObjectId returnToLevel(const AcGePoint3d& fromPosition, const AcGeVector3d& along, const AcGePoint3d& axis,
                               double run, const AcGePoint3d& target, const AcDbEntity* look,
                               AcDbObjectId bend45, AcDbObjectId pipeRecordId, AcDbObjectId bend90);
    // Records, crossing test and the tee at the foot point (branch along branchDirection, turned
    // 45 degrees at a crossing); a loop-through disc is only recorded. The tee's id or null. A
    // fixture's tee that would overlap a tee made before on the same pipe or reach past a joined
    // end of it is counted as failed (`apart`; the two legs of a loop-through disc are placed as
    // a pair and checked as one stretch by the caller).
    AcDbObjectId makeTeeFor(AcDbObjectId pipeId, const AcGePoint3d& foot, const AcGeVector3d& horizontal,
                            AcGeVector3d branchDirection, const AcGePoint3d& target, AcDbObjectId loopDiscId,
                            bool apart = true);
    // Whether the tee's run overlaps the run of a tee made before on the pipe or reaches past a
    // joined end of it, or leaves a gap to either that no pipe closes.
    bool overlapsATeeOn(AcDbObjectId pipeId, const nvkDbConnectedObject* tee) const;
    // The same for the stretch of the pipe from a0 to a1 (on its axis), the tees named besides
    // left out.
    bool overlapsAStretchOn(AcDbObjectId pipeId, const AcGePoint3d& a0, const AcGePoint3d& a1,
                            const IdList& besides) const;
    // A loop-through disc whose legs cannot be made: counted with a line naming the reason, its
    // legs' tees and the disc itself go.
    void dropLoopDisc(AcDbObjectId discId, const AcGePoint3d& fixture, const IdList& tees, const wchar_t* reason);
    // The run stops before its legs are routed: every tee and the parts made for it go, with the
    // loop-through discs not yet connected, and each connection not made is counted once.
    void abandonRun(const IdList& untouchedDiscs);
    bool footPointOn(const nvkDbConnectedObject* pipe, const AcGePoint3d& point, AcGePoint3d& foot) const;
    // Heating: the level direction in which a tee at the foot point branches towards the leg's
    // end, laid out against the radiator's connection line when there is one; zero when the end
    // lies straight above or below the foot point.
    AcGeVector3d branchTowards(const AcGePoint3d& foot, const AcGePoint3d& target, bool haveLine,
                               const AcGePoint3d& lineStart, const AcGePoint3d& lineEnd, bool heightBend) const;
    // The steps of placeHeatingTee, one radiator connection.
    struct HeatingTeeSite;
    // The network pipe of the connection's medium; false when there is none, or when it has no
    // tee of its size (the connection then fails).
    bool heatingTarget(HeatingTeeSite& site);
    // The radiator's connection line touching the connection (with `horizontal`, else the
    // port's direction), and the sideways shift along it.
    void heatingReferenceLine(HeatingTeeSite& site, bool horizontal);
    // The 90-degree bend that turns a sideways connection towards the pipe's height, when the
    // step wants one; false (counted as failed) when the bend record is missing.
    bool heatingHeightBend(HeatingTeeSite& site, bool horizontal);
    // The height bend and its piece, the piece to a shifted connection and the records of the tee.
    void heatingTeeParts(HeatingTeeSite& site, AcDbObjectId teeId);
    // The corner bend where the leg's riser meets the piece to a shifted connection that no height
    // bend turns; false (counted as failed, with a line) when no such bend fits.
    bool heatingLateralBend(HeatingTeeSite& site);
    void heatingLateralPiece(const HeatingTeeSite& site, const nvkDbConnectedObject* pipe, AcDbObjectId teeId);
    void clearPartsRecords();
    double preferredDnOfCurrentType() const;
};
