/*
 * Builds six labelled attribute nodes for a zone and hands them to the caller's tree as its
 * children. The nodes are first collected in owning pointers, then checked, and only then appended
 * in the order they were built. A null parent returns at once, and an exception does not leave the
 * function, so a caller learns of a failure only from the missing nodes.
 */
#include "nvkFhkOutputUtil.h"

#include "CNode.h"
#include "nvkAttrHelper.h"

#include <memory>
#include <vector>

namespace {
const int kUnitMetre = 1001;
const int kUnitSquareMetre = 2001;
const int kPrecision = 1;
const int kNoGroup = -1;
}  // namespace

void nvkFhkOutputUtil::addAttributeNodesBaseInfo(CNode* parent, double zonePipeLength, double zoneArea,
                                                 const CString& gridSpacing, double totalPipeLength,
                                                 double feedPipeLength, const CString& systemName)
{
    if (!parent)
        return;
    try {
        // Built first and appended together, so a failure leaves the caller's tree as it was.
        std::vector<std::unique_ptr<CNode>> nodes;
        nodes.emplace_back(nvkAttrHelper::createNode(L"NVK_BA_ZONE_PIPE_LENGTH:ZONE_LAE:ZONE_LAE_ROUNDED",
                                                     zonePipeLength, kUnitMetre, kPrecision, kNoGroup, L""));
        nodes.emplace_back(
            nvkAttrHelper::createNode(L"NVK_BA_ZONE_AREA:FLAE", zoneArea, kUnitSquareMetre, kPrecision, kNoGroup, L""));
        // The spacing is passed on as text, so unlike the lengths and the area it carries no unit
        // or precision.
        nodes.emplace_back(
            nvkAttrHelper::createNode(L"NVK_BA_GRID_SPACING:RA:RA_ROUNDED", gridSpacing.str(), kNoGroup, L""));
        nodes.emplace_back(nvkAttrHelper::createNode(L"NVK_BA_TOTAL_PIPE_LENGTH:LAE:LAE_ROUNDED", totalPipeLength,
                                                     kUnitMetre, kPrecision, kNoGroup, L""));
        nodes.emplace_back(nvkAttrHelper::createNode(L"NVK_BA_FEED_PIPE_LENGTH:ANBLAE:ANBLAE_ROUNDED", feedPipeLength,
                                                     kUnitMetre, kPrecision, kNoGroup, L""));
        nodes.emplace_back(nvkAttrHelper::createNode(L"NVK_BA_SYSTEM_NAME:SYSTEM", systemName.str(), kNoGroup, L""));
        // One null node drops the whole set: the return comes before the first AddChild, and the
        // unique_ptrs free the nodes already built.
        for (auto& node : nodes) {
            if (!node)
                return;
        }
        // release() gives up ownership here, because from now on the node belongs to the parent's
        // tree.
        for (auto& node : nodes)
            parent->AddChild(node.release());
    } catch (...) {
    }
}
