/*
 * Keeps the building's storeys in memory and mirrors them as one text in the working drawing. Each
 * call of instance() compares that text with the one last taken or written and reloads the storeys
 * when it differs, so callers should fetch the instance anew rather than keep the pointer across a
 * change of drawing. Changes to the list or the current index end in storeInDrawing, which keeps
 * both sides equal. Height texts of either kind are formed by heightText, which is only told the
 * storey to measure from.
 */
#include "nvkGeschossManager.h"

#include "NORVAKVARS.h"
#include "nvkFrameworkManager.h"
#include "sformat.h"

#include <cmath>
#include <cwchar>
#include <sstream>

namespace {

constexpr const wchar_t* kStoreyDictionary = L"NVK_GESCHOSSE";
constexpr const wchar_t* kStoreyKey = L"GESCHOSSE";

// The storeys as one text: the current index on the first line, then one line per storey with
// its four levels and its name, separated by tabs. Levels keep every digit.
std::wstring storeysText(const std::vector<nvkGeschossRecord>& storeys, int current)
{
    // One storey "EG" with levels 0, 100, 2700 and 3000 gives a line "0", then "0", "100", "2700",
    // "3000" and "EG" separated by tabs.
    std::wstring text = std::to_wstring(current) + L"\n";
    for (const nvkGeschossRecord& storey : storeys) {
        for (double level : storey.levels) {
            // Seventeen significant digits bring a double back exactly; 0.1 is written as
            // 0.10000000000000001.
            std::wstring number = sformat(L"%.17g", level);
            text += number;
            text += L'\t';
        }
        text += storey.name + L"\n";
    }
    return text;
}

// Reads a text written by storeysText; false (the outputs untouched) when it does not read.
bool readStoreysText(const std::wstring& text, std::vector<nvkGeschossRecord>& storeys, int& current)
{
    std::wistringstream lines(text);
    std::wstring line;
    if (!std::getline(lines, line)) return false;
    wchar_t* end = nullptr;
    const long index = std::wcstol(line.c_str(), &end, 10);
    if (end == line.c_str() || *end != L'\0') return false;
    // Storeys are collected aside, so a bad line further down cannot leave a half-replaced list.
    std::vector<nvkGeschossRecord> read;
    while (std::getline(lines, line)) {
        nvkGeschossRecord storey;
        std::size_t start = 0;
        for (double& level : storey.levels) {
            const std::size_t tab = line.find(L'\t', start);
            if (tab == std::wstring::npos) return false;
            const std::wstring field = line.substr(start, tab - start);
            level = std::wcstod(field.c_str(), &end);
            if (field.empty() || *end != L'\0' || !std::isfinite(level)) return false;
            start = tab + 1;
        }
        // The name is all that follows the fourth tab, so it may be empty or hold tabs itself.
        storey.name = line.substr(start);
        read.push_back(storey);
    }
    // Index -1 is valid only without storeys; otherwise it must point at one. With two storeys 0
    // and 1 pass, -1 and 2 are refused.
    if (index < -1 || index >= static_cast<long>(read.size()) || (index < 0 && !read.empty())) return false;
    storeys = std::move(read);
    current = static_cast<int>(index);
    return true;
}

}  // namespace

nvkGeschossManager* nvkGeschossManager::instance()
{
    static nvkGeschossManager manager;
    manager.takeDrawingStoreys();
    return &manager;
}

void nvkGeschossManager::takeDrawingStoreys()
{
    std::wstring text;
    // An unchanged text ends here, which keeps the frequent calls through instance() from parsing
    // it again.
    if (!NORVAKVARS(nullptr, kStoreyDictionary).get(kStoreyKey, text, VST_DRAWING) || text == m_drawingText) return;
    // A text that does not read leaves the storeys in force.
    if (readStoreysText(text, m_storeys, m_current)) m_drawingText = text;
}

void nvkGeschossManager::storeInDrawing()
{
    // Remembering the written text keeps the next instance() call from reading back our own
    // change.
    m_drawingText = storeysText(m_storeys, m_current);
    NORVAKVARS(nullptr, kStoreyDictionary).set(kStoreyKey, m_drawingText, VST_DRAWING);
}

void nvkGeschossManager::addGeschoss(const nvkGeschossRecord& storey)
{
    m_storeys.push_back(storey);
    // The first storey becomes the current one; later additions leave the choice alone.
    if (m_current < 0) m_current = 0;
    storeInDrawing();
}

