// The piping component file (PCF) writer: walks connected pipe parts from a start part and
// writes one record per component (pipe, bend, tee, reducer, coupling, gasket, cap, flange,
// valve, instrument) with its points, item code, insulation, identifier and the chosen
// attributes, groups runs into PIPELINE-REFERENCE blocks and ends with the MATERIALS section.
// It only reads the drawing.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "AcDbObjectId.h"
#include "AcGePoint3d.h"

class CNode;
class nvkDbConnectedObject;
class nvkDbNetComponent;

// The parts still to be written, in order, with a set beside the list so that membership
// costs no scan of the list.
class PcfSelection {
public:
    PcfSelection() = default;
    explicit PcfSelection(const std::vector<AcDbObjectId>& ids);
    bool contains(const AcDbObjectId& id) const { return m_members.count(id) != 0; }
    bool empty() const { return m_members.empty(); }
    std::size_t size() const { return m_members.size(); }
    void remove(const AcDbObjectId& id);
    // The remaining ids in their first order.
    std::vector<AcDbObjectId> ids() const;

private:
    mutable std::vector<AcDbObjectId> m_order;  // may hold removed ids until ids() compacts it
    std::set<AcDbObjectId> m_members;
};

// One instance for the module; the export command resets it for every export.
struct PcfWriterState {
    std::wstring text;                    // the whole file, every line ended by CR LF
    int mode = 0;                         // 0 one run, 1 all runs, 2 runs of a manual selection
    std::vector<std::wstring> attributes; // chosen attribute names, in order
    std::map<std::wstring, std::wstring> materials;  // item code -> description
    std::map<std::wstring, std::wstring> productTypes;  // short code + article -> type (upper case)
    bool productTypesLoaded = false;
    // The current component's attributes: name -> (formatted value, unit label), in tree order.
    std::vector<std::pair<std::wstring, std::pair<std::wstring, std::wstring>>> attributeTree;
    std::vector<std::pair<std::wstring, std::wstring>> fmAttribs;  // (name, value) pairs
    std::vector<AcDbObjectId> visited;
    std::set<AcDbObjectId> visitedSet;

    // Empties text, materials and the per-export lists; keeps the product types.
    void reset(int exportMode, const std::vector<std::wstring>& chosen);
};

PcfWriterState& pcfWriterState();

void pcfAppendLine(const std::wstring& text);
// Five spaces, the key, five spaces, the value formatted printf-style ("%ls" for texts).
void pcfWriteKeyValue(const wchar_t* key, const wchar_t* format, ...);
// kind -1/-2 CENTRE-POINT (no bore), 0 END-POINT, 1..1000 BRANCH<n>-POINT, from 1001 PORT<n>-POINT.
void pcfWritePoint(int kind, const AcGePoint3d& point, double bore);
// The nine header lines.
void pcfWriteHeader();
// The MATERIALS section (nothing when the material map is empty).
void pcfWriteMaterials();

std::wstring pcfEndTypeCode(const nvkDbConnectedObject* part, int portIndex);
void pcfLoadProductTypes();
bool pcfCollectAttributeGroups(const nvkDbConnectedObject* part);
bool pcfLoadFmAttribs(const nvkDbConnectedObject* part);
// The formatted value of the first attribute of that name in the attribute tree; null when none.
const std::wstring* pcfFindAttributeNode(const std::wstring& name);

bool pcfWriteComponent(const nvkDbConnectedObject* part);
bool pcfWriteValve(const nvkDbNetComponent* component);
void pcfWalkNetwork(PcfSelection& selection, AcDbObjectId partId, int incomingPort);
// The first pipe part with one joined port in the selection, or two of more than two; else the
// first pipe part; none when the selection holds no pipe part.
AcDbObjectId pcfFindStartComponent(const PcfSelection& selection);
// One block for the run of the start part; in modes 1 and 2 further blocks until the selection
// is used up. name ends as the last block's name.
void pcfWritePipeline(PcfSelection& selection, AcDbObjectId startId, std::wstring& name);
// The name of the block after one named name: "ISO-7" -> "ISO-8", "A-B" -> "A-1", "ISO" -> "ISO-2".
std::wstring pcfNextBlockName(const std::wstring& name);
