#include "RegenCheck.h"

#include <string>

#include "AcDbDatabase.h"
#include "AcDbEntity.h"
#include "AcEdSelectionSet.h"
#include "AcGiDrawRecorder.h"
#include "AcGiGraphicsCache.h"
#include "AcRxClass.h"
#include "DrawRecord.h"
#include "nvkDbBaseObject.h"
#include "nvkDispCfgManager.h"

namespace {

// Points transformed in place (a moved part's kept meshes) and points computed afresh agree
// to rounding; anything a person could see differs by far more.
constexpr double kTolerance = 1e-9;

// The display modes a view may be switched to. The check draws in the one in force: a first draw
// in another one may add what that mode draws with to the drawing (the single-line view's
// symbol blocks), which a check must never do.
const int kDisplayModes[] = {nvkVpDispCfg::kVereinfacht, nvkVpDispCfg::kDetailliert, nvkVpDispCfg::kEinStrich};
// The regeneration kinds the views draw with; the host's own pictures, SVG and DXF are all drawn
// as the standard display, the first.
const AcGiRegenType kRegenTypes[] = {kAcGiStandardDisplay, kAcGiHideOrShadeCommand, kAcGiShadedDisplay};

struct View {
    const wchar_t* name;
    AcGePoint3d camera;
    AcGeVector3d up;
};
const View kViews[] = {
    {L"plan", AcGePoint3d(0, 0, 1), AcGeVector3d(0, 1, 0)},
    {L"iso", AcGePoint3d(1, -1, 1), AcGeVector3d(-1, 1, 2).normal()},
};

const wchar_t* regenName(AcGiRegenType type)
{
    switch (type) {
    case kAcGiHideOrShadeCommand: return L"hide/shade";
    case kAcGiShadedDisplay: return L"shaded";
    default: return L"standard";
    }
}

std::wstring widen(const std::string& text) { return std::wstring(text.begin(), text.end()); }

bool isAccepted(const std::wstring& className, const std::string& difference)
{
    for (const RegenCheck::Accepted& known : RegenCheck::accepted()) {
        if (known.className == className && difference.compare(0, known.difference.size(), known.difference) == 0)
            return true;
    }
    return false;
}

}  // namespace

struct RegenCheck::Setting {
    int displayMode = 0;
    AcGiRegenType regenType = kAcGiStandardDisplay;
    const View* view = nullptr;
    std::unique_ptr<AcGiGraphicsCache> fresh;  // the fresh draws, with what each read
};

const std::vector<RegenCheck::Accepted>& RegenCheck::accepted()
{
    static const std::vector<Accepted> known;
    return known;
}

RegenCheck::RegenCheck(bool everyRegenerationKind)
{
    for (int mode : kDisplayModes) {
        for (AcGiRegenType regen : kRegenTypes) {
            if (!everyRegenerationKind && regen != kAcGiStandardDisplay) continue;
            for (const View& view : kViews) {
                Setting setting;
                setting.displayMode = mode;
                setting.regenType = regen;
                setting.view = &view;
                setting.fresh = std::make_unique<AcGiGraphicsCache>();
                setting.fresh->setKeepPolicy(AcGiGraphicsCache::KeepPolicy::FromFirstDraw);
                setting.fresh->setFollowsDisplayConfiguration(false);
                m_settings.push_back(std::move(setting));
            }
        }
    }
}

RegenCheck::~RegenCheck() = default;

void RegenCheck::clear()
{
    for (Setting& setting : m_settings) setting.fresh->clear();
    m_started = false;
}

std::vector<std::wstring> RegenCheck::run(AcDbDatabase* database)
{
    std::vector<std::wstring> differences;
    if (!database) return differences;
    // A command that changed how parts are shown starts every entity over.
    const std::uint64_t configuration = acgiDisplayConfigurationStamp();
    if (m_started && configuration != m_configuration) clear();
    const std::vector<AcDbObjectId> entities = arxEntitiesInDrawingOrder(database);
    nvkDispCfgManager& manager = nvkDispCfgManager::instance();
    AcGiDrawRecorder recorder;
    recorder.setDatabase(database);
    const int displayMode = manager.getVpDispCfg()->bauteilDisplayMode();
    for (Setting& setting : m_settings) {
        if (setting.displayMode != displayMode) continue;
        recorder.setRegenType(setting.regenType);
        recorder.setView(setting.view->camera, AcGePoint3d::kOrigin, setting.view->up);
        for (const AcDbObjectId& id : entities) {
            // Nothing the last fresh draw read has changed: it would draw the same again.
            if (setting.fresh->isValid(id, recorder)) continue;
            AcDbEntity* entity = nullptr;
            if (acdbOpenObject(entity, id, AcDb::kForRead) != Acad::eOk) continue;
            EntityGraphics usual;
            recorder.drawEntityApart(entity, usual);
            const std::wstring className = entity->isA() ? entity->isA()->name() : L"?";
            entity->close();
            std::shared_ptr<const EntityGraphics> fresh;
            {
                nvkDbBaseObject::FreshGeometryScope afresh;
                fresh = setting.fresh->regenerate(recorder, id);
            }
            if (!fresh) continue;
            std::string difference = firstDifferenceWithin(usual.record, fresh->record, kTolerance);
            if (difference.empty() && usual.drawResult != fresh->drawResult) difference = "draw result";
            if (difference.empty() || isAccepted(className, difference)) continue;
            differences.push_back(L"Kept graphics of " + className + L" " + id.handle().text() +
                                  L" differ from a fresh draw (display mode " + std::to_wstring(setting.displayMode) +
                                  L", " + regenName(setting.regenType) + L", " + setting.view->name +
                                  L" view): " + widen(difference) + L".");
        }
    }
    m_configuration = configuration;
    m_started = true;
    return differences;
}
