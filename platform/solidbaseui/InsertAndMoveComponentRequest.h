// What the last catalogue component insert of the insert-and-move manager was asked for: the
// insertion class (as given; "GERAET" when empty), the installation position and the possible
// positions. The interactive placing of this stand-in does not turn by the positions, so this
// record is where a caller's choice of them can be seen.
#pragma once

#include <string>

struct InsertAndMoveComponentRequest {
    std::wstring insertClass;
    int position = -1;
    int possiblePositions = -1;
};

// The request of the last InsertAndMoveManager::startInsert of a component (any flags); the
// empty request (class empty, -1, -1) before the first one or after the clear.
const InsertAndMoveComponentRequest& insertAndMoveLastComponentRequest();
void insertAndMoveClearComponentRequest();
