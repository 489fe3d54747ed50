// Step back and cancel at every prompt of a construction pass. For a script of answers the pass
// runs once through; then, for every prompt that has a step to step back over, it runs again up
// to that prompt and answers "Zurück" there:
// - the prompt asked next (the step stepped back to) finds the drawing as that step first found
//   it: parts, values and links both ways;
// - a cancel there leaves the drawing a cancel at that step's first prompt leaves (the accepted
//   parts stay, the step's own changes go), with every link joined both ways;
// - answering from there as the first time leads to the drawing of the run straight through.
// The drawing is compared part by part, by what a planner can see and a later command reads:
// class, row, every port's place and direction, its partner (by kind, port and place) and
// whether the partner names it back, its temporary occupation, and a bend's angle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AcDbDatabase.h"
#include "AcRxClass.h"
#include "HostInput.h"
#include "NvkAnschluss.h"
#include "route_fixture.h"
#include "nvk3dBaseConstructData.h"
#include "nvkDbBogen.h"
#include "nvkDbConnectedObject.h"
#include "nvkDbRohr.h"
#include "nvkJigSettings.h"
#include "nvkPipeConstruct.h"
#include "nvkPipingCommands.h"

namespace {

std::string number(double v)
{
    char text[48];
    std::snprintf(text, sizeof text, "%.3f", std::round(v * 1000.0) / 1000.0 + 0.0);
    return text;
}

std::string point(const AcGePoint3d& p) { return "(" + number(p.x) + "," + number(p.y) + "," + number(p.z) + ")"; }
std::string vector(const AcGeVector3d& v) { return "<" + number(v.x) + "," + number(v.y) + "," + number(v.z) + ">"; }

std::string narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

std::string className(const AcDbObject* object)
{
    return object->isA() ? narrow(object->isA()->name()) : std::string("?");
}

// One port: place, direction, occupation and the partner as the port names it.
std::string portText(AcDbObjectId self, int index, const NvkAnschluss& port)
{
    std::string text = " [" + std::to_string(index) + " " + point(port.getPosition()) + vector(port.getNormal());
    if (port.isTemporaryOccupied()) text += " occupied";
    if (port.isConnected()) {
        const AcDbObjectId partnerId = port.getConBauteilId();
        nvkDbConnectedObject* partner = nullptr;
        if (partnerId.isErased() || acdbOpenObject(partner, partnerId, AcDb::kForRead) != Acad::eOk) {
            text += " -> a part that is gone";
        } else {
            const NvkAnschluss* back = partner->getAnschluss(port.getConAnsNr());
            text += " -> " + className(partner) + "#" + std::to_string(port.getConAnsNr());
            if (!back) text += " (no such port)";
            else {
                if (back->getConBauteilId() != self || back->getConAnsNr() != index) text += " (one way)";
                if (back->getPosition().distanceTo(port.getPosition()) > 1e-3) text += " (apart)";
            }
            partner->close();
        }
    }
    return text + "]";
}

// The drawing as the harness compares it, one sorted line per part that is not erased.
std::vector<std::string> drawingState(AcDbDatabase* db)
{
    std::vector<std::string> lines;
    for (AcDbObjectId id : db->allObjectIds()) {
        nvkDbConnectedObject* part = nullptr;
        if (id.isErased() || acdbOpenObject(part, id, AcDb::kForRead) != Acad::eOk) continue;
        std::string line = className(part) + " row " + narrow(part->getPartRecId().handle().text());
        if (const nvkDbBogen* bend = nvkDbBogen::cast(part)) line += " angle " + number(bend->angle());
        for (int i = 0; i < part->anschlussAnzahl(false); ++i)
            if (const NvkAnschluss* port = part->getAnschluss(i)) line += portText(id, i, *port);
        part->close();
        lines.push_back(line);
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

// The links of the drawing that do not join two ports both ways at one place.
std::vector<std::string> brokenLinks(const std::vector<std::string>& state)
{
    std::vector<std::string> broken;
    for (const std::string& line : state)
        if (line.find("(one way)") != std::string::npos || line.find("gone") != std::string::npos ||
            line.find("(apart)") != std::string::npos || line.find("(no such port)") != std::string::npos)
            broken.push_back(line);
    return broken;
}

std::string differences(const std::vector<std::string>& expected, const std::vector<std::string>& got)
{
    std::string text;
    for (const std::string& line : expected)
        if (std::find(got.begin(), got.end(), line) == got.end()) text += "\n  lost:  " + line;
    for (const std::string& line : got)
        if (std::find(expected.begin(), expected.end(), line) == expected.end()) text += "\n  found: " + line;
    return text;
}

struct Prompt {
    std::size_t done = 0;  // steps done when the prompt came
    std::vector<std::string> drawing;
};

struct PassRun {
    std::vector<Prompt> prompts;
    std::vector<std::string> final;
};

// A pass to try: how its drawing and settings are set up and how it starts.
struct PassScript {
    const char* name;
    std::vector<std::wstring> answers;
    // How many parts of the drawing the run straight through leaves (that the script drew
    // what it is meant to).
    std::size_t parts;
    // Prompts of an input inside a step (a height typed after a height keyword, a context menu)
    // where "Zurück" is no answer: the step goes on dragging.
    std::vector<std::size_t> innerPrompts;
    // Sets the drawing and the settings up; answers the seed of the pass (null: the start step
    // asks).
    std::function<nvkPipeConstructData*()> setUp;
};

nvkPipeConstructData* g_routeStart = nullptr;

nvk3dBaseConstructData* routeStartForTest(nvk3dBaseConstructData*)
{
    return g_routeStart ? new nvkPipeConstructData(*g_routeStart) : nullptr;
}

class StepBackHarness : public RouteFixture {
protected:
    void TearDown() override
    {
        HostInput::instance().setSource(nullptr);
        g_routeStart = nullptr;
        RouteFixture::TearDown();
    }

    // One run of the pass with these answers, a cancel after them.
    PassRun run(const PassScript& script, const std::vector<std::wstring>& answers)
    {
        eraseAllParts();
        nvkPipeConstructData* seed = script.setUp();
        nvkPipeStepServices services = nvkTubeplanStepServices();
        services.routeStartData = &routeStartForTest;
        PassRun result;
        nvkPipeConstruct construct(services);
        std::size_t next = 0;
        HostInput::instance().clear();
        HostInput::instance().setSource([&](InputToken& token) {
            result.prompts.push_back({construct.doneSteps().size(), drawingState(drawing.db())});
            if (next >= answers.size()) return false;
            token.text = answers[next++];
            return true;
        });
        construct.doIt(seed);
        HostInput::instance().setSource(nullptr);
        result.final = drawingState(drawing.db());
        return result;
    }

    // The first prompt of the stretch of prompts (before `before`) that came with `done` steps done.
    static std::size_t firstPromptWith(const PassRun& run, std::size_t done, std::size_t before)
    {
        std::size_t first = before;
        for (std::size_t i = before; i-- > 0;) {
            if (run.prompts[i].done == done) first = i;
            else if (first != before) break;
        }
        return first;
    }

    void tryEveryStepBack(const PassScript& script)
    {
        SCOPED_TRACE(script.name);
        const PassRun straight = run(script, script.answers);
        ASSERT_GE(straight.prompts.size(), script.answers.size()) << "every answer was asked for";
        EXPECT_EQ(brokenLinks(straight.final), std::vector<std::string>{});
        EXPECT_EQ(straight.final.size(), script.parts) << differences({}, straight.final);
        for (std::size_t k = 0; k < script.answers.size(); ++k) {
            const std::size_t done = straight.prompts[k].done;
            if (done == 0) continue;
            if (std::find(script.innerPrompts.begin(), script.innerPrompts.end(), k) != script.innerPrompts.end())
                continue;
            SCOPED_TRACE("\"Zurück\" at prompt " + std::to_string(k) + " (" + std::to_string(done) + " steps done)");
            std::vector<std::wstring> answers(script.answers.begin(), script.answers.begin() + static_cast<long>(k));
            answers.push_back(L"Zurück");
            const PassRun back = run(script, answers);
            ASSERT_GT(back.prompts.size(), k + 1) << "the pass asks again after the step back";
            const Prompt& again = back.prompts[k + 1];
            ASSERT_EQ(again.done, done - 1) << "one step was stepped back over";
            const std::size_t first = firstPromptWith(back, done - 1, k + 1);
            ASSERT_LT(first, k + 1);
            EXPECT_EQ(again.drawing, back.prompts[first].drawing)
                << "the step stepped back to finds the drawing it first found"
                << differences(back.prompts[first].drawing, again.drawing);
            // A cancel there leaves what a cancel at that step's first prompt leaves.
            std::vector<std::wstring> toFirst(script.answers.begin(), script.answers.begin() + static_cast<long>(first));
            const PassRun cancelled = run(script, toFirst);
            EXPECT_EQ(back.final, cancelled.final)
                << "a cancel after the step back leaves what a cancel at the step's first prompt leaves"
                << differences(cancelled.final, back.final);
            EXPECT_EQ(brokenLinks(back.final), std::vector<std::string>{});
            EXPECT_EQ(brokenLinks(cancelled.final), std::vector<std::string>{});
            // The same answers again from there draw what the run straight through drew.
            std::vector<std::wstring> redone = answers;
            redone.insert(redone.end(), script.answers.begin() + static_cast<long>(first), script.answers.end());
            const PassRun again2 = run(script, redone);
            EXPECT_EQ(again2.final, straight.final)
                << "answering again as the first time draws what the run straight through drew"
                << differences(straight.final, again2.final);
        }
    }

    // A route of three lines (DN 50, DN 100 at 200, DN 50 at 250 beyond it) from the origin.
    nvkPipeConstructData* threeLineRoute()
    {
        nvkJigSetSetting(L"TRASSE_GEN", 1);
        nvkJigSetSetting(L"TRASSE_DEF", std::wstring(L"0:HZ:VL;200:HZ:RL;250:HZ:VL;"));
        nvkJigSetSetting(L"3DT_USE_DEFAULT_ANGLE", 1);
        static nvkPipeConstructData start;
        start = nvkPipeConstructData();
        start.setBasicData(26, AcGePoint3d(0, 0, 0), AcGeVector3d(0, 0, 0));
        for (AcDbObjectId id : {pipe50, pipe100, pipe50}) start.pipeRecords.append(id);
        for (AcDbObjectId id : {bend50, bend100, bend50}) start.bendRecords.append(id);
        g_routeStart = &start;
        return nullptr;
    }

    // A pipe run going on from the free end of a DN 50 pipe from the origin to 1000 along X.
    nvkPipeConstructData* runFromAPipe()
    {
        nvkJigSetSetting(L"TRASSE_GEN", 0);
        const AcDbObjectId first = pipeAlongX(pipe50, 0);
        auto* seed = new nvkPipeConstructData();
        nvkDbRohr* pipe = nullptr;
        if (acdbOpenObject(pipe, first, AcDb::kForRead) == Acad::eOk) {
            seed->setBasicData(kItemPipe, *pipe->getAnschluss(1), first, 1, false);
            pipe->close();
        }
        return seed;
    }
};

}  // namespace

TEST_F(StepBackHarness, RoutePassGivesBackEveryStepExactly)
{
    const PassScript scripts[] = {
        {"route turned twice, bends held at their corner",
         {L"Achse", L"3000,0,0", L"3000,2000,0", L"3000,3000,0", L"1000,3000,0", L"Ende"},
         12,
         {},
         [this] { return threeLineRoute(); }},
        {"route with a height jump at its second turn",
         {L"Achse", L"3000,0,0", L"3000,2000,0", L"3000,3000,0", L"HEIGHT-MANU", L"2500", L"Achse", L"3000,4000,2500",
          L"Ende"},
         18,
         {5, 6},
         [this] { return threeLineRoute(); }},
        {"route turned with the bends held at their inlet",
         {L"Achse", L"3000,0,0", L"CHANGE-WEICHHEIT", L"3000,2000,0", L"3000,3000,0", L"Ende"},
         9,
         {},
         [this] { return threeLineRoute(); }},
        {"route on its bottom edge, mirrored, its guide side changed, turned a quarter and then to a point",
         {L"Unten", L"SPIEGELN", L"3000,0,0", L"FUHR", L"LINKS", L"3000,-2000,0", L"3000,-3000,0", L"Ende"},
         9,
         {},
         [this] { return threeLineRoute(); }},
    };
    for (const PassScript& script : scripts) tryEveryStepBack(script);
}

TEST_F(StepBackHarness, PipeRunGivesBackEveryStepExactly)
{
    const PassScript scripts[] = {
        {"bends and pipes, a flange at a bend prompt",
         {L"Achse", L"1000,1000,0", L"1000,3000,0", L"2000,3000,0", L"3000,3000,0", L"FLANSCH", L"4000,3000,0",
          L"Ende"},
         8,
         {},
         [this] { return runFromAPipe(); }},
    };
    for (const PassScript& script : scripts) tryEveryStepBack(script);
}
