/*
 * Copies an installed part and converts it to and from a tree node. The type is saved as kind,
 * catalogue and article and looked up again in the type list on reading, so the saved data does
 * not depend on addresses. Writing and reading go by position and must change together.
 */
#include "nvkVerteilerEinbauteil.h"

#include "CLeaf.h"
#include "CNode.h"
#include "nvkVerteilerBauteile.h"
#include "nvkVerteilerTree.h"

void nvkVerteilerEinbauteil::copyFrom(const nvkVerteilerEinbauteil& source)
{
    if (&source == this) return;
    rotation = source.rotation;
    forcePassPiece = source.forcePassPiece;
    extraSpace = source.extraSpace;
    type = source.type;
    attachments = source.attachments;
}

double nvkVerteilerEinbauteil::installLength() const
{
    return type ? type->installLength : 0.0;
}

CNode* nvkVerteilerEinbauteil::toNode() const
{
    CNode* node = verteilerTree::newNode(L"Einbauteil");
    auto* leaf = new CLeaf(L"DATA");
    leaf->SetFirstValue(rotation, L"%f");
    leaf->SetNextValue(forcePassPiece, L"%i");
    leaf->SetNextValue(extraSpace, L"%f");
    // A missing type is written as kind 0 with empty names, which is the key of the empty slot, so
    // it comes back as that entry and not as null.
    leaf->SetNextValue(type ? type->kind : 0, L"%i");
    leaf->SetNextValue(type ? type->catalogue : std::wstring());
    leaf->SetNextValue(type ? type->article : std::wstring());
    leaf->SetNextValue(static_cast<int>(attachments.size()), L"%i");
    for (int index : attachments) leaf->SetNextValue(index, L"%i");
    leaf->ExitSetValues();
    node->AddLeaf(leaf);
    return node;
}

int nvkVerteilerEinbauteil::fromNode(CNode* node)
{
    if (!node || verteilerTree::versionOf(node) > verteilerTree::kVersion) return 0;
    CLeaf* leaf = node->FindLeaf(L"DATA");
    if (!leaf) return 0;
    int kind = 0, count = 0;
    std::wstring catalogue, article;
    leaf->GetFirstValue(rotation, L':');
    leaf->GetNextValue(forcePassPiece);
    leaf->GetNextValue(extraSpace);
    leaf->GetNextValue(kind);
    leaf->GetNextValue(catalogue);
    leaf->GetNextValue(article);
    leaf->GetNextValue(count);
    // The count comes from a file or a received drawing: never more than the leaf holds.
    attachments.clear();
    int index = 0;
    // With a count of 5 and only two indices left in the leaf, two are stored; a negative count
    // stores none.
    for (int i = 0; i < count && leaf->GetNextValue(index); ++i) attachments.push_back(index);
    // An unknown article leaves type null, though the other values have already been replaced.
    type = findVerteilerBauteil(kind, catalogue, article);
    return type ? 1 : 0;
}
