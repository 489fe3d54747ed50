// Module placement: the modules of a chosen variant are put at their offsets from the
// component's insertion point (or its used insertion point), oriented like the component or
// like the face of the wall at it, at a height measured from their reference; a module whose X
// offset is variable is dragged along its X axis. Children are placed relative to their parent.
#pragma once

#include <string>
#include <vector>

#include "AcDbObjectId.h"
#include "AcEdJig.h"
#include "AcGeMatrix3d.h"
#include "AcGePoint3d.h"
#include "AcGeVector3d.h"

class AcDbBlockReference;
class AcGePlanarEnt;
class CInstWandModul;
class CInstWandModulVariante;
struct resbuf;

class NvkModulInsert : public AcEdJig {
public:
    NvkModulInsert() = default;
    ~NvkModulInsert() override;

    DragStatus sampler() override;
    bool update() override;
    AcDbEntity* entity() const override;

    AcDbBlockReference* block = nullptr;
    bool forceUpdate = false;
    bool applyMatrix = true;
    AcGeMatrix3d planeMatrix;
    AcGeMatrix3d dragMatrix;
    AcGeVector3d direction;
};

// Places the variant's modules in order; true when out holds at least one id. moduleKey is the
// component's catalogue key followed directly by its article number; layer the wall's
// fastening layer; wallXdata the component's wall list (null: none).
bool insertVariantModules(NvkModulInsert* jig, std::vector<AcDbObjectId>& out, const CInstWandModulVariante* variant,
                          const std::wstring& moduleKey, const AcGePlanarEnt* referencePlane,
                          const AcGePoint3d* referencePoint, const std::wstring& layer, const resbuf* wallXdata);
// One module and, recursively, its children.
bool insertModule(NvkModulInsert* jig, std::vector<AcDbObjectId>& out, CInstWandModul* module,
                  const std::wstring& moduleKey, const AcGePlanarEnt* referencePlane, const AcGePoint3d* referencePoint,
                  const AcGePoint3d* parentOrigin, const std::wstring& layer, const resbuf* wallXdata);

// The first index from start (backwards or forwards) whose entry compares equal to text; -1
// when none or start is no valid index. A null compare is the exact comparison.
using StringCompare = int (*)(const std::wstring&, const std::wstring&);
int compareExact(const std::wstring& a, const std::wstring& b);
int compareNoCase(const std::wstring& a, const std::wstring& b);
int findInStringArray(const std::vector<std::wstring>& array, const std::wstring& text, StringCompare compare, int start,
                      bool backwards);

// Writes the article record NORVAK_PRODUCT (catalogue key, article number) onto an entity;
// the record of the application is replaced, other applications' data stay.
void setProductRecord(AcDbEntity* entity, const std::wstring& catalogueKey, const std::wstring& article);
// Replaces the entity's NORVAK_IwEinricht data by the wall list (null: nothing changes).
void setWallRecord(AcDbEntity* entity, const resbuf* wallXdata);
