// What the two route jigs share: the drag entity set (the parts of every route line in line
// order, then the adapters that join a line to its previous part), the route definition and
// the per-line values of the step, appending the set to the drawing, and the context menu of
// the reference edge.
//
// Choices of this module:
// - The drag entity set is a list of parts owned by the jig until they are appended; the
//   preview shows the reference line's part.
// - Step data of route steps: `startVec` carries the direction of the route (the bend
//   direction of a turn made at a wall or pipe, else zero) and `value1..3` the forced up
//   vector that a route turn hands to the next route pipes (zero: none).
// - Only "Zurück" erases the parts of the previous step; a cancel ends the pass and every
//   part accepted so far stays.
#pragma once

#include <string>
#include <vector>

#include "AcDbObjectId.h"
#include "AcGePoint3d.h"
#include "AcGeVector3d.h"
#include "nvkPipeBaseJigger.h"
#include "nvkPipeConstructItems.h"
#include "nvkTrasseLines.h"

class nvkDbConnectedObject;

// The step data of a route turn. A turn moves the ends of the lines' pipes onto its bends and
// joins them; what the pipes were when the turn was first asked is kept here, with the step,
// so that stepping back over the turn, or ending the route at it after a step back, gives the
// lines back exactly as they were (the jig of a step is made anew each time it runs).
class nvkTrasseTurnData : public nvkPipeConstructData {
public:
    struct LineEnd {
        AcDbObjectId pipe;
        AcGePoint3d end;
        AcDbObjectId partner;  // what the pipe's end port was joined to (null: free)
        int partnerPort = -1;
        bool occupied = false;  // its temporary occupation
    };
    nvkTrasseTurnData() = default;
    explicit nvkTrasseTurnData(const nvk3dBaseConstructData& other) : nvkPipeConstructData(other) {}

    bool linesTaken = false;
    std::vector<LineEnd> linesBefore;
    // The route definition as the segment before the turn first found it: the first segment
    // may mirror the lines, and stepping back over it gives them back unmirrored.
    bool definitionTaken = false;
    std::wstring definitionBefore;
};

// The end of each pipe (its end point, its end port's link and occupation) as it is now.
std::vector<nvkTrasseTurnData::LineEnd> nvkTrassePipeEnds(const AcDbObjectIdArray& pipes);
// Puts each pipe's end back as recorded.
void nvkTrasseRestorePipeEnds(const std::vector<nvkTrasseTurnData::LineEnd>& ends);

class nvkTrasseJiggerBase : public nvkPipeBaseJigger {
public:
    ~nvkTrasseJiggerBase() override;

    // Appends every part of the drag entity set (lines first, adapters after them) and
    // collects their ids in m_appendedIds (null entries for parts that did not append).
    virtual void appendTrasseEntities();

    const std::vector<AcDbEntity*>& lineParts() const { return m_lineParts; }
    const std::vector<double>& lineOffsets() const { return m_offsets; }
    const std::vector<nvkTrasseLineEntry>& entries() const { return m_entries; }
    const std::vector<AcDbObjectId>& appendedIds() const { return m_appendedIds; }
    int referenceEdge() const { return m_referenceEdge; }

    // The forced up vector of a step data (value1..3), and setting it.
    static AcGeVector3d forcedUpOf(const nvk3dBaseConstructData* data);
    static void setForcedUp(nvk3dBaseConstructData* data, const AcGeVector3d& up);

protected:
    // Reads "TRASSE_DEF" and the per-line values; clears the offsets and the set.
    void loadRoute();
    // Pressure, insulation thickness and material of the line at entry position p.
    double pressureAt(int position) const;
    double thicknessAt(int position) const;
    AcDbObjectId materialAt(int position) const;
    // Sets pressure (when not negative) and insulation of a new part of a line.
    void applyLineValues(nvkDbConnectedObject* part, const nvkTrasseLineEntry& entry, bool withInsulation) const;
    // Erases the parts listed in the step data and the ids the jig recorded (step back).
    void eraseStepParts();
    // Context menu of the reference edge: 0 axis, 1 bottom, 2 top, -1 nothing chosen.
    static int askReferenceEdge();
    // An adapter made by the joining in the drawing: a copy of it joins the drag set as the
    // line's adapter; the drawn one is erased. Null when it cannot be opened.
    AcDbEntity* takeOverAdapter(AcDbObjectId adapter);
    // Joins a new part (lines' pipe or bend) at its port 0 to a part of the drawing through the
    // joining service; a part it inserts becomes the line's adapter. Answers where the new part
    // must start (the adapter's free port, or the target port itself).
    AcGePoint3d joinLineToPart(nvkDbConnectedObject* part, AcDbObjectId target, int targetPort, std::size_t line);
    void clearSet();

    std::vector<nvkTrasseLineEntry> m_entries;
    std::vector<double> m_offsets;
    std::vector<double> m_thicknesses;
    AcDbObjectIdArray m_materials;
    std::vector<double> m_pressures;
    std::vector<AcDbEntity*> m_lineParts;    // one per line, owned until appended
    std::vector<AcDbEntity*> m_adapters;     // one per line (may be null), owned until appended
    std::vector<bool> m_joinTried;           // per line: the joining was asked once
    std::vector<AcDbObjectId> m_appendedIds; // lines first, then adapters
    std::vector<AcDbObjectId> m_appendedLineIds;   // per line
    std::vector<AcDbObjectId> m_appendedAdapterIds;  // per line (may be null)
    int m_referenceEdge = 0;
    bool m_appended = false;
};
