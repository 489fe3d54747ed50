// Keeps the drawing's current layer (CLAYER) and makes it current again when the scope ends,
// on every way out of a command that works on a layer of its own.
#pragma once

#include "AcDbDatabase.h"

class CurrentLayerKeeper {
public:
    CurrentLayerKeeper()
    {
        if (AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase()) m_layer = db->clayer();
    }
    ~CurrentLayerKeeper()
    {
        AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
        if (db && !m_layer.isNull()) db->setClayer(m_layer);
    }
    CurrentLayerKeeper(const CurrentLayerKeeper&) = delete;
    CurrentLayerKeeper& operator=(const CurrentLayerKeeper&) = delete;

private:
    AcDbObjectId m_layer;
};
