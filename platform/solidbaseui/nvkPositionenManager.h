// nvkPositionenManager: the item-numbering run of a UI module. The module tells it through five
// callbacks which objects may be numbered, which are equal (equal objects share a number) and
// how a number's label is placed; the manager keeps the numbers in the drawing's number
// managers (nvkDbNumberManager).
//
// The run (startPositionieren), as this stand-in asks it on the command line:
//   "\nPositionsliste [1/2/3] <1>: "            the item list (Enter: 1)
//   "\nPrefix <>: "                               the prefix of the numbers (Enter: none)
//   "\nNummern beschriften? [Ja/Nein] <Nein>: "   label each newly numbered object
//   then the objects to number (a selection).
// The manager of list 1 is "nvkDbDuctPosNr_<group>_<prefix>", of lists 2 and 3
// "nvkDbDuctPosNr2_<group>_<prefix>" and "nvkDbDuctPosNr3_<group>_<prefix>". Unsupported
// objects are dropped; the numbers the manager holds are cached (collect); every selected
// object not numbered yet gets the number of an equal object, else the next free number, and
// is cached at once, so a later equal object of the same run shares it. An object that a
// manager of the same list already numbers (under any prefix) keeps that number and is not
// numbered again; but a selected object numbered by this manager whose data changed, so that it
// no longer equals the objects numbered before it with the same number, gets the number of an
// equal object with another number, else the next free one, and the run names how many did. A
// run that numbers nothing makes no manager for a new prefix. A cancelled prompt ends the run
// with nothing changed.
#pragma once

#include <string>

#include "AcDbObjectId.h"
#include "AcGePoint3d.h"

class nvkDbNumberManager;

using nvkPosIsSupportedFunc = bool (*)(AcDbObjectId object);
using nvkPosCollectNumbersFunc = bool (*)(const AcDbObjectIdArray& objects, nvkDbNumberManager* manager);
using nvkPosCacheObjectFunc = bool (*)(AcDbObjectId object, nvkDbNumberManager* manager);
using nvkPosFindEqualNumberFunc = bool (*)(AcDbObjectId object, int& number, int& subNumber);
using nvkPosPlaceLabelFunc = bool (*)(AcDbObjectId object, const AcGePoint3d& point);

class nvkPositionenManager {
public:
    // Answers how many objects got a number in this run; -1 when the run was cancelled.
    static int startPositionieren(const std::wstring& group, nvkPosIsSupportedFunc isSupported,
                                  nvkPosCollectNumbersFunc collectNumbers, nvkPosCacheObjectFunc cacheObject,
                                  nvkPosFindEqualNumberFunc findEqualNumber, nvkPosPlaceLabelFunc placeLabel);
    // The manager name of a list (0, 1, 2), group and prefix.
    static std::wstring managerName(int list, const std::wstring& group, const std::wstring& prefix);
};
