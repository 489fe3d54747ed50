// Regeneration speed of Tubecore's pipe parts: 10,000 straight pipes and 1,000 hoses of the
// sample steel parts set, every registered view of each part drawn for a plan and an isometric
// viewport, once with the parts' geometry caches emptied before each draw (cold) and once
// replaying the caches of the previous regeneration (warm).
//
// BM_...ByView repeat this one view at a time.
//
// BM_Host... regenerate the same parts the way the host's viewer does: each viewport has a
// draw recorder and a graphics cache. The straight pipes are regenerated at 10,000 and 100,000
// (the drawing grows to 100,000 pipes for the second size, the other benchmarks keep the first
// 10,000). Goal: warm at least 10 times faster than cold at both sizes; the counters cache_MB
// (what the two viewports' caches keep) and peak_MB (the process's peak) give the memory
// beside it. Uncached: every entity drawn into the recorder, as the host did before it kept
// graphics. Cold: the cache and the parts' geometry caches emptied before each pass, so every
// entity is drawn and kept. Warm: nothing changed since the last pass, so every entity's kept
// record is checked and replayed; a second goal: its time per pipe at 100,000 within 1.3 times
// that at 10,000. The caches keep from the first draw; cadhost's keeps from the second (a single
// picture keeps nothing), so there the warm passes begin at the third regeneration.
//
// The draws go to a sink that only counts what it is given, so the numbers are the module's
// own work, not that of a display pipeline; the host benchmarks count what the viewports show
// after the timed passes. Hoses keep their fitted run across regenerations:
// the cold case empties the geometry caches only, as a regeneration after a view change does;
// the counter path_fits (paths fitted during the timed passes) stays 0.
//
// The parts sets are read from $NORVAK_DATA_DIR/partssets, else from the nearest "data"
// folder above the working directory or the program.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbDictionary.h"
#include "AcGi.h"
#include "AcGiDrawRecorder.h"
#include "AcGiDrawable.h"
#include "AcGiGraphicsCache.h"
#include "AcRx.h"
#include "nvkDbFlexRohr.h"
#include "nvkFlexPathFit.h"
#include "nvkDbRohr.h"
#include "nvkDispCfgManager.h"
#include "nvkIsoDictRec.h"
#include "nvkPartsDataDict.h"
#include "nvkPartsSet.h"
#include "nvkPartsSetsManager.h"
#include "nvkStraightPipeRecipe.h"

extern "C" AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message, void* packet);

