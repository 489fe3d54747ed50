/*
 * Numbers pipe parts and network components by handing five callbacks to nvkPositionenManager,
 * which runs the command. The callbacks share three parallel arrays: posCollectNumbers refills
 * them through posCacheObject, and posFindEqualNumber searches them for an equal part. The arrays
 * outlast a run and are emptied by the next collection or by nvkPipeNumberingDetach.
 */
#include "nvkPipeNumbering.h"

#include <memory>
#include <vector>

#include "AcDbEntity.h"
#include "CTranslationManager.h"
#include "NORVAKVARS.h"
#include "WinMessageBox.h"
#include "nvkBauteildaten.h"
#include "nvkDbBaseObject.h"
#include "nvkDbNetComponent.h"
#include "nvkDbNumberManager.h"
#include "nvkDbPipeBaseObject.h"
#include "nvkPipeLabels.h"
#include "nvkPositionenManager.h"
#include "nvkTubeplanModule.h"

namespace {

// The run's cache: per object its full part data and its two numbers, at the same index.
std::vector<std::unique_ptr<nvkBauteildaten>> g_data;
std::vector<int> g_numbers;
std::vector<int> g_subNumbers;

// Returns null when the object does not open. The caller owns the data, which stays usable after
// the part is closed.
std::unique_ptr<nvkBauteildaten> fullData(AcDbObjectId object)
{
    nvkDbBaseObject* part = nullptr;
    if (acdbOpenObject(part, object, AcDb::kForRead) != Acad::eOk || !part) return nullptr;
    std::unique_ptr<nvkBauteildaten> data(part->getBauteilDaten(nvkBauteildaten::kAllData));
    part->close();
    return data;
}

}  // namespace

bool posIsSupported(AcDbObjectId object)
{
    AcDbEntity* entity = nullptr;
    if (acdbOpenObject(entity, object, AcDb::kForRead) != Acad::eOk || !entity) return false;
    const bool supported = nvkDbPipeBaseObject::cast(entity) || nvkDbNetComponent::cast(entity);
    // Closed before the message box, so the entity is not held open while the user reads it.
    entity->close();
    if (!supported)
        MessageBoxW(nullptr, nvkTubeplanText(L"Nicht unterstütztes Objekt.").c_str(), L"", MB_OK);
    return supported;
}

bool posCollectNumbers(const AcDbObjectIdArray& objects, nvkDbNumberManager* manager)
{
    g_data.clear();
    g_numbers.clear();
    g_subNumbers.clear();
    // The result is ignored on purpose of the loop: an object that cannot be read is skipped and
    // the rest are still cached.
    for (int i = 0; i < objects.length(); ++i) posCacheObject(objects[i], manager);
    return true;
}

bool posCacheObject(AcDbObjectId object, nvkDbNumberManager* manager)
{
    std::unique_ptr<nvkBauteildaten> data = fullData(object);
    // Both checks come before the first push_back, so a failure cannot leave the arrays with
    // different lengths.
    if (!data || !manager) return false;
    int number = 0;
    int subNumber = 0;
    manager->getNumbers(object, number, subNumber);
    g_data.push_back(std::move(data));
    g_numbers.push_back(number);
    g_subNumbers.push_back(subNumber);
    return true;
}

// The first equal entry wins, and its number may be 0 if that part has none yet. Without a match
// both outputs stay untouched.
bool posFindEqualNumber(AcDbObjectId object, int& number, int& subNumber)
{
    std::unique_ptr<nvkBauteildaten> data = fullData(object);
    if (!data) return false;
    for (std::size_t i = 0; i < g_data.size(); ++i) {
        if (g_data[i]->isEqualBauteilForPosliste(*data)) {
            number = g_numbers[i];
            subNumber = g_subNumbers[i];
            return true;
        }
    }
    return false;
}

bool posPlaceLabel(AcDbObjectId object, const AcGePoint3d& point)
{
    NORVAKVARS vars;
    const std::wstring labelName = vars.getString(L"PIPING_LABEL_NAME", std::wstring(), VST_DECLARED);
    const int mode = labelModeFromSettings();
    CTranslationManager* translation = CTranslationManager::GetInstance();
    // The label is placed in the print language, and the reset must follow placeLabel.
    translation->SetLanguage(translation->GetActualPrintLanguage());
    const AcGePoint3d pick = point;
    placeLabel(labelName, mode, object, pick);
    translation->ResetLanguage();
    return true;
}

int posCacheSize()
{
    return static_cast<int>(g_data.size());
}

void cmdP3dPositionieren()
{
    nvkPositionenManager::startPositionieren(L"PIPING", &posIsSupported, &posCollectNumbers, &posCacheObject,
                                             &posFindEqualNumber, &posPlaceLabel);
}


void nvkPipeNumberingDetach()
{
    g_data.clear();
    g_numbers.clear();
    g_subNumbers.clear();
}
