// The drawing storage of tests that work in one drawing: one text per dictionary, kept in
// memory, as the drawing's named object dictionary would hold it.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "DrawingSettingsStorage.h"

class MemoryDrawingStorage : public DrawingSettingsStorage {
public:
    static inline int drawing = 1;
    std::map<std::wstring, std::wstring> texts;

    const void* currentDatabase() override { return &drawing; }
    const void* databaseOfObject(std::uint64_t) override { return nullptr; }
    bool load(const void*, const std::wstring& dictionary, std::wstring& text) override
    {
        auto it = texts.find(dictionary);
        if (it == texts.end()) return false;
        text = it->second;
        return true;
    }
    bool save(const void*, const std::wstring& dictionary, const std::wstring& text) override
    {
        texts[dictionary] = text;
        return true;
    }
};