namespace {

constexpr int kStraightPipes = 10000;
constexpr int kMostStraightPipes = 100000;
constexpr int kHoses = 1000;

// --- A draw that counts what it is given ---------------------------------------------------

struct Counts {
    long long primitives = 0;
    long long vertices = 0;
};

class SinkTraits : public AcGiDrawableTraits {
public:
    void setColor(Adesk::UInt16 colorIndex) override { m_color = colorIndex; }
    void setTrueColor(const AcCmEntityColor& color) override { m_trueColor = color; }
    void setLayer(AcDbObjectId layerId) override { m_layer = layerId; }
    void setLineType(AcDbObjectId linetypeId) override { m_linetype = linetypeId; }
    void setLineWeight(AcDb::LineWeight weight) override { m_weight = weight; }
    void setLineTypeScale(double scale) override { m_linetypeScale = scale; }
    void setMaterial(AcDbObjectId materialId) override { m_material = materialId; }
    void setSelectionMarker(Adesk::LongPtr marker) override { m_marker = marker; }
    void setFillType(AcGiFillType fillType) override { m_fill = fillType; }
    void setTransparency(const AcCmTransparency& transparency) override { m_transparency = transparency; }
    void setThickness(double thickness) override { m_thickness = thickness; }
    Adesk::UInt16 color() const override { return m_color; }
    AcCmEntityColor trueColor() const override { return m_trueColor; }
    AcDbObjectId layerId() const override { return m_layer; }
    AcDbObjectId lineTypeId() const override { return m_linetype; }
    AcDb::LineWeight lineWeight() const override { return m_weight; }
    double lineTypeScale() const override { return m_linetypeScale; }
    AcDbObjectId materialId() const override { return m_material; }
    AcGiFillType fillType() const override { return m_fill; }
    AcCmTransparency transparency() const override { return m_transparency; }
    double thickness() const override { return m_thickness; }

private:
    Adesk::UInt16 m_color = 256;
    AcCmEntityColor m_trueColor;
    AcDbObjectId m_layer;
    AcDbObjectId m_linetype;
    AcDb::LineWeight m_weight = AcDb::kLnWtByLayer;
    double m_linetypeScale = 1.0;
    AcDbObjectId m_material;
    Adesk::LongPtr m_marker = 0;
    AcGiFillType m_fill = kAcGiFillNever;
    AcCmTransparency m_transparency;
    double m_thickness = 0.0;
};

class SinkContext : public AcGiContext {
public:
    explicit SinkContext(AcDbDatabase* db) : m_db(db) {}
    bool isPsOut() const override { return false; }
    bool isPlotGeneration() const override { return false; }
    AcDbDatabase* database() const override { return m_db; }

private:
    AcDbDatabase* m_db;
};

// Both the world and the viewport geometry, counting primitives and their points.
template <class Base>
class CountingGeometry : public Base {
public:
    CountingGeometry(Counts& counts, AcGiWorldDraw*& world, AcGiViewportDraw*& viewport)
        : m_counts(counts), m_world(world), m_viewport(viewport)
    {
    }
    bool circle(const AcGePoint3d&, double, const AcGeVector3d&) override { return add(1); }
    bool circle(const AcGePoint3d&, const AcGePoint3d&, const AcGePoint3d&) override { return add(3); }
    bool circularArc(const AcGePoint3d&, double, const AcGeVector3d&, const AcGeVector3d&, double,
                     AcGiArcType) override
    {
        return add(1);
    }
    bool circularArc(const AcGePoint3d&, const AcGePoint3d&, const AcGePoint3d&, AcGiArcType) override
    {
        return add(3);
    }
    bool polyline(Adesk::UInt32 count, const AcGePoint3d*, const AcGeVector3d*, Adesk::LongPtr) override
    {
        return add(count);
    }
    bool polygon(Adesk::UInt32 count, const AcGePoint3d*) override { return add(count); }
    bool polypoint(Adesk::UInt32 count, const AcGePoint3d*, const AcGeVector3d*, const Adesk::LongPtr*) override
    {
        return add(count);
    }
    bool mesh(Adesk::UInt32 rows, Adesk::UInt32 columns, const AcGePoint3d* vertices, const AcGiEdgeData*,
              const AcGiFaceData*, const AcGiVertexData*, bool) override
    {
        // Touch the last vertex so that the points are really there.
        if (vertices && rows && columns) benchmark::DoNotOptimize(vertices[rows * columns - 1].x);
        return add(rows * columns);
    }
    bool shell(Adesk::UInt32 vertexCount, const AcGePoint3d*, Adesk::UInt32, const Adesk::Int32*,
               const AcGiEdgeData*, const AcGiFaceData*, const AcGiVertexData*, const void*, bool) override
    {
        return add(vertexCount);
    }
    bool text(const AcGePoint3d&, const AcGeVector3d&, const AcGeVector3d&, double, double, double,
              const wchar_t*) override
    {
        return add(1);
    }
    bool xline(const AcGePoint3d&, const AcGePoint3d&) override { return add(2); }
    bool ray(const AcGePoint3d&, const AcGePoint3d&) override { return add(2); }
    bool draw(AcGiDrawable* drawable) override
    {
        if (!drawable) return false;
        if (!drawable->worldDraw(m_world) && m_viewport) drawable->viewportDraw(m_viewport);
        return false;
    }
    bool pushModelTransform(const AcGeMatrix3d& transform) override
    {
        m_stack.push_back(current() * transform);
        return false;
    }
    bool pushModelTransform(const AcGeVector3d& normal) override
    {
        m_stack.push_back(current() * AcGeMatrix3d::planeToWorld(normal));
        return false;
    }
    bool popModelTransform() override
    {
        if (!m_stack.empty()) m_stack.pop_back();
        return false;
    }
    AcGeMatrix3d getModelToWorldTransform() const override { return current(); }
    AcGeMatrix3d getWorldToModelTransform() const override { return current().inverse(); }

private:
    bool add(Adesk::UInt32 points)
    {
        ++m_counts.primitives;
        m_counts.vertices += points;
        return false;
    }
    AcGeMatrix3d current() const { return m_stack.empty() ? AcGeMatrix3d::kIdentity : m_stack.back(); }