void nvkGeschossManager::clear()
{
    // The emptied list is stored too, as index -1 without storey lines, so the drawing later
    // brings back "no storeys" rather than leaving another drawing's in force.
    m_storeys.clear();
    m_current = -1;
    storeInDrawing();
}

const nvkGeschossRecord* nvkGeschossManager::geschossAt(int index) const
{
    if (index < 0 || index >= count()) return nullptr;
    // The pointer leads into the vector and is good only until the storeys change, which includes
    // a reload by instance().
    return &m_storeys[index];
}

bool nvkGeschossManager::setCurGeschoss(int index)
{
    if (index < 0 || index >= count()) return false;
    m_current = index;
    storeInDrawing();
    return true;
}

bool nvkGeschossManager::getCurGeschossHoehenMM(double levels[4]) const
{
    const nvkGeschossRecord* storey = geschossAt(m_current);
    for (int i = 0; i < 4; ++i) levels[i] = storey ? storey->levels[i] : 0.0;
    return storey != nullptr;
}

bool nvkGeschossManager::getCurGeschossHoehenReal(double levels[4], double unitFactor) const
{
    bool found = getCurGeschossHoehenMM(levels);
    for (int i = 0; i < 4; ++i) levels[i] *= unitFactor;
    return found;
}

int nvkGeschossManager::getGeschossDatenFromAbsolut(double height) const
{
    for (int i = 0; i < count(); ++i) {
        // The floor counts as inside and the ceiling as outside, both shifted down by 1e-9 against
        // rounding. With storeys 0 to 3000 and 3000 to 6000, height 3000 belongs to the upper one.
        // Where ranges overlap, the first in the list wins.
        if (height >= m_storeys[i].levels[0] - 1e-9 && height < m_storeys[i].levels[3] - 1e-9) return i;
    }
    return -1;
}

std::wstring nvkGeschossManager::getHoehenString(double value, int format, int reference) const
{
    return heightText(value, format, reference, geschossAt(m_current));
}

bool nvkGeschossManager::getHoehenString(double value, int format, std::wstring& text) const
{
    // In a storey from 3000 to 6000, height 3100 in format 2 gives "+0.10 m RFB".
    const int holding = getGeschossDatenFromAbsolut(value);
    text = heightText(value, format, 0, geschossAt(holding >= 0 ? holding : m_current));
    return holding >= 0;
}

std::wstring nvkGeschossManager::heightText(double value, int format, int reference, const nvkGeschossRecord* storey)
{
    static const wchar_t* const kSuffix[4] = {L" RFB", L" FFB", L" UKRD", L" OKD"};
    double shown = value;
    const wchar_t* suffix = L"";
    // Without a storey or with a reference outside 0 to 3 the value stays absolute and gets no
    // suffix.
    if (reference >= 0 && reference <= 3 && storey) {
        shown = value - storey->levels[reference];
        suffix = kSuffix[reference];
    }
    std::wstring buffer;
    switch (format) {
    case 0:
        buffer = sformat(L"%.0f", shown);
        return buffer;
    case 1:
        buffer = sformat(L"%.3f", shown / 1000.0);
        return buffer;
    default: {
        // Rounding to whole centimetres comes first, so that -4 mm is already a zero when the sign
        // is tested below and prints as "+0.00 m".
        double metres = std::round(shown / 10.0) / 100.0;
        if (metres == 0.0) metres = 0.0;  // no "-0.00"
        buffer = sformat(L"%+.2f m", metres);
        return std::wstring(buffer) + suffix;
    }
    }
}

bool nvkGeschossManager::getCurGeschossHoehenMM(std::array<double, 6>& levels) const
{
    double four[4] = {0.0, 0.0, 0.0, 0.0};
    const bool found = getCurGeschossHoehenMM(four);
    levels = {four[0], four[1], four[2], four[3], four[3], four[3]};
    return found;
}

std::wstring nvkGeschossManager::getActSelection() const
{
    return nvkFrameworkManager::instance()->currentStorey();
}

void nvkGeschossManager::setActSelection(const std::wstring& storeyKey)
{
    nvkFrameworkManager* framework = nvkFrameworkManager::instance();
    // setCurrent takes all four parts, so the other three are handed back unchanged. This changes
    // the layer scheme's storey only, not the current index or the drawing's text.
    framework->setCurrent(storeyKey, framework->currentPlant(), framework->currentTrade(), framework->currentPlanType());
}
