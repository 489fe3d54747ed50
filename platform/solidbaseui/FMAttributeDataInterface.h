// The attribute data of drawing entities as the attribute dialogs list them: a tree with one
// child per attribute group and, below each, one child per attribute (named by its key, with
// the leaves "formattedValue" and "unitLabel").
//
// The stand-in gives a catalogue object's information attributes (its getInfoNode) as the group
// "Allgemein"; other entities have no attribute data.
#pragma once

class AcDbEntity;
class CNode;

class FMAttributeDataInterface {
public:
    // The caller owns the tree; null when the entity has no attributes.
    static CNode* GetData(const AcDbEntity* entity);
};
