// CIwKonstruktion: the frame construction of one installation wall, the contract the pre-wall
// and corner-unit constructions fulfil: collect the inputs (the common first step lives here),
// check them with the planner, construct the parts and hand them to whoever puts them in the
// drawing. A construction never owns
// its wall.
#pragma once

#include <string>
#include <vector>

#include "AcDbObjectId.h"
#include "AcGeMatrix3d.h"
#include "CIwKonsGeo.h"
#include "FramePartReceiver.h"
#include "FramePlanner.h"

class CInstwand;

class CIwKonstruktion : public CIwKonsGeo {
public:
    explicit CIwKonstruktion(CInstwand* wall = nullptr) : wall(wall) {}
    ~CIwKonstruktion() override = default;
    CIwKonstruktion(const CIwKonstruktion&) = delete;
    CIwKonstruktion& operator=(const CIwKonstruktion&) = delete;

    virtual double getWeight() const = 0;  // kg, all parts
    virtual bool isPlainCase() const = 0;
    // The common first step: element drawings, construction layer, floor build-up,
    // pre-assembly and, when interactive, the erasing of the wall's previous frame blocks.
    // Every derived collect calls it first with the same flag.
    virtual void collect(bool interactive);
    virtual bool construct() = 0;
    // Hands every part of the construction to the receiver, in drawing coordinates, with the
    // wall's link.
    virtual void handParts(FramePartReceiver& receiver) = 0;
    // Accept the collected layout (true) or not after asking the planner; a rejecting check has
    // acted on the answer, and the driver collects again.
    virtual bool check() = 0;

    bool isEcke() const;
    bool isVorwand() const;
    bool isVormontage() const { return vormontage; }

    // The questions and notices of the passes go to the planner when there is one; without one
    // a question takes its first answer and a notice is kept in notices.
    bool askYesNo(const FrameMessage& question) const;
    int askNumbered(const std::wstring& text, const std::wstring& buttons, const std::wstring& caption) const;
    void tell(const FrameMessage& notice);

    CInstwand* wall = nullptr;
    AcGeMatrix3d toLocal;
    AcGeMatrix3d toDrawing;
    double floorBuildUp = 0.0;  // mm, finished floor above raw floor of the wall's storey
    bool vormontage = false;
    // The previous frame's blocks the interactive collects erased: brought back when the
    // construction is dropped, so a wall never ends up without any frame.
    std::vector<AcDbObjectId> erasedFrameBlocks;
    // Who answers and hears the construction: the caller's, null when it runs for a list or
    // the wall dimensions. The caller keeps it alive as long as the construction.
    FramePlanner* planner = nullptr;
    // What the passes had to tell while no planner was there, in order.
    std::vector<FrameMessage> notices;
};

// Erases the frame blocks whose "NORVAK_IwEinricht" link names exactly the wall handle (with the
// linked blocks whose definition is gone and that name no product); answers how many were erased
// and appends their ids to erased when given.
int eraseFrameBlocksOf(const std::wstring& wallHandle, std::vector<AcDbObjectId>* erased = nullptr);
