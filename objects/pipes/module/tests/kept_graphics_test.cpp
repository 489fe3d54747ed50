// What a part draws from its kept graphics (its geometry caches) is what it draws afresh, after
// every change of a state its views read: ports joined and freed, insulation, a neighbour's
// size; in every display mode, regeneration kind and view direction the views draw.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "AcDbObjectPointer.h"
#include "AcGiDrawRecorder.h"
#include "DrawRecord.h"
#include "ModelSpaceRenderer.h"
#include "NvkAnschluss.h"
#include "nvkDbConnectedObject.h"
#include "nvkDbPipeBaseObject.h"
#include "nvkDbRohr.h"
#include "nvkDispCfgManager.h"
#include "nvkVpDispCfg.h"
#include "parts_of_every_kind.h"

namespace {

// Draws model space twice for each display mode, regeneration kind and view direction, once with
// the parts' caches left as they are and once after dropping them, and compares the two recordings
// primitive by primitive. A cache can only be caught stale if it was filled before a change, so
// drawing has to come before changing. The test's scopes share one scene, and each starts from the
// state the previous one left, so their order matters. The display mode sits in a configuration
// shared through a singleton; recording sets it and the fixture puts it back at the end.
struct Regeneration {
    std::string name;
    int displayMode;
    AcGiRegenType regen;
    AcGeVector3d direction;
};

// Three modes times three regeneration kinds times two directions give 18 entries, the mode
// varying slowest.
std::vector<Regeneration> everyRegeneration()
{
    struct Named {
        const char* name;
        AcGiRegenType regen;
    };
    const Named regens[] = {{"standard", kAcGiStandardDisplay},
                            {"hide", kAcGiHideOrShadeCommand},
                            {"shaded", kAcGiShadedDisplay}};
    const AcGeVector3d directions[] = {AcGeVector3d(0, 0, 1), AcGeVector3d(1, -1, 1)};
    std::vector<Regeneration> all;
    for (int mode : {nvkVpDispCfg::kVereinfacht, nvkVpDispCfg::kDetailliert, nvkVpDispCfg::kEinStrich}) {
        for (const Named& regen : regens) {
            for (int d = 0; d < 2; ++d) {
                all.push_back({"mode " + std::to_string(mode) + ", " + regen.name + (d == 0 ? ", plan" : ", iso"),
                               mode, regen.regen, directions[d]});
            }
        }
    }
    return all;
}

// Per drawn entity (in model-space order) its class and primitive count: names the part whose
// pictures differ.
std::string entitySummary(const DrawRecord& record)
{
    std::string summary;
    for (const DrawPrimitive& p : record.primitives) {
        // Drawables nested in another one are skipped, since the count of their outermost parent
        // spans them.
        if (p.kind != PrimitiveKind::Drawable || p.parent != -1) continue;
        // The index comes from the element's address, so the loop variable must stay a reference
        // into the vector; a copy would give a meaningless difference. A drawable at index 4 whose
        // endIndex is 9 is listed with 5.
        const int index = static_cast<int>(&p - record.primitives.data());
        summary += std::string(p.className.begin(), p.className.end()) + ":" + std::to_string(p.endIndex - index) + " ";
    }
    return summary;
}

class KeptGraphics {
public:
    // The copy is taken before pipes are joined. Joining adds entries to scene.parts, so loops
    // over this copy visit the original parts only.
    KeptGraphics() { m_pipes = scene.parts; }

    ~KeptGraphics() { config()->setBauteilDisplayMode(nvkVpDispCfg::kDetailliert); }

    static nvkVpDispCfg* config() { return nvkDispCfgManager::instance().getVpDispCfgForWrite(); }

    // Model space drawn as the host regenerates it; with `fresh` every part's kept graphics are
    // dropped first.
    DrawRecord record(const Regeneration& r, bool fresh)
    {
        config()->setBauteilDisplayMode(r.displayMode);
        if (fresh) {
            // Joined pipes are registered in scene.parts too, so their caches are dropped along
            // with those of the original parts.
            for (const auto& [name, id] : scene.parts) {
                AcDbObjectPointer<nvkDbBaseObject> part(id, AcDb::kForRead);
                if (part.openStatus() == Acad::eOk) part->resetAllGeoCaches();
            }
        }
        AcGiDrawRecorder recorder(r.regen);
        const AcGeVector3d unit = r.direction.normal();
        // The up vector must not be parallel to the viewing direction: the plan view looks along Z
        // and takes Y as up, the iso view takes Z.
        recorder.setView(AcGePoint3d::kOrigin + unit * 1e5, AcGePoint3d::kOrigin,
                         unit.isParallelTo(AcGeVector3d::kZAxis) ? AcGeVector3d::kYAxis : AcGeVector3d::kZAxis);
        EXPECT_EQ(recordModelSpace(scene.db(), recorder), Acad::eOk);
        DrawRecord taken = recorder.takeRecord();
        // A part replaying its kept graphics asks for no deviation: what is drawn is compared.
        taken.deviationQueries.clear();
        return taken;
    }

    // Every regeneration drawn once, so that each keeps its graphics.
    void drawEveryRegeneration()
    {
        for (const Regeneration& r : everyRegeneration()) record(r, false);
    }

