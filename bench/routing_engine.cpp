// The routing engine between two ports in drawings of 1,000, 10,000 and 100,000 parts.
//
// The parts are posts (lines with a 100 x 100 x 200 box) on a square grid 1 m apart, so the
// drawing grows in area while the neighbourhood of the two ports stays alike. The first port
// sits between posts in the middle of the drawing facing +X, the second 3 m along X and 2 m
// along Y facing -Y: every route needs a turn and has posts around it. The engine fills a
// route list (nothing is appended, so every iteration sees the same drawing); the callbacks
// make plain two-port parts. The spatial index is built before timing.
//
// BM_RoutingEngine/n: one call of the engine with every route it finds.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbLine.h"
#include "NvkAnschluss.h"
#include "nvkAutoConnect.h"
#include "nvkConnectWeg.h"
#include "nvkDbConnectedObject.h"
#include "nvkPartSpatialIndex.h"

namespace {

NvkAnschluss* port(const AcGePoint3d& position, const AcGeVector3d& normal)
{
    const AcGeVector3d n = normal.normal();
    const AcGeVector3d x = n.perpVector();
    auto* p = new NvkAnschluss(1, 16.0, 50.0, x, n.crossProduct(x));
    p->setPosition(position);
    p->data().setDurchmesser(60.3);
    return p;
}

nvkDbConnectedObject* part(const AcGePoint3d& a, const AcGeVector3d& na, const AcGePoint3d& b, const AcGeVector3d& nb)
{
    auto* p = new nvkDbConnectedObject();
    AcArray<NvkAnschluss*> ports;
    ports.append(port(a, na)).append(port(b, nb));
    p->appendNewAnschluesse(ports);
    return p;
}

int bend(const NvkAnschluss& from, const AcGeVector3d& direction, const AcGePoint3d& corner, nvkAutoConnectParts& parts,
         int& first, int& second, void*)
{
    const AcGeVector3d in = from.getNormal().normal();
    const AcGeVector3d out = direction.normal();
    parts.append(part(corner - in * 90.0, -in, corner + out * 90.0, out));
    first = 0;
    second = 1;
    return 1;
}

int offset(const NvkAnschluss&, const AcGeLine3d&, nvkAutoConnectParts&, int&, int&, void*) { return 0; }

int join(nvkDbConnectedObject* a, int portA, nvkDbConnectedObject* b, int portB, int, nvkAutoConnectParts& parts,
         int& i1, int& i2, int& i3, void*)
{
    i1 = i2 = i3 = -1;
    const NvkAnschluss* pa = a->getAnschluss(portA);
    const NvkAnschluss* pb = b->getAnschluss(portB);
    if (pa->getPosition().isEqualTo(pb->getPosition())) return 1;
    if (!pa->isFluchtendTo(*pb, true)) return 0;
    const AcGeVector3d d = (pb->getPosition() - pa->getPosition()).normal();
    parts.append(part(pa->getPosition(), -d, pb->getPosition(), d));
    return 1;
}

struct Drawing {
    std::unique_ptr<AcDbDatabase> db;
    nvkDbConnectedObject* first = nullptr;
    nvkDbConnectedObject* second = nullptr;

    explicit Drawing(int count)
    {
        db = std::make_unique<AcDbDatabase>();
        acdbHostApplicationServices()->setWorkingDatabase(db.get());
        AcDbBlockTableRecord* space = nullptr;
        acdbOpenObject(space, db->modelSpaceId(), AcDb::kForWrite);
        const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
        int made = 0;
        for (int i = 0; i < side && made < count; ++i) {
            for (int j = 0; j < side && made < count; ++j, ++made) {
                const double x = i * 1000.0;
                const double y = j * 1000.0;
                auto* post = new AcDbLine(AcGePoint3d(x - 50, y - 50, -100), AcGePoint3d(x + 50, y + 50, 100));
                space->appendAcDbEntity(post);
                post->close();
            }
        }
        const double middle = (side / 2) * 1000.0 + 500.0;  // between posts
        first = part({middle - 200, middle, 0}, {-1, 0, 0}, {middle, middle, 0}, {1, 0, 0});
        second = part({middle + 3000, middle + 2200, 0}, {0, 1, 0}, {middle + 3000, middle + 2000, 0}, {0, -1, 0});
        space->appendAcDbEntity(first);
        space->appendAcDbEntity(second);
        space->close();
        nvkPartSpatialIndex::forDatabase(db.get())->size();  // built before timing
    }
    ~Drawing()
    {
        first->close();
        second->close();
        nvkPartSpatialIndex::forget(db.get());
        acdbHostApplicationServices()->setWorkingDatabase(nullptr);
    }
};

void BM_RoutingEngine(benchmark::State& state)
{
    Drawing drawing(static_cast<int>(state.range(0)));
    const AcArray<AcGePlane> surfaces;
    int found = 0;
    for (auto _ : state) {
        AcDbObjectIdArray created;
        AcArray<nvkConnectWeg*> routes;
        const AcDbObjectId answer = nvkAutoConnect::start(created, drawing.first, 1, false, drawing.second, 1, false,
                                                          true, 0.0, bend, offset, join, nullptr, surfaces, &routes);
        benchmark::DoNotOptimize(answer);
        found = routes.length();
        nvkConnectWeg::deleteAll(routes);
    }
    state.counters["routes"] = found;
}

}  // namespace

BENCHMARK(BM_RoutingEngine)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
