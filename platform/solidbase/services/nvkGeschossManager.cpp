#include "nvkGeschossManager.h"

#include "nvkFrameworkManager.h"

#include <cmath>
#include <cwchar>

nvkGeschossManager* nvkGeschossManager::instance()
{
    static nvkGeschossManager manager;
    return &manager;
}

void nvkGeschossManager::addGeschoss(const nvkGeschossRecord& storey)
{
    m_storeys.push_back(storey);
    if (m_current < 0) m_current = 0;
}

void nvkGeschossManager::clear()
{
    m_storeys.clear();
    m_current = -1;
}

const nvkGeschossRecord* nvkGeschossManager::geschossAt(int index) const
{
    if (index < 0 || index >= count()) return nullptr;
    return &m_storeys[index];
}

bool nvkGeschossManager::setCurGeschoss(int index)
{
    if (index < 0 || index >= count()) return false;
    m_current = index;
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
        if (height >= m_storeys[i].levels[0] - 1e-9 && height < m_storeys[i].levels[3] - 1e-9) return i;
    }
    return -1;
}

std::wstring nvkGeschossManager::getHoehenString(double value, int format, int reference) const
{
    static const wchar_t* const kSuffix[4] = {L" RFB", L" FFB", L" UKRD", L" OKD"};
    double shown = value;
    const wchar_t* suffix = L"";
    const nvkGeschossRecord* storey = geschossAt(m_current);
    if (reference >= 0 && reference <= 3 && storey) {
        shown = value - storey->levels[reference];
        suffix = kSuffix[reference];
    }
    wchar_t buffer[64];
    switch (format) {
    case 0:
        std::swprintf(buffer, 64, L"%.0f", shown);
        return buffer;
    case 1:
        std::swprintf(buffer, 64, L"%.3f", shown / 1000.0);
        return buffer;
    default: {
        double metres = std::round(shown / 10.0) / 100.0;
        if (metres == 0.0) metres = 0.0;  // no "-0.00"
        std::swprintf(buffer, 64, L"%+.2f m", metres);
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
    framework->setCurrent(storeyKey, framework->currentPlant(), framework->currentTrade(), framework->currentPlanType());
}
