// The node-tree form of a vessel configuration: the ".beh2" file and the drawing variable
// "BEHAELTER_DATEN" hold the same tree. Catalogues are stored by their string id, rows are
// looked up again from the DN when read.
#include "CNorvakBehaelter.h"

#include <cwchar>
#include <initializer_list>
#include <memory>

#include "CLeaf.h"
#include "CNode.h"
#include "CNorvakBehaelterStutzen.h"
#include "nvkBehaelterKataloge.h"
#include "nvkObjectVariableTree.h"
#include "nvkTreeValueCheck.h"
#include "nvkTubeplanModule.h"
#include "nvkTubeplanLimits.h"
#include "nvkVesselLimits.h"
#include "sformat.h"

namespace {

constexpr int kVersion = 1;
constexpr wchar_t kRootName[] = L"Behaelter";
constexpr wchar_t kNozzleName[] = L"Stutzen";
constexpr wchar_t kVariable[] = L"BEHAELTER_DATEN";

// "VER" as an integer; a missing or non-numeric value counts as 0.
int versionOf(const CNode* node)
{
    CLeaf* leaf = node->FindLeaf(L"VER");
    int version = 0;
    if (leaf) leaf->GetOnlyValue(version);
    return version;
}

// Whether a stored value is a number as a whole (spaces around it allowed), and for a count or
// flag a whole number; an empty value is a missing one. The range check reads only the leading
// digits, so "1000x" would pass as 1000.
bool wellFormed(const std::wstring& text, bool whole)
{
    if (text.find_first_not_of(L" \t") == std::wstring::npos) return true;
    wchar_t* end = nullptr;
    if (whole)
        std::wcstoll(text.c_str(), &end, 10);
    else
        std::wcstod(text.c_str(), &end);
    return end != text.c_str() && std::wstring(end).find_first_not_of(L" \t") == std::wstring::npos;
}

// The values of a leaf: each a well-formed number, then within its range; a missing leaf passes.
bool valuesWithin(const CLeaf* leaf, const std::wstring& where, std::initializer_list<nvkTreeValueRule> rules,
                  std::wstring* refusal)
{
    if (!leaf) return true;
    for (const nvkTreeValueRule& rule : rules) {
        if (rule.position < 1 || rule.position > leaf->NrOfValues(L':')) continue;
        const std::wstring text = leaf->GetStrLeafValue(rule.position, L':');
        if (wellFormed(text, rule.whole)) continue;
        if (refusal)
            *refusal = sformat(nvkTubeplanText(L"\"%s\", Wert %d: \"%s\" ist keine gültige Zahl.").c_str(), where.c_str(),
                               rule.position, text.c_str());
        return false;
    }
    return nvkTreeValuesWithin(leaf, where, rules, refusal);
}

// The counts of the "Allgemein" leaf, values 12 to 18, in the order of CNorvakBehaelter::listAt.
constexpr int kFirstCount = 12;

// Counts above the limits, negative counts and sizes no planner could type refuse the whole
// tree before the record changes. Only what the reader takes is checked: the nozzle nodes the
// counts ask for, not surplus ones.
bool withinLimits(const CNode& tree, std::wstring* refusal)
{
    using namespace vesselLimits;
    const double maxDn = nvkTubeplanLimit(nvkLimit::kDn).highest;
    const auto length = [](int position) { return nvkTreeValueRule{position, 0.0, kMaxLength}; };
    const auto feet = [](int position) { return nvkTreeValueRule{position, 0.0, kMaxFeet, true}; };
    const auto nozzles = [](int position) { return nvkTreeValueRule{position, 0.0, kMaxNozzles, true}; };

    // A kind or a flag the record does not know: another value would be drawn as one kind and
    // saved as none (a form of 5 draws a round vessel but writes no shape leaf).
    const auto choice = [](int position, int lowest, int highest) {
        return nvkTreeValueRule{position, static_cast<double>(lowest), static_cast<double>(highest), true};
    };

    const CLeaf* general = tree.FindLeaf(L"Allgemein");
    if (!valuesWithin(general, L"Allgemein",
                             {choice(2, 0, 1), choice(3, 1, 2), {4, 0.0, kMaxPressure}, length(5), length(6),
                              {7, 0.0, kMaxFootSize}, {8, 0.0, kMaxFootSize}, length(9), length(10), choice(11, 0, 1),
                              nozzles(12), nozzles(13), nozzles(14), nozzles(15), nozzles(16), nozzles(17), nozzles(18)},
                             refusal) ||
        !valuesWithin(tree.FindLeaf(L"RechteckDaten"), L"RechteckDaten",
                             {length(1), length(2), feet(3), feet(4), choice(5, 0, 1)}, refusal) ||
        !valuesWithin(tree.FindLeaf(L"RundDaten"), L"RundDaten", {{4, 0.0, maxDn}, feet(5)}, refusal))
        return false;

    int wanted = 0;
    for (int i = 0; general && i < CNorvakBehaelter::kListCount; ++i)
        wanted += basekit::parseInt(general->GetStrLeafValue(kFirstCount + i, L':'));
    int read = 0;
    for (int i = 0; i < tree.NrOfChildren() && read < wanted; ++i) {
        const CNode* child = tree.GetChildAt(i);
        if (child->GetName() != kNozzleName) continue;
        ++read;
        if (!valuesWithin(child->FindLeaf(L"Allgemein"), sformat(L"Stutzen %d/Allgemein", read),
                                 {{2, 0.0, maxDn}, {3, 0.0, kMaxPressure}, {4, -kMaxLength, kMaxLength},
                                  {5, -kMaxLength, kMaxLength}, length(6), {7, -kMaxLength, kMaxLength},
                                  {8, -kMaxTilt, kMaxTilt}, choice(9, 0, 1)},
                                 refusal))
            return false;
    }
    return true;
}

void addVersion(CNode* node)
{
    auto* leaf = new CLeaf(L"VER");
    leaf->SetFirstValue(kVersion, L"%i");
    leaf->ExitSetValues();
    node->AddLeaf(leaf);
}

}  // namespace

