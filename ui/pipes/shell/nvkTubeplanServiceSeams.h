// The functions of other work that the pipe UI module hands to the base libraries: grip
// functions per part class, the line-part and transition creators, the neighbour propagation of
// the insulation grip hook and the manifold wrapper handler (the labels and the lists register
// their label update and print themes themselves). The module always registers its own
// forwarding functions (so loading and unloading add and remove the same set); each forwards
// to its entry here. A null entry answers "not available yet" where a person asked for
// something (the manifold), and otherwise does nothing. The work that lands fills
// its entries; tests fill them with doubles.
#pragma once

#include <cstddef>

#include "CNvkArx.h"
#include "InsertAndMoveManager.h"
#include "NvkBasisBauteilEditing.h"
#include "nvkApplicationManager.h"
#include "nvkDbBaseObject.h"
#include "nvkLabelManager.h"

// Part classes with grip functions, in registration order.
constexpr std::size_t kTubeplanGripClassCount = 7;
// The first three have a move function of their own; the others move nothing.
constexpr std::size_t kTubeplanGripMoveCount = 3;

struct TubeplanServiceSeams {
    nvkDbBaseObject::GetBaseGripPointsFunc gripPoints[kTubeplanGripClassCount];
    nvkDbBaseObject::MoveBaseGripPointsAtFunc gripMove[kTubeplanGripMoveCount];
    CreateLeitungsbauteileFunc createLeitungsbauteileForRohr = nullptr;
    CreateLeitungsbauteileFunc createLeitungsbauteileForFlexRohr = nullptr;
    CreateUebergaengeFunc createUebergaenge = nullptr;
    nvkPropagateToNeighbourFunc propagateToNeighbour = nullptr;
    CNvkWrapperHandler drawVerteilerFromNode = nullptr;
    // The multi-function grips (grip records with option menus, drags and typed values) of the
    // same classes; the pipe editing fills them. The classes after the first three move nothing.
    nvkDbBaseObject::GetGripDataFunc gripData[kTubeplanGripClassCount];
    nvkDbBaseObject::MoveGripDataFunc gripDataMove[kTubeplanGripMoveCount];
};
// The module's neighbour-propagation function as the base libraries get it (it forwards to
// the entry above).
nvkPropagateToNeighbourFunc tubeplanPropagateToNeighbourFunc();

TubeplanServiceSeams& tubeplanServiceSeams();
// Empties every entry (tests).
void tubeplanResetServiceSeams();

// The class names of the grip table, in order ("nvkDbRohr", ...).
const wchar_t* tubeplanGripClassName(std::size_t index);
