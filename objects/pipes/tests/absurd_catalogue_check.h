// The damaged-catalogue check: each stored number of a catalogue table or row in a drawing is
// replaced in turn by an absurd value (AbsurdNumberFiler, every variant) and read into the object
// in place; while it is there the caller's check runs, then the good record is put back.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "AbsurdNumberFiler.h"
#include "AcDbObject.h"
#include "AcGiDrawRecorder.h"
#include "DwgMemoryFiler.h"
#include "NvkDbDispRep.h"
#include "NvkStreamAcad.h"
#include "nvkDbBaseObject.h"
#include "nvkVpDispCfg.h"

template <class Stored>
void withEachStoredNumberDamaged(AcDbObjectId id, const std::function<void(const char* replaced)>& check)
{
    DwgMemoryFiler good(AcDb::kFileFiler, nullptr);
    {
        Stored* object = nullptr;
        ASSERT_EQ(acdbOpenObject(object, id, AcDb::kForRead), Acad::eOk);
        const Acad::ErrorStatus written = object->dwgOutFields(&good);
        object->close();
        ASSERT_EQ(written, Acad::eOk);
    }
    AbsurdNumberFiler counter(-1, 0);
    counter.setBytes(good.bytes());
    {
        Stored plain;
        ASSERT_EQ(plain.dwgInFields(&counter), Acad::eOk);
    }
    auto readInto = [&](DwgMemoryFiler& filer) {
        Stored* object = nullptr;
        if (acdbOpenObject(object, id, AcDb::kForWrite) != Acad::eOk) return false;
        const bool read = object->dwgInFields(&filer) == Acad::eOk;
        object->close();
        return read;
    };
    for (int target = 0; target < counter.numbersRead(); ++target) {
        for (int variant = 0; variant < 3; ++variant) {
            SCOPED_TRACE(testing::Message() << "number " << target << " variant " << variant);
            AbsurdNumberFiler damaged(target, variant);
            damaged.setBytes(good.bytes());
            if (readInto(damaged)) check(damaged.replaced());
            DwgMemoryFiler again(AcDb::kFileFiler, nullptr);
            again.setBytes(good.bytes());
            ASSERT_TRUE(readInto(again));
        }
    }
}

// Every view of the part drawn afresh (its kept graphics dropped first) in simplified, detailed
// and single-line display, as meshes and as solids, in a world and in a viewport draw: every
// drawn point must be finite.
inline void expectViewsDrawFinite(nvkDbBaseObject& part, const std::vector<NvkDbDispRep*>& views,
                                  const std::string& replaced)
{
    nvkVpDispCfg config;
    const struct {
        int mode;
        bool solids;
    } draws[] = {{0, false}, {1, false}, {1, true}, {2, false}};
    for (std::size_t v = 0; v < views.size(); ++v) {
        for (const auto [mode, solids] : draws) {
            for (const bool viewport : {false, true}) {
                part.resetAllGeoCaches();
                config.setBauteilDisplayMode(mode);
                AcGiDrawRecorder recorder;
                recorder.setView(AcGePoint3d(1e5, -1e5, 1e5), AcGePoint3d::kOrigin, AcGeVector3d::kZAxis);
                if (viewport) {
                    NvkStreamAcad stream(&part, recorder.viewportDraw(), &config);
                    stream.setSolidOutput(solids);
                    views[v]->draw(&stream, nullptr);
                } else {
                    NvkStreamAcad stream(&part, recorder.worldDraw(), &config);
                    stream.setSolidOutput(solids);
                    views[v]->draw(&stream, nullptr);
                }
                bool finite = true;
                for (const DrawPrimitive& p : recorder.record().primitives)
                    for (const AcGePoint3d& q : worldPoints(p))
                        finite = finite && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z);
                EXPECT_TRUE(finite) << replaced << " in view " << v << " mode " << mode << (solids ? " solids" : "")
                                    << (viewport ? " viewport" : " world");
            }
        }
    }
}