    Counts& m_counts;
    AcGiWorldDraw*& m_world;
    AcGiViewportDraw*& m_viewport;
    std::vector<AcGeMatrix3d> m_stack;
};

class SinkViewport : public AcGiViewport {
public:
    explicit SinkViewport(const AcGeVector3d& viewDirection) : m_direction(viewDirection.normal()) {}
    void getCameraLocation(AcGePoint3d& location) const override
    {
        location = AcGePoint3d::kOrigin + m_direction * 1e5;
    }
    void getCameraTarget(AcGePoint3d& target) const override { target = AcGePoint3d::kOrigin; }
    void getCameraUpVector(AcGeVector3d& up) const override
    {
        up = m_direction.isParallelTo(AcGeVector3d::kZAxis) ? AcGeVector3d::kYAxis : AcGeVector3d::kZAxis;
    }
    AcGeVector3d viewDir() const override { return m_direction; }
    void getModelToEyeTransform(AcGeMatrix3d& transform) const override { transform = AcGeMatrix3d::kIdentity; }
    void getEyeToModelTransform(AcGeMatrix3d& transform) const override { transform = AcGeMatrix3d::kIdentity; }
    void getFrontAndBackClipValues(bool& clipFront, bool& clipBack, double& front, double& back) const override
    {
        clipFront = clipBack = false;
        front = back = 0.0;
    }

private:
    AcGeVector3d m_direction;
};

// The world and viewport draw of one viewport.
class SinkDraw {
public:
    SinkDraw(AcDbDatabase* db, const AcGeVector3d& viewDirection)
        : m_context(db), m_viewport(viewDirection), m_worldGeometry(counts, m_worldPtr, m_viewportPtr),
          m_viewportGeometry(counts, m_worldPtr, m_viewportPtr), m_world(*this), m_viewportDraw(*this)
    {
        m_worldPtr = &m_world;
        m_viewportPtr = &m_viewportDraw;
    }

    // The host's regeneration of one entity: its attributes, its world draw and, when that asks
    // for it, its viewport draw.
    void drawEntity(AcGiDrawable* entity)
    {
        m_traits = SinkTraits();
        entity->setAttributes(&m_traits);
        if (!entity->worldDraw(&m_world)) entity->viewportDraw(&m_viewportDraw);
    }

    Counts counts;

private:
    class World : public AcGiWorldDraw {
    public:
        explicit World(SinkDraw& owner) : m_owner(owner) {}
        AcGiWorldGeometry& geometry() const override { return m_owner.m_worldGeometry; }
        AcGiGeometry* rawGeometry() const override { return &m_owner.m_worldGeometry; }
        AcGiRegenType regenType() const override { return kAcGiStandardDisplay; }
        AcGiSubEntityTraits& subEntityTraits() const override { return m_owner.m_traits; }
        AcGiContext* context() override { return &m_owner.m_context; }
        double deviation(AcGiDeviationType, const AcGePoint3d&) const override { return 0.5; }

    private:
        SinkDraw& m_owner;
    };
    class Viewport : public AcGiViewportDraw {
    public:
        explicit Viewport(SinkDraw& owner) : m_owner(owner) {}
        AcGiViewportGeometry& geometry() const override { return m_owner.m_viewportGeometry; }
        AcGiGeometry* rawGeometry() const override { return &m_owner.m_viewportGeometry; }
        AcGiRegenType regenType() const override { return kAcGiStandardDisplay; }
        AcGiSubEntityTraits& subEntityTraits() const override { return m_owner.m_traits; }
        AcGiContext* context() override { return &m_owner.m_context; }
        double deviation(AcGiDeviationType, const AcGePoint3d&) const override { return 0.5; }
        AcGiViewport& viewport() const override { return m_owner.m_viewport; }

