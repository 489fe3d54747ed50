// Setting values of the settings store in a drawing that already holds 1,000 or 10,000
// per-object values (as wall discs, bathroom components, inserted parts, vessels and
// manifolds leave them), with the drawing storage the host uses (records in the drawing).
//
// BM_SetUnchangedDrawingValue/N  a drawing value set to the value it holds
// BM_SetDrawingValue/N           a drawing value changed
// BM_SetObjectValue/N            one object's value changed
// BM_PlacePart/N                 a new object gets its three values (one placed part)
// BM_FillObjectValues/N          N objects get a value each in a fresh drawing (per value)
//
// Goals: no step grows with the other objects' values: each figure at 10,000 within 1.2 times
// the one at 1,000.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "AcDbDatabase.h"
#include "ArxDrawingSettingsStorage.h"
#include "NORVAKVARS.h"

namespace {

ArxDrawingSettingsStorage g_storage;

// A drawing whose first `objects` handles (from 0x100 on) carry a per-object value.
struct FilledDrawing {
    explicit FilledDrawing(int objects) : db(std::make_unique<AcDbDatabase>(true, true)), vars(db.get(), nullptr)
    {
        NORVAKVARS::setDrawingStorage(&g_storage);
        for (int i = 0; i < objects; ++i)
            vars.make_set(L"IW_ID", i, VST_OBJECT, NvkVarObject(0x100 + i, db.get()));
        vars.make_set(L"3DT_SCHWEISSSPALT", 2.5, VST_DRAWING);
    }
    ~FilledDrawing() { NORVAKVARS::forgetDrawing(db.get()); }

    std::unique_ptr<AcDbDatabase> db;
    NORVAKVARS vars;
};

void BM_SetUnchangedDrawingValue(benchmark::State& state)
{
    FilledDrawing drawing(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(drawing.vars.set(L"3DT_SCHWEISSSPALT", 2.5, VST_DRAWING));
}

void BM_SetDrawingValue(benchmark::State& state)
{
    FilledDrawing drawing(static_cast<int>(state.range(0)));
    double value = 0.0;
    for (auto _ : state) {
        value = value == 1.0 ? 2.0 : 1.0;
        benchmark::DoNotOptimize(drawing.vars.set(L"3DT_SCHWEISSSPALT", value, VST_DRAWING));
    }
}

void BM_SetObjectValue(benchmark::State& state)
{
    const int objects = static_cast<int>(state.range(0));
    FilledDrawing drawing(objects);
    const NvkVarObject object(0x100 + objects / 2, drawing.db.get());
    int value = 0;
    for (auto _ : state) benchmark::DoNotOptimize(drawing.vars.set(L"IW_ID", ++value, VST_OBJECT, object));
}

void BM_PlacePart(benchmark::State& state)
{
    const int objects = static_cast<int>(state.range(0));
    FilledDrawing drawing(objects);
    std::uint64_t next = 0x100 + objects;
    for (auto _ : state) {
        const NvkVarObject part(next++, drawing.db.get());
        drawing.vars.make_set(L"TEC_INSNAME", std::wstring(L"DOSE"), VST_OBJECT, part);
        drawing.vars.make_set(L"IW_ID", 17, VST_OBJECT, part);
        drawing.vars.make_set(L"IW_NAME", std::wstring(L"Wand 17"), VST_OBJECT, part);
    }
}

void BM_FillObjectValues(benchmark::State& state)
{
    const int objects = static_cast<int>(state.range(0));
    for (auto _ : state) FilledDrawing drawing(objects);
    state.SetItemsProcessed(state.iterations() * objects);
}

BENCHMARK(BM_SetUnchangedDrawingValue)->Arg(0)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SetDrawingValue)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SetObjectValue)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlacePart)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FillObjectValues)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
