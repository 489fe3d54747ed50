// Set-up of the generator command tests: copper pipes of the sample set on medium layers, a
// selection answered through the host's input, queued dialog actions, and the checks every run
// ends with (every port of a new part joined or on a fixture connection).
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "autoconnect_fixture.h"

class GeneratorTest : public EngineTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // A fresh engine, no queued answers or message boxes (between the cases of a table).
    void resetRun();
    AcDbObjectId addCopperPipe(double dn, const AcGePoint3d& start, const AcGePoint3d& end, const std::wstring& layer);
    // Welded steel of the sample steel set: a pipe, or one of its corrugated hoses (rated like the
    // set's fittings, so that a hose network finds its own hoses beside its tees), on the layer.
    AcDbObjectId addSteel(bool hose, double dn, const AcGePoint3d& start, const AcGePoint3d& end,
                          const std::wstring& layer);
    void join(AcDbObjectId a, int portA, AcDbObjectId b, int portB);
    void select(const AcDbObjectIdArray& ids);
    void select(std::initializer_list<AcDbObjectId> ids);
    void queueDialog(const std::wstring& action);
    bool isLive(AcDbObjectId id) const;
    bool portJoined(AcDbObjectId id, int port) const;
    // Whether a free port of a new part lies on the point (a leg reached the connection).
    bool reaches(const AcGePoint3d& point) const;
    // The free ports of the live new parts; a joined port that names an erased part fails the
    // test on the way.
    struct FreePort {
        std::wstring kind;
        int index;
        AcGePoint3d position;
    };
    std::vector<FreePort> freePortsOfMadeParts() const;
    // Every port of the new parts is joined to its partner or lies on one of the points (fixture
    // connections, and network ends that were free before).
    void expectEverythingJoined(const std::vector<AcGePoint3d>& allowedOpen) const;
    template <class T>
    int countMade() const
    {
        int n = 0;
        for (const AcDbObjectId& id : engine.madeIds)
            if (isLive(id) && isKind(id, T::desc())) ++n;
        return n;
    }
    // The live bends of the run turning by the angle (radians).
    std::vector<AcDbObjectId> madeBends(double angle) const;
    // A connection straight above the corner of its leg, at heights from the corner's outlet:
    // `connect(height)` draws the network with a connection that high, runs the command and answers
    // the connection point. On the corner's outlet no riser is needed, 10 above it the riser is the
    // shortest pipe, 5 above it the connection is counted and its tee taken back. The network's far
    // ends stay open.
    void expectRisersOfTheShortestPipeOrNone(const std::function<AcGePoint3d(double)>& connect,
                                             const std::vector<AcGePoint3d>& networkEnds);
    // New straight pipes lying on the segment.
    int countPipesOnAxis(const AcGePoint3d& start, const AcGePoint3d& end) const;
    // A network component with one port per (position, normal, DN, usage, calculation type).
    static constexpr int kCopperSocket = -1000;
    struct PortSpec {
        AcGePoint3d position;
        AcGeVector3d normal;
        double dn;
        std::wstring usage;
        std::wstring kind;
        // The joint type; by default a press socket of the copper set, which takes the end of a
        // copper pipe as a radiator's or a fixture's connection does.
        int type = kCopperSocket;
    };
    AcDbObjectId addComponent(const std::vector<PortSpec>& ports);
    // A block reference of the block (made with the lines when new) with one attribute per
    // (tag, position).
    AcDbObjectId addLinedFixture(const std::wstring& block, const std::vector<std::pair<AcGePoint3d, AcGePoint3d>>& lines,
                                 const std::vector<std::pair<std::wstring, AcGePoint3d>>& attributes);
    // Erases everything of the drawing's model space (between the cases of a table).
    void eraseAll();

    bool isKind(AcDbObjectId id, AcRxClass* cls) const;
    AcDbObjectId copper;
    AcDbObjectId steel;
};
