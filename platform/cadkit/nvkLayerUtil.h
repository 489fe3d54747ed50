// Layers of a drawing by name: the record's id, the layer made when it is missing.
//
// getLayerId(name, colour, database): the id of the layer of that name in the database (the
// working drawing for null); a missing layer is added with the colour index given (1 to 255;
// any other value gives 7) and the drawing's defaults otherwise. Null for an empty or invalid
// name, no drawing, or a layer table that does not open. Names compare without regard to case,
// as the layer table does.
#pragma once

#include "AcCmColor.h"
#include "AcDbObjectId.h"

class AcDbDatabase;

class nvkLayerUtil {
public:
    static AcDbObjectId getLayerId(const wchar_t* name, int colorIndex = 7, AcDbDatabase* database = nullptr);
    // The same with a full colour (a layer copied from another drawing keeps a true colour).
    static AcDbObjectId getLayerId(const wchar_t* name, const AcCmColor& colour, AcDbDatabase* database = nullptr);
    // Layers whose names match the mask (acutWcMatch, case ignored) in the working drawing:
    // whether every one of them is on (true also when none matches), and switching them all on
    // (on true) or off; ensureLayerVisibility answers how many layers it changed.
    static bool isLayerVisible(const wchar_t* mask);
    static int ensureLayerVisibility(const wchar_t* mask, bool on);
};