    private:
        SinkDraw& m_owner;
    };

    SinkContext m_context;
    mutable SinkViewport m_viewport;
    mutable SinkTraits m_traits;
    AcGiWorldDraw* m_worldPtr = nullptr;
    AcGiViewportDraw* m_viewportPtr = nullptr;
    mutable CountingGeometry<AcGiWorldGeometry> m_worldGeometry;
    mutable CountingGeometry<AcGiViewportGeometry> m_viewportGeometry;
    World m_world;
    Viewport m_viewportDraw;
};

// --- The drawing ---------------------------------------------------------------------------

std::filesystem::path dataFolder()
{
    if (const char* data = std::getenv("NORVAK_DATA_DIR")) return data;
    std::vector<std::filesystem::path> starts{std::filesystem::current_path()};
    char exe[PATH_MAX] = {};
    const ssize_t length = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (length > 0)
        starts.push_back(std::filesystem::path(std::string(exe, static_cast<std::size_t>(length))).parent_path());
    for (std::filesystem::path folder : starts) {
        for (; !folder.empty(); folder = folder.parent_path()) {
            if (std::filesystem::exists(folder / "data" / "partssets")) return folder / "data";
            if (folder == folder.parent_path()) break;
        }
    }
    return "data";
}

AcDbObjectId rowOf(AcDbObjectId setId, const wchar_t* tableId, double dn)
{
    nvkPartsSet* set = nullptr;
    if (acdbOpenObject(set, setId, AcDb::kForRead) != Acad::eOk) return AcDbObjectId();
    const AcDbObjectId table = set->getDataDictId(tableId);
    set->close();
    nvkPartsDataDict* dict = nullptr;
    if (acdbOpenObject(dict, table, AcDb::kForRead) != Acad::eOk) return AcDbObjectId();
    const AcDbObjectId row = dict->getAt(dn);
    dict->close();
    return row;
}

AcDbObjectId addToModelSpace(AcDbDatabase* db, AcDbEntity* entity)
{
    AcDbBlockTableRecord* space = nullptr;
    AcDbObjectId id;
    if (acdbOpenObject(space, db->modelSpaceId(), AcDb::kForWrite) != Acad::eOk) {
        delete entity;
        return id;
    }
    space->appendAcDbEntity(id, entity);
    space->close();
    entity->close();
    return id;
}

// A drawing with the sample steel set, an insulation record, and the parts: pipes of seven
// sizes on a grid, every third with insulation; hoses of three sizes with two path corners,
// every second with insulation.
struct Scene {
    std::unique_ptr<AcDbDatabase> db;
    std::vector<AcDbObjectId> pipes;  // the first kStraightPipes
    std::vector<AcDbObjectId> hoses;
    std::vector<AcDbObjectId> allPipes;
    std::vector<AcDbObjectId> pipeRows;
    AcDbObjectId insulationId;

    Scene()
    {
        acrxEntryPoint(AcRx::kInitAppMsg, nullptr);
        db = std::make_unique<AcDbDatabase>(true, true);
        acdbHostApplicationServices()->setWorkingDatabase(db.get());
        nvkPartsSetsManager::instance()->setPartsSetsFolders({(dataFolder() / "partssets").wstring()});
        const AcDbObjectId setId = nvkPartsSetsManager::instance()->loadPartsSet(L"RWB_STAHL_PN16", db.get());

        AcDbDictionary* named = nullptr;
        if (db->getNamedObjectsDictionary(named, AcDb::kForWrite) == Acad::eOk) {
            auto* record = new nvkIsoDictRec();
            record->setLinetype(L"CONTINUOUS");
            if (named->setAt(L"BENCH_INSULATION", record, insulationId) == Acad::eOk) record->close();
            named->close();
        }

        const double pipeSizes[] = {15, 20, 25, 32, 50, 80, 150};
        for (double dn : pipeSizes) pipeRows.push_back(rowOf(setId, L"RWB_ROHR", dn));
        addPipes(kStraightPipes);
        pipes = allPipes;

        const double hoseSizes[] = {15, 25, 50};
        for (int i = 0; i < kHoses; ++i) {
            const double x = (i % 50) * 3000.0;
            const double y = -5000.0 - (i / 50) * 2500.0;
            AcGePoint3dArray points;
            points.append(AcGePoint3d(x, y, 0));
            points.append(AcGePoint3d(x + 800, y, 0));
            points.append(AcGePoint3d(x + 1300, y + 900, 200));
            points.append(AcGePoint3d(x + 2100, y + 900, 200));
            auto* hose = new nvkDbFlexRohr();
            hose->setObjZeinh(1.0);
            hose->setGeometry(points, (points[0] - points[1]).normal(), (points[3] - points[2]).normal());
            hose->setDimensions(rowOf(setId, L"RWB_SCHLAUCH", hoseSizes[i % 3]));
            if (i % 2 == 0) {
                hose->setIsoDictRecId(insulationId);
                hose->setFlexIsostaerke(20.0);
            }
            hoses.push_back(addToModelSpace(db.get(), hose));
        }
    }

