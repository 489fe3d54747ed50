// The block insertion jig: drags the block of a catalogue product into the drawing. A block
// may carry several insertion points (attribute definitions "SWP<n>"): a null response cycles
// through them, a point places the current one, the option "bezugsObjekt" first picks a wall
// (the block is turned onto its face at the mounting height) or another component (its used
// insertion point becomes the base point), "Bezugspunkt" sets a base point. Then the block is
// rotated (quarter turns by null responses) unless it was placed on a wall face. The chosen
// insertion point reads "used" in the inserted block's attributes.
#pragma once

#include <memory>
#include <vector>

#include "AcDbObjectId.h"
#include "AcDbObjectPointer.h"
#include "AcEdJig.h"
#include "AcGeMatrix3d.h"
#include "AcGePlane.h"
#include "AcGePoint3d.h"
#include "AcGeScale3d.h"
#include "AcGeVector3d.h"

class AcDbBlockReference;
class CIWProduct;
struct resbuf;

// One insertion point of a block definition (block coordinates).
struct SwpCandidate {
    AcGePoint3d position;
    AcGeVector3d normal;
    AcGeVector3d direction;  // Z axis x normal
    int number = 0;
};

// The module-wide state of the block insertion.
struct BlockInsertState {
    double insertHeight = 0.0;
    int keepHeight = 0;
    int currentSwpIndex = 0;
    int candidateCount = 0;
    int insertPhase = 0;  // 0 idle, 1 point, 2 rotation
    AcGePoint3d lastPoint;
    double lastAngle = 0.0;
    AcDbObjectId pickedWallId;  // the wall picked in the last insertion; null when none
};
BlockInsertState& blockInsertState();

class NvkBlockRefInsert : public AcEdJig {
public:
    NvkBlockRefInsert();
    ~NvkBlockRefInsert() override;

    // The id of the appended block reference, or null (no product, no drawing, cancelled).
    AcDbObjectId run(CIWProduct* product, const wchar_t* layer, const AcGeScale3d* scale, resbuf* xdata,
                     const wchar_t* pointPrompt, const wchar_t* rotationPrompt);

    DragStatus sampler() override;
    bool update() override;
    AcDbEntity* entity() const override;

    // The dragged block: deleted on a cancel, handed to the drawing by the append.
    AcDbObjectPointer<AcDbBlockReference> block;
    std::vector<SwpCandidate> candidates;
    AcGePlane jigPlane;
    bool forceUpdate = false;
    bool applyMatrix = true;
    double extraRotation = 0.0;
    AcGeMatrix3d matrix;
    int productFlags = 0;
    AcGePoint3d basePoint;
    bool wallMode = false;

private:
    bool hasBasePoint() const;
    // The reference object or wall for the point phase; false when the planner pressed Escape.
    bool pickReference(std::wstring& prompt);
    void pickBasePoint(std::wstring& prompt, const std::wstring& normalPrompt);
    void discardBlock();
};

// Saves the UCS, runs the jig with the arguments (null: defaults), runs "brisok", restores
// the UCS; the id of the inserted block reference or null.
AcDbObjectId insertComponentBlock(CIWProduct* product, const wchar_t* layer = nullptr, const AcGeScale3d* scale = nullptr,
                                  resbuf* xdata = nullptr, const wchar_t* pointPrompt = nullptr,
                                  const wchar_t* rotationPrompt = nullptr);

// The drawing file of a product: its catalogue folder, "3D\" unless the catalogue is a scanned
// folder, and the drawing name; empty when the product has no catalogue.
std::wstring componentDrawingPath(const CIWProduct& product);

// The position of the first "SWP<n>" attribute (n not 0) reading "used" (any case); the
// block's position when there is none.
AcGePoint3d getUsedSwpPoint(const AcDbBlockReference* block);
// Writes "used" into the "SWP" attribute whose last digit is number and empties the others
// (digits 1 to 9); true when one was marked.
bool markUsedSwp(AcDbBlockReference* block, int number);
// The insertion points of a definition: one per position, ordered by number; the origin with
// the X axis as normal when there is none.
void collectSwpCandidates(AcDbObjectId definition, std::vector<SwpCandidate>& out);
// Erases every attribute definition of the definition (ids into erased) and brings them back.
void hideAttributeDefinitions(AcDbObjectId definition, std::vector<AcDbObjectId>& erased);
void restoreErasedEntities(const std::vector<AcDbObjectId>& erased);
