/*
 * Computes the distance of a pipe to a wall or to a second pipe from 22 stored values, and moves
 * these values to and from file nodes. Both calculations choose the uninsulated or insulated
 * group, add percentage shares of the diameters to a base, clamp, optionally extend the result to
 * the axes and round last. The group accessors and the node methods reach m_values through the
 * same two index tables, so a change of the stored order must be made in the index tables and the
 * defaults together. The setters store what they are given; limits are applied in readFromNode.
 */
#include "nvkAbstandsTabelle.h"

#include <algorithm>
#include <cmath>

#include "CNode.h"
#include "CTranslationManager.h"
#include "nvkTreeValueCheck.h"
#include "nvkTubeplanLimits.h"
#include "nvkTubeplanModule.h"

namespace {

// At or below this size a maximum or step counts as not set, and an insulation thickness as no
// insulation.
constexpr double kTolerance = 1e-10;
constexpr wchar_t kSeparator = L':';

// Each pair is uninsulated, then insulated: the wall minimum in slots 4 and 5 is 120 and 80. A new
// table starts with these values, and readFromNode returns to them for a refused group.
const double kDefaults[nvkAbstandsTabelle::kValueCount] = {
    100, 8, 10, 10, 120, 80, 200, 200, 10, 10,            // pipe to wall
    100, 8, 7, 7, 10, 10, 120, 80, 200, 200, 10, 10,      // pipe to pipe
};

// First index of each parameter of a group; the insulated value is the next index.
constexpr int kWall[5] = {0, 2, 4, 6, 8};
// Example: the insulated share of the smaller diameter is kPipe[1] + 1 = 13.
constexpr int kPipe[6] = {10, 12, 14, 16, 18, 20};

// The order carries meaning: the node methods treat the first two as wall groups and the rest as
// pipe groups, with the odd positions insulated.
const wchar_t* const kDataLeaves[4] = {L"DATA_P2W", L"DATA_P2W_ISO", L"DATA_P2P", L"DATA_P2P_ISO"};

// The values of one group as a planner may type them in the editor: distances and steps in
// millimetres, shares in percent.
bool groupWithinLimits(const CLeaf& leaf, const wchar_t* name, bool wall, std::wstring* refusal)
{
    const nvkLimitRange& distance = nvkTubeplanLimit(nvkLimit::kDistance);
    const nvkLimitRange& share = nvkTubeplanLimit(nvkLimit::kShare);
    // Positions count from 1 in the order the values stand in the leaf. A wall leaf has one share,
    // at 2; a pipe leaf has two, at 2 and 3, which moves its minimum, maximum and step one place
    // back.
    const auto rule = [](int position, const nvkLimitRange& range) {
        return nvkTreeValueRule{position, range.lowest, range.highest};
    };
    std::wstring why;
    const bool within =
        wall ? nvkTreeValuesWithin(&leaf, name,
                                   {rule(1, distance), rule(2, share), rule(3, distance), rule(4, distance),
                                    rule(5, distance)},
                                   &why)
             : nvkTreeValuesWithin(&leaf, name,
                                   {rule(1, distance), rule(2, share), rule(3, share), rule(4, distance),
                                    rule(5, distance), rule(6, distance)},
                                   &why);
    // Appends instead of assigning, because one table can have several refused groups and they
    // share one text.
    if (!within && refusal) *refusal += (refusal->empty() ? L"" : L" ") + why;
    return within;
}

}  // namespace

// The maximum is applied after the minimum, so it wins if the two contradict each other. With 120
// and 200, a distance of 111 becomes 120 and 230 becomes 200; with a maximum of 0, 230 stays.
double nvkClampDistance(double distance, double minimum, double maximum)
{
    if (minimum > distance) distance = minimum;
    if (std::fabs(maximum) > kTolerance && maximum < distance) distance = maximum;
    return distance;
}

// With a step of 10, 124 gives 120 and 125 gives 130. A zero or negative step leaves the distance
// unchanged, which also avoids a division by zero.
double nvkRoundDistance(double distance, double step)
{
    if (step > 0 && std::fabs(step) > kTolerance) distance = std::floor(distance / step + 0.5) * step;
    return distance;
}

nvkAbstandsTabelle::nvkAbstandsTabelle() : m_name(nvkTubeplanText(L"neue Abstandstabelle"))
{
    std::copy(std::begin(kDefaults), std::end(kDefaults), m_values);
}