    // Pipes appended up to `count` in all (the grid goes on row by row).
    void addPipes(int count)
    {
        for (int i = static_cast<int>(allPipes.size()); i < count; ++i) {
            const double x = (i % 100) * 4000.0;
            const double y = (i / 100) * 1000.0;
            nvkStraightPipeValues spec;
            spec.row = pipeRows[static_cast<std::size_t>(i) % pipeRows.size()];
            if (i % 3 == 0) {
                spec.isoRecId = insulationId;
                spec.isostaerke = 30.0;
            }
            spec.start = AcGePoint3d(x, y, 0);
            spec.end = AcGePoint3d(x + 3000.0, y, (i % 7) * 50.0);
            auto* pipe = new nvkDbRohr();
            nvkApplyStraightPipeValues(*pipe, spec);
            allPipes.push_back(addToModelSpace(db.get(), pipe));
        }
    }

    // The first `count` pipes of the drawing, appended first when there are fewer.
    std::vector<AcDbObjectId> firstPipes(int count)
    {
        addPipes(count);
        return std::vector<AcDbObjectId>(allPipes.begin(), allPipes.begin() + count);
    }
};

Scene& scene()
{
    static Scene instance;
    return instance;
}

const AcGeVector3d kPlan(0, 0, 1);
const AcGeVector3d kIso(1, -1, 1);

// One regeneration of the parts in the plan and the isometric viewport.
Counts regenerate(const std::vector<AcDbObjectId>& ids, bool cold)
{
    Counts total;
    for (const AcGeVector3d& direction : {kPlan, kIso}) {
        SinkDraw draw(scene().db.get(), direction);
        for (const AcDbObjectId& id : ids) {
            nvkDbBaseObject* part = nullptr;
            if (acdbOpenObject(part, id, AcDb::kForRead) != Acad::eOk) continue;
            if (cold) part->resetAllGeoCaches();
            draw.drawEntity(part);
            part->close();
        }
        total.primitives += draw.counts.primitives;
        total.vertices += draw.counts.vertices;
    }
    return total;
}

void runRegeneration(benchmark::State& state, const std::vector<AcDbObjectId>& ids, bool cold)
{
    Counts counts = regenerate(ids, cold);  // warm: fills the caches the timed passes replay
    // Hoses keep their fitted runs: a regeneration must not fit a path again.
    const std::uint64_t fitsBefore = flexFitRunCount();
    for (auto _ : state) {
        counts = regenerate(ids, cold);
        benchmark::DoNotOptimize(counts.vertices);
    }
    state.counters["path_fits"] = static_cast<double>(flexFitRunCount() - fitsBefore);
    state.counters["parts"] = static_cast<double>(ids.size());
    state.counters["primitives"] = static_cast<double>(counts.primitives);
    state.counters["vertices"] = static_cast<double>(counts.vertices);
}

void BM_StraightPipesCold(benchmark::State& state) { runRegeneration(state, scene().pipes, true); }
void BM_StraightPipesWarm(benchmark::State& state) { runRegeneration(state, scene().pipes, false); }
void BM_HosesCold(benchmark::State& state) { runRegeneration(state, scene().hoses, true); }
void BM_HosesWarm(benchmark::State& state) { runRegeneration(state, scene().hoses, false); }

BENCHMARK(BM_StraightPipesCold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StraightPipesWarm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HosesCold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HosesWarm)->Unit(benchmark::kMillisecond);

// The same, one view at a time (the others switched off), to show which views the caches
// serve: argument 0 the view, argument 1 cold (1) or warm (0).
const wchar_t* const kViewNames[] = {L"A_Koerper", L"B_Daemmung", L"M_Rohrachsen", L"P_Bezugskanten",
                                     L"I_Anschlusspfeile"};

void showOnly(const wchar_t* shown)
{
    nvkVpDispCfg* config = nvkDispCfgManager::instance().getVpDispCfgForWrite();
    for (const wchar_t* name : kViewNames)
        config->setDispRepTypeActive(name, shown == nullptr || std::wstring(name) == shown);
}

void runOneView(benchmark::State& state, const std::vector<AcDbObjectId>& ids)
{
    const wchar_t* view = kViewNames[state.range(0)];
    showOnly(view);
    const std::wstring label(view);
    state.SetLabel(std::string(label.begin(), label.end()) + (state.range(1) ? " cold" : " warm"));
    runRegeneration(state, ids, state.range(1) != 0);
    showOnly(nullptr);
}

void BM_StraightPipesByView(benchmark::State& state) { runOneView(state, scene().pipes); }
void BM_HosesByView(benchmark::State& state) { runOneView(state, scene().hoses); }

BENCHMARK(BM_StraightPipesByView)
    ->ArgsProduct({{0, 1, 2, 3, 4}, {1, 0}})
    ->ArgNames({"view", "cold"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HosesByView)
    ->ArgsProduct({{0, 1, 2, 4}, {1, 0}})
    ->ArgNames({"view", "cold"})
    ->Unit(benchmark::kMillisecond);

// --- The host's regeneration ----------------------------------------------------------------

enum class HostMode { Uncached, Cold, Warm };

// One viewport of the host's viewer: its recorder and its graphics cache.
struct HostViewport {
    AcGiDrawRecorder recorder;
    AcGiGraphicsCache cache;
    std::vector<std::shared_ptr<const EntityGraphics>> shown;  // what the viewport displays

    explicit HostViewport(const AcGeVector3d& direction)
    {
        const AcGeVector3d unit = direction.normal();
        recorder.setDatabase(scene().db.get());
        recorder.setView(AcGePoint3d::kOrigin + unit * 1e5, AcGePoint3d::kOrigin,
                         unit.isParallelTo(AcGeVector3d::kZAxis) ? AcGeVector3d::kYAxis : AcGeVector3d::kZAxis);
    }
};

void countRecord(const DrawRecord& record, Counts& counts)
{
    for (const DrawPrimitive& primitive : record.primitives) {
        if (primitive.kind == PrimitiveKind::Drawable) continue;
        ++counts.primitives;
        counts.vertices += primitive.points.empty() ? 1 : static_cast<long long>(primitive.points.size());
    }
}

void emptyGeometryCaches(const std::vector<AcDbObjectId>& ids)
{
    for (const AcDbObjectId& id : ids) {
        nvkDbBaseObject* part = nullptr;
        if (acdbOpenObject(part, id, AcDb::kForRead) != Acad::eOk) continue;
        part->resetAllGeoCaches();
        part->close();
    }
}

// One regeneration of every viewport. What was drawn is counted afterwards (countShown),
// outside the timed passes: walking every primitive of every record is the benchmark's
// bookkeeping, not regeneration, and on a warm pass it would cost more than the replay.
void hostRegenerate(std::vector<std::unique_ptr<HostViewport>>& viewports, const std::vector<AcDbObjectId>& ids,
                    HostMode mode)
{
    for (auto& viewport : viewports) {
        if (mode != HostMode::Warm) emptyGeometryCaches(ids);
        if (mode == HostMode::Uncached) {
            viewport->recorder.clear();
            for (const AcDbObjectId& id : ids) {
                AcDbObject* part = nullptr;
                if (acdbOpenObject(part, id, AcDb::kForRead) != Acad::eOk) continue;
                viewport->recorder.drawEntity(part);
                part->close();
            }
            continue;
        }
        if (mode == HostMode::Cold) viewport->cache.clear();
        viewport->shown.clear();
        viewport->shown.reserve(ids.size());
        for (const AcDbObjectId& id : ids) {
            if (auto graphics = viewport->cache.regenerate(viewport->recorder, id))
                viewport->shown.push_back(std::move(graphics));
        }
    }
}

// What the viewports show after the last regeneration.
Counts countShown(const std::vector<std::unique_ptr<HostViewport>>& viewports, HostMode mode)
{
    Counts total;
    for (const auto& viewport : viewports) {
        if (mode == HostMode::Uncached) {
            countRecord(viewport->recorder.record(), total);
            continue;
        }
        for (const auto& graphics : viewport->shown) countRecord(graphics->record, total);
    }
    return total;
}

// The process's peak resident memory so far.
double peakMegabytes()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0.0;
}

void runHostRegeneration(benchmark::State& state, const std::vector<AcDbObjectId>& ids, HostMode mode)
{
    std::vector<std::unique_ptr<HostViewport>> viewports;
    viewports.push_back(std::make_unique<HostViewport>(kPlan));
    viewports.push_back(std::make_unique<HostViewport>(kIso));
    hostRegenerate(viewports, ids, mode);  // warm: fills the caches the passes replay
    std::size_t draws = 0;
    std::size_t replays = 0;
    for (auto& viewport : viewports) viewport->cache.resetStatistics();
    for (auto _ : state) {
        hostRegenerate(viewports, ids, mode);
        benchmark::ClobberMemory();
    }
    const Counts counts = countShown(viewports, mode);
    std::size_t cacheBytes = 0;
    for (auto& viewport : viewports) {
        draws += viewport->cache.statistics().draws;
        replays += viewport->cache.statistics().replays;
        cacheBytes += viewport->cache.memoryUsed();
    }
    const double passes = static_cast<double>(state.iterations());
    state.counters["cache_MB"] = static_cast<double>(cacheBytes) / (1 << 20);
    state.counters["peak_MB"] = peakMegabytes();
    state.counters["parts"] = static_cast<double>(ids.size());
    state.counters["primitives"] = static_cast<double>(counts.primitives);
    state.counters["vertices"] = static_cast<double>(counts.vertices);
    state.counters["draws_per_pass"] = passes > 0 ? static_cast<double>(draws) / passes : 0.0;
    state.counters["replays_per_pass"] = passes > 0 ? static_cast<double>(replays) / passes : 0.0;
}

void BM_HostStraightPipesUncached(benchmark::State& state)
{
    runHostRegeneration(state, scene().firstPipes(static_cast<int>(state.range(0))), HostMode::Uncached);
}
void BM_HostStraightPipesCold(benchmark::State& state)
{
    runHostRegeneration(state, scene().firstPipes(static_cast<int>(state.range(0))), HostMode::Cold);
}
void BM_HostStraightPipesWarm(benchmark::State& state)
{
    runHostRegeneration(state, scene().firstPipes(static_cast<int>(state.range(0))), HostMode::Warm);
}
void BM_HostHosesUncached(benchmark::State& state) { runHostRegeneration(state, scene().hoses, HostMode::Uncached); }
void BM_HostHosesCold(benchmark::State& state) { runHostRegeneration(state, scene().hoses, HostMode::Cold); }
void BM_HostHosesWarm(benchmark::State& state) { runHostRegeneration(state, scene().hoses, HostMode::Warm); }

BENCHMARK(BM_HostStraightPipesUncached)->Arg(kStraightPipes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HostStraightPipesCold)->Arg(kStraightPipes)->Arg(kMostStraightPipes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HostStraightPipesWarm)->Arg(kStraightPipes)->Arg(kMostStraightPipes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HostHosesUncached)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HostHosesCold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HostHosesWarm)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
