// An installation type (plan type) of the layer scheme: its two-digit key ("%02i"), its
// description and the colour its parts take when drawn by installation type.
#pragma once

#include <string>

#include "AcCmColor.h"

class nvkPlanartRecord {
public:
    nvkPlanartRecord() = default;
    nvkPlanartRecord(int number, const std::wstring& bezeichnung, const AcCmColor& color);

    int number() const { return m_number; }
    // The layer key: the number as "%02i".
    std::wstring layerKuerzel() const;
    const std::wstring& bezeichnung() const { return m_bezeichnung; }
    const AcCmColor& color() const { return m_color; }
    void setBezeichnung(const std::wstring& text) { m_bezeichnung = text; }
    void setColor(const AcCmColor& color) { m_color = color; }

private:
    int m_number = 0;
    std::wstring m_bezeichnung;
    AcCmColor m_color;
};
