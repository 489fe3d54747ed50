// Layers by name: the layer a caller draws on, created when the drawing lacks it.
#pragma once

#include <string>

#include "AcCmColor.h"
#include "AcDbObjectId.h"

class AcDbDatabase;

class nvkLayerUtil {
public:
    // The layer of that name in the drawing (the working drawing when null); a missing layer is
    // made with the colour. Null without a drawing; layer "0" when the layer table refuses the
    // new record.
    static AcDbObjectId getLayerId(const std::wstring& name, const AcCmColor& colour, AcDbDatabase* database = nullptr);
};
