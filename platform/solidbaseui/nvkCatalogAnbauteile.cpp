// Add-on parts of a placed catalogue product: each made from its drawing as a network
// component, placed at the part it sits on and appended beside it.
#include <string>
#include <vector>

#include "AcDbBlockTableRecord.h"
#include "AcGeMatrix3d.h"
#include "HostLog.h"
#include "NvkAnschluss.h"
#include "nvkAttachNetComponents.h"
#include "nvkCatalogCmds.h"
#include "nvkCatalogManager.h"
#include "nvkDbNetComponent.h"
#include "nvkNewNetComponent.h"

namespace {

constexpr int kAddOnPartClass = 2040;

// The port of a connection number ("1" is the first connection); null when there is none.
const NvkAnschluss* portNamed(const nvkDbNetComponent* part, const std::wstring& name, int& index)
{
    index = -1;
    if (name.empty() || name.find_first_not_of(L"0123456789") != std::wstring::npos) return nullptr;
    index = static_cast<int>(std::wcstol(name.c_str(), nullptr, 10)) - 1;
    const NvkAnschluss* port = index >= 0 ? part->getAnschluss(index) : nullptr;
    if (!port) index = -1;
    return port;
}

struct Walk {
    std::wstring catalogue;
    std::wstring folder;
    AcDbObjectId owner;
    AcDbObjectId component;
    AcDbObjectIdArray* ids = nullptr;
    int added = 0;
    bool stopped = false;
};

// Places the add-on parts of one group on the part `at` (open neither), depth first.
void placeGroup(Walk& walk, const std::vector<const nvkCatalogAnbauteil*>& group, AcDbObjectId at)
{
    for (const nvkCatalogAnbauteil* addOn : group) {
        if (walk.stopped) return;
        nvkDbNetComponent* made = nullptr;
        AcDbObjectId placed;
        if (!newNetComponent(made, 1.0, walk.folder, addOn->getFileName(), false, walk.owner.database())) {
            acutPrintError(L"Anbauteil \"%ls\": Zeichnung \"%ls\" nicht vorhanden.", addOn->getArtNr().c_str(),
                       (walk.folder + L"/" + addOn->getFileName()).c_str());
        } else {
            made->setCatalogKuerzel(walk.catalogue);
            made->setKDXKuerzel(std::wstring());
            made->setArtikelNummer(addOn->getArtNr());
            made->setHerstellerName(addOn->getHersteller());
            made->setKurztext(addOn->getKtext());
            made->setBauteilGruppenTyp(3);
            made->setBauteilKlasse(kAddOnPartClass);
            nvkDbNetComponent* base = nullptr;
            AcDbBlockTableRecord* block = nullptr;
            bool ok = acdbOpenObject(base, at, AcDb::kForWrite) == Acad::eOk;
            if (ok) made->setPropertiesFrom(base);
            ok = ok && acdbOpenObject(block, walk.owner, AcDb::kForWrite) == Acad::eOk;
            ok = ok && block->appendAcDbEntity(placed, made) == Acad::eOk;
            if (block) block->close();
            if (ok) {
                ok = attachNetComponentsToEachOther(base, made, addOn->getAttNameProduct(), addOn->getAttNameAnbau());
                if (!ok) made->erase();
                made->close();
            } else {
                delete made;
            }
            if (base) base->close();
            if (!ok) {
                // A part that cannot sit where the catalogue says ends the walk; what was
                // placed stays.
                acutPrintError(L"Anbauteil \"%ls\" konnte nicht angebaut werden.", addOn->getArtNr().c_str());
                walk.stopped = true;
                return;
            }
            walk.ids->append(placed);
            ++walk.added;
        }
        std::vector<const nvkCatalogAnbauteil*> own;
        int cursor = -1;
        if (addOn->getAnbauteile(own, cursor)) placeGroup(walk, own, placed.isNull() ? at : placed);
    }
}

}  // namespace

bool attachNetComponentsToEachOther(nvkDbNetComponent* base, nvkDbNetComponent* part, const std::wstring& baseName,
                                    const std::wstring& partName)
{
    if (!base || !part) return false;
    if (baseName.empty() && partName.empty()) {
        // Drawn in the coordinates of the part it sits on: it goes where that part went.
        return part->transformBy(base->getTransform()) == Acad::eOk;
    }
    int baseIndex = -1, partIndex = -1;
    const NvkAnschluss* to = portNamed(base, baseName, baseIndex);
    const NvkAnschluss* from = portNamed(part, partName, partIndex);
    if (!to || !from) return false;
    // The two connections face each other: the part's connection frame is laid onto the
    // base's with its Y axis and normal turned round.
    const AcGeVector3d fx = from->getXVec().normal(), fy = from->getYVec().normal();
    const AcGeVector3d tx = to->getXVec().normal(), ty = to->getYVec().normal();
    const AcGeMatrix3d move = AcGeMatrix3d::alignCoordSys(from->getPosition(), fx, fy, fx.crossProduct(fy),
                                                          to->getPosition(), tx, -ty, -(tx.crossProduct(ty)));
    if (part->transformBy(move) != Acad::eOk) return false;
    // Joined only when both are in a drawing; parts made outside one are joined when appended.
    if (base->objectId().isNull() || part->objectId().isNull()) return true;
    return part->connectTo(partIndex, base, baseIndex) == Acad::eOk;
}

int nvkCatalogCmds::addAnbauteile(const nvkCatalogProduct& product, AcDbObjectIdArray& ids)
{
    if (ids.isEmpty()) return 0;
    std::vector<const nvkCatalogAnbauteil*> group;
    int cursor = -1;
    if (!product.getAnbauteile(group, cursor)) return 0;
    const nvkCatalogInfo* info = nvkDtCatalogManager::getDtInstance()->findCatalogInfo(product.getCatalogueId());
    if (!info || info->getStrRootPath().empty()) return 0;
    Walk walk;
    walk.catalogue = product.getCatalogueId();
    walk.folder = info->getStrRootPath();
    walk.component = ids[0];
    walk.ids = &ids;
    {
        AcDbEntity* component = nullptr;
        if (acdbOpenObject(component, walk.component, AcDb::kForRead) != Acad::eOk) return 0;
        walk.owner = component->ownerId();
        component->close();
    }
    placeGroup(walk, group, walk.component);
    return walk.added;
}

namespace {

void appendNested(const nvkCatalogAnbauteil& part, std::vector<int>& indices)
{
    std::vector<const nvkCatalogAnbauteil*> own;
    int cursor = -1;
    if (!part.getAnbauteile(own, cursor) || own.empty()) return;
    indices.push_back(0);
    appendNested(*own.front(), indices);
}

}  // namespace

int nvkCatalogCmds::getAnbauteileIndicesFor(const nvkCatalogProduct& product, std::vector<int>& indices)
{
    indices.clear();
    std::vector<const nvkCatalogAnbauteil*> group;
    int cursor = -1;
    if (!product.getAnbauteile(group, cursor)) return 0;
    for (std::size_t i = 0; i < group.size(); ++i) {
        if (i > 0) indices.push_back(-1);
        indices.push_back(static_cast<int>(i));
        appendNested(*group[i], indices);
    }
    return static_cast<int>(indices.size());
}