CNode* CNorvakBehaelterStutzen::toNode() const
{
    auto* node = new CNode(kNozzleName);
    addVersion(node);
    auto* leaf = new CLeaf(L"Allgemein");
    leaf->SetFirstValue(name, L':');
    leaf->SetNextValue(nennweite, L"%f");
    leaf->SetNextValue(druck, L"%f");
    leaf->SetNextValue(winkel, L"%.10f");
    leaf->SetNextValue(abstand, L"%.10f");
    leaf->SetNextValue(auskragung, L"%f");
    leaf->SetNextValue(ausrichtung, L"%.10f");
    leaf->SetNextValue(axialeAbweichung, L"%.10f");
    leaf->SetNextValue(radial, L"%i");
    leaf->SetNextValue(getDataDictStrId(rohrKatalog));
    leaf->SetNextValue(getDataDictStrId(flanschKatalog));
    leaf->SetNextValue(beschreibung);
    leaf->ExitSetValues();
    node->AddLeaf(leaf);
    return node;
}

int CNorvakBehaelterStutzen::fromNode(CNode* node)
{
    if (!node) return 0;
    if (versionOf(node) > kVersion) return 0;
    CLeaf* leaf = node->FindLeaf(L"Allgemein");
    if (!leaf) return 1;
    std::wstring pipeId, flangeId;
    double dn = nennweite;
    leaf->GetFirstValue(name, L':');
    leaf->GetNextValue(dn);
    leaf->GetNextValue(druck);
    leaf->GetNextValue(winkel);
    leaf->GetNextValue(abstand);
    leaf->GetNextValue(auskragung);
    leaf->GetNextValue(ausrichtung);
    leaf->GetNextValue(axialeAbweichung);
    leaf->GetNextValue(radial);
    leaf->GetNextValue(pipeId);
    leaf->GetNextValue(flangeId);
    leaf->GetNextValue(beschreibung);
    rohrKatalog = findDataDictByStrId(teileSatz, pipeId);
    flanschKatalog = findDataDictByStrId(teileSatz, flangeId);
    setNennweite(dn);
    return 1;
}