std::wstring nvkAbstandsTabelle::getDisplayName() const
{
    // Only the returned text is translated. m_name stays as stored, and it is what writeToNode
    // saves.
    return CTranslationManager::GetInstance()->GetDataText(m_name, nvkTubeplanTranslation());
}

// Example with the uninsulated defaults and a diameter of 114.3: 11.43 + 100 = 111.43 is raised to
// 120. The axis distance is 57.15 + 120 = 177.15, rounded to 180; the clear distance stays 120.
double nvkAbstandsTabelle::getRohrWandAbstand(double diameter, double insulation, int clearOnly) const
{
    double base, share, minimum, maximum, step;
    getWall(std::fabs(insulation) > kTolerance ? 1 : 0, base, share, minimum, maximum, step);
    double distance = share / 100.0 * diameter + base;
    distance = nvkClampDistance(distance, minimum, maximum);
    // The limits apply to the clear gap alone, so radius and insulation are added after the clamp.
    // Rounding follows, so that the axis distance itself lands on the step.
    if (clearOnly == 0) distance = diameter * 0.5 + distance + insulation;
    return nvkRoundDistance(distance, step);
}

double nvkAbstandsTabelle::getRohrRohrAbstand(double diameter1, double insulation1, double diameter2,
                                              double insulation2, int clearOnly) const
{
    // One bare pipe is enough to select the uninsulated values; the insulation of the other one is
    // still added to the axis distance below.
    const int insulated = std::fabs(insulation1) > kTolerance && std::fabs(insulation2) > kTolerance ? 1 : 0;
    double base, shareSmaller, shareLarger, minimum, maximum, step;
    getPipe(insulated, base, shareSmaller, shareLarger, minimum, maximum, step);
    // Smaller and larger are sorted out here, so the order of the two pipes does not matter.
    // Uninsulated defaults with 100 and 200: 7 + 100 + 20 = 127, which gives 130 clear, or 150 +
    // 127 = 277 and so 280 between the axes.
    double distance = shareSmaller / 100.0 * std::min(diameter1, diameter2) + base +
                      shareLarger / 100.0 * std::max(diameter1, diameter2);
    distance = nvkClampDistance(distance, minimum, maximum);
    if (clearOnly == 0) distance = (diameter1 + diameter2) * 0.5 + distance + insulation1 + insulation2;
    return nvkRoundDistance(distance, step);
}

void nvkAbstandsTabelle::getWall(int insulated, double& base, double& share, double& minimum, double& maximum,
                                 double& step) const
{
    // The order of this list must match kWall, as must the list in setWall. The parameter
    // insulated is added to the index, so it may only be 0 or 1.
    double* out[5] = {&base, &share, &minimum, &maximum, &step};
    for (int i = 0; i < 5; ++i) *out[i] = m_values[kWall[i] + insulated];
}

void nvkAbstandsTabelle::setWall(int insulated, double base, double share, double minimum, double maximum,
                                 double step)
{
    const double in[5] = {base, share, minimum, maximum, step};
    for (int i = 0; i < 5; ++i) m_values[kWall[i] + insulated] = in[i];
}

void nvkAbstandsTabelle::getPipe(int insulated, double& base, double& shareSmaller, double& shareLarger,
                                 double& minimum, double& maximum, double& step) const
{
    // Same pairing as in getWall, with kPipe: the share of the smaller diameter comes before that
    // of the larger one, here and in setPipe.
    double* out[6] = {&base, &shareSmaller, &shareLarger, &minimum, &maximum, &step};
    for (int i = 0; i < 6; ++i) *out[i] = m_values[kPipe[i] + insulated];
}

void nvkAbstandsTabelle::setPipe(int insulated, double base, double shareSmaller, double shareLarger,
                                 double minimum, double maximum, double step)
{
    const double in[6] = {base, shareSmaller, shareLarger, minimum, maximum, step};
    for (int i = 0; i < 6; ++i) m_values[kPipe[i] + insulated] = in[i];
}

void nvkAbstandsTabelle::getRohrWandUnisoliert(double& base, double& share, double& minimum, double& maximum,
                                               double& step) const
{
    getWall(0, base, share, minimum, maximum, step);
}

