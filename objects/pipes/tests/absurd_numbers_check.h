// The damaged-record check every pipe part kind runs: each stored number of a sample part is
// replaced in turn by an absurd value (AbsurdNumberFiler), and the part must then either refuse
// its record or draw only finite points through the views given; never crash.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "AbsurdNumberFiler.h"
#include "AcGiDrawRecorder.h"
#include "NvkDbDispRep.h"
#include "NvkStreamAcad.h"
#include "nvkVpDispCfg.h"

template <class Part>
void expectAbsurdNumbersReadAsDamagedOrDrawFinite(const Part& sample, AcGiDrawRecorder& recorder,
                                                   std::initializer_list<NvkDbDispRep*> views)
{
    DwgMemoryFiler out(AcDb::kFileFiler, nullptr);
    ASSERT_EQ(sample.dwgOutFields(&out), Acad::eOk);
    AbsurdNumberFiler counter(-1, 0);
    counter.setBytes(out.bytes());
    {
        Part plain;
        ASSERT_EQ(plain.dwgInFields(&counter), Acad::eOk);
    }
    nvkVpDispCfg config;
    for (int target = 0; target < counter.numbersRead(); ++target) {
        for (int variant = 0; variant < 3; ++variant) {
            SCOPED_TRACE(testing::Message() << "number " << target << " variant " << variant);
            AbsurdNumberFiler in(target, variant);
            in.setBytes(out.bytes());
            Part read;
            if (read.dwgInFields(&in) != Acad::eOk) continue;
            for (NvkDbDispRep* view : views) {
                recorder.clear();
                NvkStreamAcad stream(&read, recorder.worldDraw(), &config);
                view->draw(&stream, nullptr);
                bool finite = true;
                for (const DrawPrimitive& p : recorder.record().primitives)
                    for (const AcGePoint3d& q : worldPoints(p))
                        finite = finite && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z);
                EXPECT_TRUE(finite) << in.replaced();
            }
        }
    }
}
