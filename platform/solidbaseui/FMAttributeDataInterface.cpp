/*
 * Hangs an object's information node, renamed as a group, under a new root; an object without
 * information gives null, not an empty group.
 */
#include "FMAttributeDataInterface.h"

#include <memory>

#include "CNode.h"
#include "nvkDbBaseObject.h"

CNode* FMAttributeDataInterface::GetData(const AcDbEntity* entity)
{
    const nvkDbBaseObject* object = nvkDbBaseObject::cast(entity);
    if (!object) return nullptr;
    std::unique_ptr<CNode> info(object->getInfoNode());
    if (!info || info->NrOfChildren() == 0) return nullptr;
    auto root = std::make_unique<CNode>(L"Attribute");
    info->SetName(L"Allgemein");
    root->AddChild(info.release());
    return root.release();
}
