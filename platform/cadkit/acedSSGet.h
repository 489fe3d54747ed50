// The selection overload that hands the selected entities over as an id list instead of a
// selection set: the modes, points and filter of acedSSGet (AcEdSelectionSet.h), with the set
// freed again before the call returns.
#pragma once

#include "AcDbObjectId.h"
#include "resbuf.h"

// Empties ids, then fills them in selection order. RTNORM with the ids ("_X": every entity of
// the drawing, "" or null: the user's selection); RTERROR when nothing was selected or the
// mode or filter is wrong; RTCAN when the user cancelled. ids stays empty unless RTNORM.
int acedSSGet(const wchar_t* mode, const void* point1, const void* point2, const resbuf* filter,
              AcDbObjectIdArray& ids);
