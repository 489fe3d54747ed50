// The tree form of a manifold set-up ("Verteiler"): the ".manifold" file, its temporary copy
// and the component variable "MANIFOLD_DATA" hold the same tree.
#include <memory>

#include "CLeaf.h"
#include "CNode.h"
#include "nvkManifoldLimits.h"
#include "nvkObjectVariableTree.h"
#include "nvkTreeValueCheck.h"
#include "nvkTubeplanLimits.h"
#include "nvkTubeplanModule.h"
#include "nvkVerteilerAufbau.h"
#include "nvkVerteilerBalken.h"
#include "nvkVerteilerTempCopy.h"
#include "nvkVerteilerTree.h"
#include "sformat.h"

namespace {

constexpr wchar_t kRootName[] = L"Verteiler";
constexpr wchar_t kVariable[] = L"MANIFOLD_DATA";
// The order must match the index of m_head: toNode and fromNode both pair name i with head nozzle
// i, so swapping the names would exchange the two head nozzles of every stored set-up.
const wchar_t* const kHeadNames[2] = {L"KopfStutzenL", L"KopfStutzenR"};

// Positions count from 1, as the leaf's values do. With whole set, the text of the value must also
// pass as an integer, which the flags and counts below ask for.
nvkTreeValueRule rule(int position, manifoldLimits::Range range, bool whole = false)
{
    return {position, range.lowest, range.highest, whole};
}

// A value written as a number must read as one: "nan" or "12a" would read as 0 or 12 and pass
// the range (an axis distance of 0 stands for one not given yet). An empty value reads as 0, as
// it always has.
bool valueWithin(const CLeaf& leaf, const std::wstring& where, const nvkTreeValueRule& rule, std::wstring* refusal)
{
    // A position past the end of the leaf has no text to look at, so a shorter leaf skips the
    // number test and goes straight to the range check.
    if (rule.position >= 1 && rule.position <= leaf.NrOfValues(L':')) {
        const std::wstring text = leaf.GetStrLeafValue(rule.position, L':');
        const bool blank = text.find_first_not_of(L" \t") == std::wstring::npos;
        if (!blank && !(rule.whole ? basekit::isIntegerText(text) : basekit::isNumberText(text))) {
            if (refusal)
                *refusal = sformat(nvkTubeplanText(L"\"%s\", Wert %d: \"%s\" ist keine Zahl.").c_str(), where.c_str(),
                                   rule.position, text.c_str());
            return false;
        }
    }
    return nvkTreeValueWithin(leaf, where, rule, refusal);
}

// A missing leaf passes, so a tree without it can still be read. The first value that fails ends
// the loop, so *refusal speaks of that one and is not overwritten by a later one.
bool valuesWithin(const CLeaf* leaf, const std::wstring& where, std::initializer_list<nvkTreeValueRule> rules,
                  std::wstring* refusal)
{
    if (!leaf) return true;
    for (const nvkTreeValueRule& r : rules)
        if (!valueWithin(*leaf, where, r, refusal)) return false;
    return true;
}

// Every value of the leaf from first on, each step-th one.
bool everyValueWithin(const CLeaf* leaf, const std::wstring& where, int first, int step, manifoldLimits::Range range,
                      std::wstring* refusal)
{
    if (!leaf) return true;
    // A step of 2 picks the distances out of distance and flag pairs: with first 1 and six values,
    // positions 1, 3 and 5 are checked.
    for (int n = first; n <= leaf->NrOfValues(L':'); n += step)
        if (!valueWithin(*leaf, where, rule(n, range), refusal)) return false;
    return true;
}

// A nozzle's sizes, of its lower nozzle and of its installed parts.
bool nozzleWithinLimits(const CNode& nozzle, const std::wstring& where, std::wstring* refusal)
{
    // A DN of -1 stands for none chosen yet.
    const manifoldLimits::Range dn{-1.0, nvkTubeplanLimit(nvkLimit::kDn).highest};
    // One set of positions serves both leaves, so the two must keep the same value order. The path
    // handed on tells them apart in the message, for example "Stutzen/DATA_UNTEN".
    for (const wchar_t* key : {L"DATA", L"DATA_UNTEN"})
        if (!valuesWithin(nozzle.FindLeaf(key), where + L"/" + key,
                                 {rule(6, dn), rule(7, manifoldLimits::kMinHeight), rule(9, manifoldLimits::kSpread),
                                  rule(10, manifoldLimits::kPower), rule(11, manifoldLimits::kVelocity),
                                  rule(12, manifoldLimits::kFlag, true), rule(13, manifoldLimits::kFlag, true),
                                  rule(14, manifoldLimits::kPn)},
                                 refusal))
            return false;
    // Each child of a nozzle node is looked at as an installed part; one without a "DATA" leaf
    // passes.
    for (int i = 0; i < nozzle.NrOfChildren(); ++i) {
        const CNode* part = nozzle.GetChildAt(i);
        if (!valuesWithin(part->FindLeaf(L"DATA"), where + L"/" + part->GetName() + L"/DATA",
                                 {rule(1, manifoldLimits::kRotation), rule(3, manifoldLimits::kExtraSpace)}, refusal))
            return false;
    }
    return true;
}

// Counts and sizes no planner could type refuse the whole tree before the set-up changes.
bool withinLimits(const CNode& tree, std::wstring* refusal)
{
    using namespace manifoldLimits;
    // The positions follow the order toNode writes: "StAbstLR" is left distance, flag, right
    // distance, flag, so the lengths stand at 1 and 3. "StAbst" repeats distance and flag, hence
    // the step of 2, while "SpHoehen" holds nothing but heights.
    if (!valuesWithin(tree.FindLeaf(L"StAbstLR"), L"StAbstLR",
                             {rule(1, kStoredHeightOrDistance), rule(3, kStoredHeightOrDistance)}, refusal) ||
        !everyValueWithin(tree.FindLeaf(L"StAbst"), L"StAbst", 1, 2, kStoredHeightOrDistance, refusal) ||
        !everyValueWithin(tree.FindLeaf(L"SpHoehen"), L"SpHoehen", 1, 1, kStoredHeightOrDistance, refusal))
        return false;
    // These positions mirror the order in which nvkVerteilerBalken::toNode fills "DATA": 3 is
    // nozzlePn, 5 axisDistance, 8 consoleCount, 13 operatingPressure. A value inserted there
    // shifts the ones behind it, and the rules here must move along.
    if (const CNode* beam = tree.FindChild(L"Balken")) {
        // An axis distance of 0 stands for one not given yet.
        if (!valuesWithin(beam->FindLeaf(L"DATA"), L"Balken/DATA",
                                 {rule(3, kPn), rule(4, kFlag, true), rule(5, {0.0, kAxisDistance.highest}),
                                  rule(6, kClearDistance), rule(7, kConsoleHeight), rule(8, kConsoleCount, true),
                                  rule(11, kTemperature), rule(12, kTemperature), rule(13, kOperatingPressure)},
                                 refusal) ||
            !valuesWithin(beam->FindLeaf(L"ISOLIERUNG"), L"Balken/ISOLIERUNG",
                                 {rule(2, kInsulationThickness, true)}, refusal))
            return false;
    }
    int nozzles = 0;
    for (int i = 0; i < tree.NrOfChildren(); ++i) {
        const CNode* child = tree.GetChildAt(i);
        const std::wstring& name = child->GetName();
        const bool nozzle = name == L"Stutzen" || name == kHeadNames[0] || name == kHeadNames[1];
        if (!nozzle) continue;
        // The name test comes first so that only "Stutzen" nodes raise the count; head nozzles do
        // not use up the limit, but their levels and sizes are still checked. The count also
        // serves as the nozzle's number, from 1, in the level message below.
        if (name == L"Stutzen" && ++nozzles > kMostNozzles) {
            if (refusal)
                *refusal = sformat(nvkTubeplanText(L"Der Aufbau hat mehr als %d Stutzen.").c_str(), kMostNozzles);
            return false;
        }
        // Every nozzle gets as many parts as the first has levels: 10,000 levels on 10,000
        // nozzles asked for 10^8 parts.
        if (child->NrOfChildren() > kMostLevels) {
            if (refusal)
                *refusal = sformat(nvkTubeplanText(L"\"%s\" %d: %d Ebenen; erlaubt sind höchstens %d.").c_str(),
                                   name.c_str(), name == L"Stutzen" ? nozzles : 1, child->NrOfChildren(), kMostLevels);
            return false;
        }
        if (!nozzleWithinLimits(*child, name, refusal)) return false;
    }
    return true;
}

}  // namespace

