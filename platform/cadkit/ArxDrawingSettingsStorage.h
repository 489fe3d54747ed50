// Keeps the drawing-scope settings inside the drawing: one record per settings dictionary
// under "NVK_SETTINGS" in the named-object dictionary, saved and read with the drawing.
// Per-object values have a record per object under "NVK_OBJECT_SETTINGS", a dictionary per
// settings dictionary, grouped by the handle (its bits above 16, bits 8..15, then a record
// per low byte), so that no dictionary a write changes grows past 256 entries with the
// drawing and a change writes its own record only.
#pragma once

#include "DrawingSettingsStorage.h"

class ArxDrawingSettingsStorage : public DrawingSettingsStorage {
public:
    const void* currentDatabase() override;
    bool load(const void* database, const std::wstring& dictionary, std::wstring& text) override;
    // Writes only when the text changed, so reading a drawing's settings never marks it modified.
    bool save(const void* database, const std::wstring& dictionary, const std::wstring& text) override;

    bool keepsObjectRecords() const override { return true; }
    bool loadObjectRecords(const void* database, const std::wstring& dictionary,
                           std::vector<std::pair<std::uint64_t, std::wstring>>& records) override;
    // Like save: an unchanged text writes nothing.
    bool saveObjectRecord(const void* database, const std::wstring& dictionary, std::uint64_t object,
                          const std::wstring& text) override;
};

// The settings dictionaries that keep per-object values in the drawing (NORVAKVARS names).
std::vector<std::wstring> objectSettingsDictionaries(const void* database);

// Makes NORVAKVARS keep drawing values in the drawings (the host calls it once at start).
void installDrawingSettingsInDrawings();