void nvkAbstandsTabelle::getRohrWandIsoliert(double& base, double& share, double& minimum, double& maximum,
                                             double& step) const
{
    getWall(1, base, share, minimum, maximum, step);
}

void nvkAbstandsTabelle::getRohrRohrUnisoliert(double& base, double& shareSmaller, double& shareLarger,
                                               double& minimum, double& maximum, double& step) const
{
    getPipe(0, base, shareSmaller, shareLarger, minimum, maximum, step);
}

void nvkAbstandsTabelle::getRohrRohrIsoliert(double& base, double& shareSmaller, double& shareLarger,
                                             double& minimum, double& maximum, double& step) const
{
    getPipe(1, base, shareSmaller, shareLarger, minimum, maximum, step);
}

void nvkAbstandsTabelle::setRohrWandUnisoliert(double base, double share, double minimum, double maximum,
                                               double step)
{
    setWall(0, base, share, minimum, maximum, step);
}

void nvkAbstandsTabelle::setRohrWandIsoliert(double base, double share, double minimum, double maximum, double step)
{
    setWall(1, base, share, minimum, maximum, step);
}

void nvkAbstandsTabelle::setRohrRohrUnisoliert(double base, double shareSmaller, double shareLarger, double minimum,
                                               double maximum, double step)
{
    setPipe(0, base, shareSmaller, shareLarger, minimum, maximum, step);
}

void nvkAbstandsTabelle::setRohrRohrIsoliert(double base, double shareSmaller, double shareLarger, double minimum,
                                             double maximum, double step)
{
    setPipe(1, base, shareSmaller, shareLarger, minimum, maximum, step);
}

int nvkAbstandsTabelle::readFromNode(CNode* node, std::wstring* missingLeaf, std::wstring* refusal)
{
    if (!node) return 0;
    // Both leaves are optional: without them the table keeps the id and name it had before the
    // call.
    if (CLeaf* leaf = node->FindLeaf(L"ID")) leaf->GetOnlyValue(m_id);
    if (CLeaf* leaf = node->FindLeaf(L"DESCR")) leaf->GetOnlyValue(m_name);
    for (int group = 0; group < 4; ++group) {
        CLeaf* leaf = node->FindLeaf(kDataLeaves[group]);
        if (!leaf) {
            if (missingLeaf) *missingLeaf = kDataLeaves[group];
            return 0;
        }
        const int insulated = group % 2;
        const int* indices = group < 2 ? kWall : kPipe;
        const int count = group < 2 ? 5 : 6;
        // A damaged number would reach the jigs as the distance of a pipe from a wall: the group
        // keeps its defaults and the refusal names the value.
        if (!groupWithinLimits(*leaf, kDataLeaves[group], group < 2, refusal)) {
            for (int i = 0; i < count; ++i) m_values[indices[i] + insulated] = kDefaults[indices[i] + insulated];
            continue;
        }
        // A number that is not there leaves the value as it was.
        leaf->GetFirstValue(m_values[indices[0] + insulated], kSeparator);
        // Reads on in the order writeToNode uses: base, share or shares, minimum, maximum, step.
        // For DATA_P2W_ISO these go to slots 1, 3, 5, 7 and 9.
        for (int i = 1; i < count; ++i) leaf->GetNextValue(m_values[indices[i] + insulated]);
    }
    return 1;
}

int nvkAbstandsTabelle::writeToNode(CNode* node) const
{
    // Tested before the first leaf is added, so a refused table leaves the node untouched.
    if (!node || m_id.empty()) return 0;
    node->AddLeaf(new CLeaf(L"ID"))->SetFirstValue(m_id, kSeparator);
    node->AddLeaf(new CLeaf(L"DESCR"))->SetFirstValue(m_name, kSeparator);
    for (int group = 0; group < 4; ++group) {
        const int insulated = group % 2;
        const int* indices = group < 2 ? kWall : kPipe;
        const int count = group < 2 ? 5 : 6;
        CLeaf* leaf = node->AddLeaf(new CLeaf(kDataLeaves[group]));
        // The format keeps six decimals; finer digits are lost when the table is saved and read
        // again.
        leaf->SetFirstValue(m_values[indices[0] + insulated], L"%f", kSeparator);
        for (int i = 1; i < count; ++i) leaf->SetNextValue(m_values[indices[i] + insulated], L"%f");
        leaf->ExitSetValues();
    }
    return 1;
}