// The leaves and child nodes made here are handed to the root and not freed in this method. Value
// order and node names are the stored format, which fromNode and withinLimits rely on, so a change
// here needs the same change in both.
CNode* nvkVerteilerAufbau::toNode()
{
    CNode* root = verteilerTree::newNode(kRootName);
    auto* ends = new CLeaf(L"StAbstLR");
    ends->SetFirstValue(m_left, L"%f");
    ends->SetNextValue(m_leftFixed, L"%i");
    ends->SetNextValue(m_right, L"%f");
    ends->SetNextValue(m_rightFixed, L"%i");
    ends->ExitSetValues();
    root->AddLeaf(ends);

    auto* distances = new CLeaf(L"StAbst");
    // Distance and flag alternate in one leaf: distances 150 and 200 with flags 0 and 1 give the
    // values 150, 0, 200, 1. m_fixed must therefore be at least as long as m_distances. With no
    // distances the leaf is written without values, and fromNode skips it.
    for (std::size_t i = 0; i < m_distances.size(); ++i) {
        if (i == 0) distances->SetFirstValue(m_distances[i], L"%f");
        else distances->SetNextValue(m_distances[i], L"%f");
        distances->SetNextValue(m_fixed[i], L"%i");
    }
    distances->ExitSetValues();
    root->AddLeaf(distances);

    auto* heights = new CLeaf(L"SpHoehen");
    for (std::size_t i = 0; i < m_heights.size(); ++i) {
        if (i == 0) heights->SetFirstValue(m_heights[i], L"%f");
        else heights->SetNextValue(m_heights[i], L"%f");
    }
    heights->ExitSetValues();
    root->AddLeaf(heights);

    root->AddChild(m_config.toNode());
    root->AddChild(getBalken()->toNode());
    // No index is stored with a nozzle. Its place among the "Stutzen" children is its index, and
    // fromNode rebuilds the row in that order.
    for (const auto& nozzle : m_nozzles) root->AddChild(nozzle->toNode());
    for (int i = 0; i < 2; ++i)
        if (m_head[i]) root->AddChild(m_head[i]->toNode(kHeadNames[i]));
    return root;
}