CNode* CNorvakBehaelter::toNode() const
{
    auto* root = new CNode(kRootName);
    addVersion(root);
    auto* general = new CLeaf(L"Allgemein");
    general->SetFirstValue(beschreibung, L':');
    general->SetNextValue(form, L"%i");
    general->SetNextValue(lage, L"%i");
    for (double value : {druck, hoehe, hoeheUeberBoden, fussBreite, fussTiefe, fussAbstandX, fussAbstandY})
        general->SetNextValue(value, L"%f");
    general->SetNextValue(fussForm, L"%i");
    for (int i = 0; i < kListCount; ++i) general->SetNextValue(static_cast<int>(listAt(i)->GetSize()), L"%i");
    general->ExitSetValues();
    root->AddLeaf(general);
    if (form == 1) {
        auto* leaf = new CLeaf(L"RechteckDaten");
        leaf->SetFirstValue(breite, L"%f");
        leaf->SetNextValue(tiefe, L"%f");
        leaf->SetNextValue(fussAnzahlX, L"%i");
        leaf->SetNextValue(fussAnzahlY, L"%i");
        leaf->SetNextValue(fussRaster, L"%i");
        leaf->ExitSetValues();
        root->AddLeaf(leaf);
    } else if (form == 0) {
        auto* leaf = new CLeaf(L"RundDaten");
        leaf->SetFirstValue(getDataDictStrId(rohrKatalog), L':');
        leaf->SetNextValue(getDataDictStrId(bodenKatalog));
        leaf->SetNextValue(getDataDictStrId(deckelKatalog));
        leaf->SetNextValue(nennweite, L"%f");
        leaf->SetNextValue(fussAnzahl, L"%i");
        leaf->ExitSetValues();
        root->AddLeaf(leaf);
    }
    for (int i = 0; i < kListCount; ++i) {
        const CNorvakStutzenListe& list = *listAt(i);
        for (std::intptr_t n = 0; n < list.GetSize(); ++n) root->AddChild(list[n]->toNode());
    }
    return root;
}

// Name, version and limits are checked before anything changes: a tree of another kind, a
// newer version or values out of range leave the record, nozzles included, as it was.
int CNorvakBehaelter::fromNode(CNode* tree, std::wstring* refusal)
{
    if (!tree) return 0;
    if (tree->GetName() != kRootName) return 0;
    if (versionOf(tree) > kVersion) return 0;
    if (!withinLimits(*tree, refusal)) return 0;
    clearStutzen();

    int counts[kListCount] = {};
    if (CLeaf* general = tree->FindLeaf(L"Allgemein")) {
        general->GetFirstValue(beschreibung, L':');
        general->GetNextValue(form);
        general->GetNextValue(lage);
        for (double* value : {&druck, &hoehe, &hoeheUeberBoden, &fussBreite, &fussTiefe, &fussAbstandX, &fussAbstandY})
            general->GetNextValue(*value);
        general->GetNextValue(fussForm);
        for (int& count : counts) general->GetNextValue(count);
    }
    if (form == 1) {
        if (CLeaf* leaf = tree->FindLeaf(L"RechteckDaten")) {
            leaf->GetFirstValue(breite, L':');
            leaf->GetNextValue(tiefe);
            leaf->GetNextValue(fussAnzahlX);
            leaf->GetNextValue(fussAnzahlY);
            leaf->GetNextValue(fussRaster);
        }
    } else if (form == 0) {
        std::wstring pipeId, bottomId, topId;
        double dn = nennweite;
        if (CLeaf* leaf = tree->FindLeaf(L"RundDaten")) {
            leaf->GetFirstValue(pipeId, L':');
            leaf->GetNextValue(bottomId);
            leaf->GetNextValue(topId);
            leaf->GetNextValue(dn);
            leaf->GetNextValue(fussAnzahl);
        }
        rohrKatalog = findDataDictByStrId(teileSatz, pipeId);
        bodenKatalog = findDataDictByStrId(teileSatz, bottomId);
        deckelKatalog = findDataDictByStrId(teileSatz, topId);
        setNennweite(dn);
    }

    // The children are walked once, in order: each nozzle takes the next "Stutzen" after the
    // previous one.
    int next = 0;
    const int children = tree->NrOfChildren();
    for (int i = 0; i < kListCount; ++i) {
        CNorvakStutzenListe& list = *listAt(i);
        for (int n = 0; n < counts[i]; ++n) {
            auto* nozzle = new CNorvakBehaelterStutzen(this);
            list.Add(nozzle);
            while (next < children && tree->GetChildAt(next)->GetName() != kNozzleName) ++next;
            if (next < children) nozzle->fromNode(tree->GetChildAt(next++));
        }
    }
    return 1;
}

bool CNorvakBehaelter::saveFile(const std::wstring& path) const
{
    std::unique_ptr<CNode> tree(toNode());
    return tree->WriteToFile(path, false, false, true, 0, L':');
}

int CNorvakBehaelter::loadFile(const std::wstring& path, std::wstring* refusal)
{
    CNode tree;
    std::wstring error;
    if (!tree.ReadFromFile(path, false, L':', &error)) return 0;
    return fromNode(&tree, refusal);
}

int CNorvakBehaelter::loadFromObject(AcDbObjectId componentId, std::wstring* refusal)
{
    CNode tree;
    if (!nvkReadObjectVariableTree(kVariable, componentId, tree)) return 0;
    return fromNode(&tree, refusal);
}
