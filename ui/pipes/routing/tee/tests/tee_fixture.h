// Shared set-up of the tee connection tests: the sample steel set, a DN 100 pipe along X in
// model space, free source pipes whose open end is the connection, the part-properties dialog
// of the new tee answered by script (OK unless a test says otherwise) and a double of the
// automatic connection of the fallback (the pipe jigs' entry).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "AcDbObjectId.h"
#include "AcGePoint3d.h"
#include "NvkAnschluss.h"
#include "catalogue_fixture.h"
#include "nvk3dBaseConstructData.h"
#include "nvkTeeConnection.h"

class AcDbEntity;

class TeeFixture {
public:
    static constexpr int kDialogAnswers = 64;

    TeeFixture();
    ~TeeFixture();

    // A straight pipe of the fixture's set (`setId`, table `pipeTable`), appended; its id.
    AcDbObjectId addPipe(double dn, const AcGePoint3d& start, const AcGePoint3d& end);
    // Construct data for the port of a part.
    nvk3dBaseConstructData portOf(AcDbObjectId part, int port) const;
    // The ids in model space that are not erased.
    std::vector<AcDbObjectId> liveIds() const;
    // The handle text to pick an entity at a prompt.
    static std::wstring handleOf(AcDbObjectId id);
    // Every port of the parts is joined, its partner's port lies on it facing it, and the
    // partner points back; the reason of the first failure, empty when all hold.
    static std::string unjoinedPort(const std::vector<AcDbObjectId>& parts);
    // The part-properties dialog answers every time it comes with this action ("27260 click
    // IDOK": the row of the pipe's size with the connection's branch, from the tee table last
    // used in the pipe's parts set); dialogsShown() counts the times it came since.
    void answerDialogWith(const wchar_t* action);
    int dialogsShown() const;

    ConstructionDrawing drawing;
    AcDbObjectId setId;
    std::wstring pipeTable = L"RWB_ROHR";
    AcDbObjectId teeRow;       // DN 100 equal tee
    AcDbObjectId bend45Row;    // DN 100 45-degree bend
    AcDbObjectId mainPipe;     // DN 100 from (0,0,0) to (4000,0,0)
    static int autoConnectCalls;
    // What the tee connection builds with: this package's builders, the automatic connection
    // replaced by a double that counts its calls (autoConnectCalls).
    nvkTeeConnectionServices teeServices;
};