int nvkVerteilerAufbau::fromNode(CNode* tree, std::wstring* refusal)
{
    // Checked before anything changes: a refused tree leaves the set-up the planner has, so a
    // later save or redraw cannot write an emptied set-up over the file or the manifold.
    if (!tree || tree->GetName() != kRootName) return 0;
    // Equal and older versions go on; a newer one is turned away without a text in *refusal, as is
    // a wrong root name.
    if (verteilerTree::versionOf(tree) > verteilerTree::kVersion) return 0;
    if (!withinLimits(*tree, refusal)) return 0;
    // The lists below are filled with push_back, so without this a second read would append to the
    // nozzles, distances and heights already there. It also frees the head nozzles, so a tree
    // without them leaves none behind.
    reset();

    if (CLeaf* ends = tree->FindLeaf(L"StAbstLR"); !verteilerTree::isEmpty(ends)) {
        ends->GetFirstValue(m_left, L':');
        ends->GetNextValue(m_leftFixed);
        ends->GetNextValue(m_right);
        ends->GetNextValue(m_rightFixed);
    }
    if (CLeaf* distances = tree->FindLeaf(L"StAbst"); !verteilerTree::isEmpty(distances)) {
        double distance = 0.0;
        int fixed = 0;
        // The loop steps from distance to distance while the body takes the flag in between, so
        // the values 150, 0, 200, 1 give distances 150 and 200 with flags 0 and 1. Clearing fixed
        // first keeps a distance without a flag from inheriting the previous one, and pushing both
        // keeps the two lists equally long.
        for (bool more = distances->GetFirstValue(distance, L':'); more; more = distances->GetNextValue(distance)) {
            fixed = 0;
            distances->GetNextValue(fixed);
            m_distances.push_back(distance);
            m_fixed.push_back(fixed);
        }
    }
    if (CLeaf* heights = tree->FindLeaf(L"SpHoehen"); !verteilerTree::isEmpty(heights)) {
        double height = 0.0;
        for (bool more = heights->GetFirstValue(height, L':'); more; more = heights->GetNextValue(height))
            m_heights.push_back(height);
    }
    if (CNode* config = tree->FindChild(L"Config")) m_config.fromNode(config);
    if (CNode* beam = tree->FindChild(L"Balken")) getBalken()->fromNode(beam);
    for (int i = 0; i < tree->NrOfChildren(); ++i) {
        CNode* child = tree->GetChildAt(i);
        if (child->GetName() != L"Stutzen") continue;
        auto nozzle = std::make_unique<nvkVerteilerStutzen>();
        if (nozzle->fromNode(child)) m_nozzles.push_back(std::move(nozzle));
    }
    for (int i = 0; i < 2; ++i)
        if (CNode* head = tree->FindChild(kHeadNames[i])) getKopfStutzen(i, true)->fromNode(head);

    // The nozzles went straight into m_nozzles, so the set-up is sized only now, from what was
    // read. The first nozzle decides the levels: four nozzles, the first with three parts, lead to
    // ensureSize(4, 3). Without nozzles there is no m_nozzles[0] to ask, and the levels are 0.
    const int nozzles = static_cast<int>(m_nozzles.size());
    const int levels = nozzles > 0 ? static_cast<int>(m_nozzles[0]->parts.size()) : 0;
    ensureSize(nozzles, levels);
    return 1;
}

int nvkVerteilerAufbau::saveToFile(const std::wstring& path)
{
    std::unique_ptr<CNode> tree(toNode());
    // The separator must be the one readFromFile passes and the leaf readers here use. A failed
    // write returns before the temporary copy is touched; a failed copy does not change the
    // answer.
    if (!tree->WriteToFile(path, false, false, true, 0, L':')) return 0;
    copyToPrivateTemp(path, kVerteilerTempCopyName);
    return 1;
}

int nvkVerteilerAufbau::readFromFile(const std::wstring& path, std::wstring* refusal)
{
    CNode tree;
    std::wstring error;
    // A file that cannot be read ends here, before fromNode, so the set-up stays as it was. The
    // reader's error text stays local and *refusal is not filled.
    if (!tree.ReadFromFile(path, false, L':', &error, 0)) return 0;
    return fromNode(&tree, refusal);
}

int nvkVerteilerAufbau::readFromObject(AcDbObjectId componentId, std::wstring* refusal)
{
    CNode tree;
    if (!nvkReadObjectVariableTree(kVariable, componentId, tree)) return 0;
    return fromNode(&tree, refusal);
}