    // Draws every regeneration from the graphics kept before the change and afresh.
    void expectKeptIsFresh()
    {
        const std::vector<Regeneration> all = everyRegeneration();
        std::vector<DrawRecord> kept;
        // All kept pictures are recorded before the first fresh one. A fresh recording drops the
        // caches of every part, so alternating the two would leave later combinations nothing kept
        // from before the change.
        for (const Regeneration& r : all) kept.push_back(record(r, false));
        for (std::size_t i = 0; i < all.size(); ++i) {
            SCOPED_TRACE(all[i].name);
            const DrawRecord fresh = record(all[i], true);
            EXPECT_EQ(firstDifference(kept[i], fresh), "") << "kept:  " << entitySummary(kept[i]) << "\nfresh: "
                                                          << entitySummary(fresh);
        }
    }

    // A short pipe of the port's size joined at every free own port of every part.
    void joinPipesAtFreePorts()
    {
        for (const auto& [name, id] : m_pipes) {
            std::vector<std::pair<int, AcGePoint3d>> free;
            std::vector<AcGeVector3d> normals;
            std::vector<double> sizes;
            {
                // Port data is copied out inside this block, so the part is closed again before
                // connectAnschluesse works on it by id.
                AcDbObjectPointer<nvkDbConnectedObject> part(id, AcDb::kForRead);
                ASSERT_EQ(part.openStatus(), Acad::eOk);
                for (int i = 0; i < part->anschlussAnzahl(false); ++i) {
                    const NvkAnschluss* port = part->getAnschluss(i);
                    if (!port || !port->isFree()) continue;
                    free.push_back({i, port->getPosition()});
                    normals.push_back(port->getNormal());
                    sizes.push_back(port->getDn());
                }
            }
            // The three vectors are filled together, so index k means the same port in each.
            for (std::size_t k = 0; k < free.size(); ++k) {
                AcDbObjectId row = scene.row(L"RWB_ROHR", sizes[k], false);
                // A port size without a pipe row of its own gets the size 50 row.
                if (row.isNull()) row = scene.row(L"RWB_ROHR", 50);
                auto* pipe = new nvkDbRohr();
                pipe->setObjZeinh(1.0);
                pipe->setSystemDruckAt(0, 6.0);
                pipe->setSwitchedRecordUsage(0);
                pipe->setDimensions(row);
                pipe->setBezugAt(0, 4);
                // A port without a direction gets a pipe along X. With a normal of (0, 0, 2) at
                // the origin, the pipe runs from there to (0, 0, 500).
                const AcGeVector3d out = normals[k].isZeroLength() ? AcGeVector3d::kXAxis : normals[k].normal();
                pipe->setGeometry(free[k].second, free[k].second + out * 500.0, out.perpVector().normal());
                const AcDbObjectId pipeId = addToModelSpace(scene.db(), pipe);
                ASSERT_FALSE(pipeId.isNull());
                scene.parts[name + L" joined pipe " + std::to_wstring(free[k].first)] = pipeId;
                m_joined.push_back(pipeId);
                EXPECT_EQ(nvkDbConnectedObject::connectAnschluesse(id, free[k].first, pipeId, 0), Acad::eOk);
            }
        }
    }

    // A failed ASSERT leaves only this function: the remaining ids stay unchanged and the calling
    // test carries on.
    void forEachPart(const std::function<void(nvkDbPipeBaseObject&)>& change, const std::vector<AcDbObjectId>& ids)
    {
        for (const AcDbObjectId& id : ids) {
            AcDbObjectPointer<nvkDbPipeBaseObject> part(id, AcDb::kForWrite);
            ASSERT_EQ(part.openStatus(), Acad::eOk);
            change(*part.object());
        }
    }

    std::vector<AcDbObjectId> firstParts() const
    {
        std::vector<AcDbObjectId> ids;
        for (const auto& [name, id] : m_pipes) ids.push_back(id);
        return ids;
    }

    PartsOfEveryKind scene;
    std::map<std::wstring, AcDbObjectId> m_pipes;  // the scene's own parts
    std::vector<AcDbObjectId> m_joined;            // the pipes joined to them
};

TEST(KeptGraphics, AfterEveryStateChangeThePartsDrawWhatTheyDrawAfresh)
{
    KeptGraphics k;
    k.drawEveryRegeneration();
    {
        SCOPED_TRACE("as placed");
        k.expectKeptIsFresh();
    }
    {
        SCOPED_TRACE("a pipe joined at every free port");
        k.joinPipesAtFreePorts();
        k.expectKeptIsFresh();
    }
    {
        SCOPED_TRACE("every part's insulation changed");
        // The preceding comparison dropped caches with each fresh drawing, so every combination is
        // drawn again to have pictures from before the new thickness.
        k.drawEveryRegeneration();
        k.forEachPart(
            [](nvkDbPipeBaseObject& part) {
                double thickness = 40.0;
                part.applyIsostaerke(thickness);
            },
            k.firstParts());
        k.expectKeptIsFresh();
    }
    {
        SCOPED_TRACE("every joined pipe one size larger");
        k.drawEveryRegeneration();
        const AcDbObjectId larger = k.scene.row(L"RWB_ROHR", 80);
        ASSERT_FALSE(larger.isNull());
        // Only the joined pipes are edited here, so an original part whose picture depends on its
        // neighbour's size has to notice a change made elsewhere.
        k.forEachPart([&](nvkDbPipeBaseObject& part) { part.changePartRecord(larger, true); }, k.m_joined);
        k.expectKeptIsFresh();
    }
    {
        SCOPED_TRACE("the joined pipes freed again");
        k.drawEveryRegeneration();
        for (const AcDbObjectId& id : k.m_joined) {
            // Port 0 is the end by which each pipe was joined.
            EXPECT_EQ(nvkDbConnectedObject::disconnectAnschluss(id, 0), Acad::eOk);
        }
        k.expectKeptIsFresh();
    }
}

}  // namespace
