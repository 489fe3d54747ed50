// Keeps the drawing-scope settings inside the drawing: one record per settings dictionary
// under "NVK_SETTINGS" in the named-object dictionary, saved and read with the drawing.
#pragma once

#include "DrawingSettingsStorage.h"

class ArxDrawingSettingsStorage : public DrawingSettingsStorage {
public:
    const void* currentDatabase() override;
    bool load(const void* database, const std::wstring& dictionary, std::wstring& text) override;
    // Writes only when the text changed, so reading a drawing's settings never marks it modified.
    bool save(const void* database, const std::wstring& dictionary, const std::wstring& text) override;
};

// Makes NORVAKVARS keep drawing values in the drawings (the host calls it once at start).
void installDrawingSettingsInDrawings();
