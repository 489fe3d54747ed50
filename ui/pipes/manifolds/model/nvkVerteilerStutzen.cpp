/*
 * Turns a nozzle into a tree node and back, and copies one nozzle onto another by the same route.
 * The node holds a DATA leaf, a DATA_UNTEN leaf when there is a lower nozzle, and one child per
 * installed part in level order. Pass pieces are not written. The lower nozzle comes into being on
 * request, or when a tree that carries its leaf is read.
 */
#include "nvkVerteilerStutzen.h"

#include "CLeaf.h"
#include "CNode.h"
#include "nvkVerteilerBauteile.h"
#include "nvkVerteilerTree.h"

namespace {

// The values carry no names, only their position, so readData must take them in exactly this
// order. A value added or moved here has to be added or moved there too.
CLeaf* dataLeaf(const wchar_t* key, const nvkVerteilerStutzen& n)
{
    auto* leaf = new CLeaf(key);
    leaf->SetFirstValue(n.name, L':');
    leaf->SetNextValue(n.reserve, L"%i");
    leaf->SetNextValue(n.ownPartsSet, L"%i");
    leaf->SetNextValue(n.medium);
    leaf->SetNextValue(n.partsSet);
    leaf->SetNextValue(n.dn, L"%f");
    leaf->SetNextValue(n.minHeight, L"%f");
    leaf->SetNextValue(n.connection, L"%i");
    leaf->SetNextValue(n.spread, L"%f");
    leaf->SetNextValue(n.power, L"%f");
    leaf->SetNextValue(n.velocity, L"%f");
    leaf->SetNextValue(n.returnFlag, L"%i");
    leaf->SetNextValue(n.active, L"%i");
    leaf->SetNextValue(n.pn, L"%f");
    leaf->ExitSetValues();
    return leaf;
}

void readData(CLeaf* leaf, nvkVerteilerStutzen& n)
{
    leaf->GetFirstValue(n.name, L':');
    leaf->GetNextValue(n.reserve);
    leaf->GetNextValue(n.ownPartsSet);
    leaf->GetNextValue(n.medium);
    leaf->GetNextValue(n.partsSet);
    leaf->GetNextValue(n.dn);
    leaf->GetNextValue(n.minHeight);
    leaf->GetNextValue(n.connection);
    leaf->GetNextValue(n.spread);
    leaf->GetNextValue(n.power);
    leaf->GetNextValue(n.velocity);
    leaf->GetNextValue(n.returnFlag);
    leaf->GetNextValue(n.active);
    leaf->GetNextValue(n.pn);
}

}  // namespace

nvkVerteilerStutzen::nvkVerteilerStutzen() = default;
nvkVerteilerStutzen::~nvkVerteilerStutzen() = default;

// The medium is compared against the old flag, so the new flag is stored last. A nozzle with flag
// 0 and medium VL that is given 1 ends as RL; given 0 again, nothing changes.
void nvkVerteilerStutzen::setRuecklauf(int value)
{
    if (value != returnFlag) {
        if (!returnFlag && medium == L"VL") medium = L"RL";
        else if (returnFlag && medium == L"RL") medium = L"VL";
    }
    returnFlag = value;
}

// The nozzle keeps ownership of the returned pointer, which is null when there is no lower nozzle
// and create is false.
nvkVerteilerStutzen* nvkVerteilerStutzen::getUnten(bool create)
{
    if (!m_unten && create) {
        m_unten = std::make_unique<nvkVerteilerStutzen>();
        // A new nozzle starts with active = 1, so this has to be cleared by hand.
        m_unten->active = 0;
    }
    return m_unten.get();
}

void nvkVerteilerStutzen::copyFrom(const nvkVerteilerStutzen& source)
{
    if (&source == this) return;
    // The temporary tree carries kVersion, so fromNode does not turn it down. A part that cannot
    // be read back becomes an empty slot here just as when loading.
    std::unique_ptr<CNode> node(source.toNode());
    fromNode(node.get());
}

CNode* nvkVerteilerStutzen::toNode() const
{
    return toNode(L"Stutzen");
}

// The caller owns the returned node and must delete it.
CNode* nvkVerteilerStutzen::toNode(const wchar_t* nodeName) const
{
    CNode* node = verteilerTree::newNode(nodeName);
    node->AddLeaf(dataLeaf(L"DATA", *this));
    if (m_unten) node->AddLeaf(dataLeaf(L"DATA_UNTEN", *m_unten));
    for (const auto& part : parts) node->AddChild(part->toNode());
    return node;
}

int nvkVerteilerStutzen::fromNode(CNode* node)
{
    // Checked before any field is touched: with kVersion 1, a node marked 2 leaves the nozzle as
    // it was.
    if (!node || verteilerTree::versionOf(node) > verteilerTree::kVersion) return 0;
    if (CLeaf* leaf = node->FindLeaf(L"DATA")) readData(leaf, *this);
    // The stored active value replaces the 0 that getUnten sets on a nozzle it creates.
    if (CLeaf* leaf = node->FindLeaf(L"DATA_UNTEN")) readData(leaf, *getUnten(true));
    // Reading into a nozzle already in use must replace its levels, not append to them.
    parts.clear();
    for (int i = 0; i < node->NrOfChildren(); ++i) {
        auto part = std::make_unique<nvkVerteilerEinbauteil>();
        // A part whose type is not installed keeps its level as an empty slot, so the parts
        // above it do not move down (and a save would not make the move permanent).
        if (!part->fromNode(node->GetChildAt(i))) {
            // A fresh object drops whatever the failed read had already filled in.
            part = std::make_unique<nvkVerteilerEinbauteil>();
            part->type = currentEmptyBauteil();
        }
        parts.push_back(std::move(part));
    }
    return 1;
}
