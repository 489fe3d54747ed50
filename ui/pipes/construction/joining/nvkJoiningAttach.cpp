// The joining package's entries in the jigs' seam table.
#include <cfloat>

#include "nvk3dBaseConstructData.h"
#include "nvkDbConnectedObject.h"
#include "nvkDbNetComponent.h"
#include "nvkPartGathering.h"
#include "nvkPipeJigSeams.h"
#include "nvkPipeJoining.h"

namespace {

// The jigs read the out text as a part keyword: the part kind chosen in the dialog under
// "Bauteilwechsel ..."; a plainly cancelled dialog's text is none, so the step ends.
int jigRohr(nvkDbRohr* pipe, nvk3dBaseConstructData* data, std::wstring& keyword, nvk3dBaseConstructData*& newData)
{
    std::wstring message;
    // The step's text goes to a local first and is passed on only when nothing was made. A
    // finished pipe therefore clears the keyword, and the jig cannot take a leftover message for a
    // change of part.
    const int done = prepareRohrForStep(pipe, data, 0, message, newData);
    keyword = done ? std::wstring() : message;
    return done;
}

// The table's entries carry flags as int, while the preparation takes bool; any value other than 0
// counts as true. The angle is passed by reference, so a change made by the preparation reaches
// the jig directly.
int jigBogen(nvkDbBogen* bend, nvk3dBaseConstructData* data, std::wstring& keyword, nvk3dBaseConstructData*& newData,
             double& angle, int takeFirst, int noNearest)
{
    std::wstring message;
    const int done = prepareBogenForStep(bend, data, 0, message, newData, takeFirst != 0, angle, noNearest != 0);
    keyword = done ? std::wstring() : message;
    return done;
}

// The tee pointer and the joining connection are references handed straight through, so whatever
// prepareTStueckForStep sets is what the jig sees, on failure too.
int jigTee(nvkDbTStueck*& tee, int& joining, nvk3dBaseConstructData* data, std::wstring& keyword,
           nvk3dBaseConstructData*& newData)
{
    std::wstring message;
    const int done = prepareTStueckForStep(tee, joining, data, message, newData);
    keyword = done ? std::wstring() : message;
    return done;
}

int jigFlange(nvkDbFlansch*& flange, int& joining, nvk3dBaseConstructData* data, int mode, std::wstring& keyword,
              nvk3dBaseConstructData*& newData)
{
    std::wstring message;
    // Unlike the pipe and the bend, which get a fixed 0, the flange receives the mode the jig
    // chose.
    const int done = prepareFlanschForStep(flange, joining, data, mode, message, newData);
    keyword = done ? std::wstring() : message;
    return done;
}

// This entry has no new step data to hand out, so a gasket step goes on with the data it was
// given.
int jigGasket(nvkDbUebergang*& gasket, int& joining, nvk3dBaseConstructData* data, int mode, std::wstring& keyword)
{
    std::wstring message;
    const int done = prepareFlDichtungForStep(gasket, joining, data, mode, message);
    keyword = done ? std::wstring() : message;
    return done;
}

int jigEnd(nvkDbEndbauteil*& endPart, nvk3dBaseConstructData* data, int mode, std::wstring& keyword,
           nvk3dBaseConstructData*& newData)
{
    std::wstring message;
    // Only the part, the step data and the mode go in; there is no joining index, unlike for the
    // flange and the gasket.
    const int done = prepareEndbauteilForStep(endPart, data, mode, message, newData);
    keyword = done ? std::wstring() : message;
    return done;
}

int jigTransition(nvkDbUebergang*& transition, int& joining, nvk3dBaseConstructData* data, std::wstring& keyword,
                  nvk3dBaseConstructData*& newData)
{
    std::wstring message;
    // No mode is passed here; the transition is prepared from the step data alone.
    const int done = prepareUebergangForStep(transition, joining, data, message, newData);
    keyword = done ? std::wstring() : message;
    return done;
}

// Has no keyword, so a network component step cannot ask for a change to another part kind; the
// jig learns only done or not done.
int jigComponent(nvkDbConnectedObject*& component, int& joining, nvk3dBaseConstructData* data,
                 nvk3dBaseConstructData*& newData)
{
    // A local of the exact type is needed because a reference to a base class pointer cannot bind
    // to the derived pointer the preparation fills.
    nvkDbNetComponent* made = nullptr;
    const int done = prepareNetComponentForStep(made, joining, data, newData);
    if (!done) {
        // A part left over from a failed step belongs to nobody yet and is deleted here. The jig
        // then gets null; deleting null when nothing was made does no harm.
        delete made;
        made = nullptr;
    }
    component = made;
    return done;
}

// The seam's form of the joining: the adapter ids instead of a new step data.
int jigConnect(nvkDbConnectedObject* part, const std::vector<int>& candidates, nvk3dBaseConstructData* data,
               std::vector<AcDbObjectId>& inserted, int& port, std::wstring&)
{
    nvk3dBaseConstructData* newData = nullptr;
    // The unit factor comes from nvkStepUnitFactor, so missing step data or a factor that is not
    // positive counts as 1.0.
    const int done = connectToPreviousPart(port, newData, nvkStepUnitFactor(data), data, candidates, part);
    if (newData) {
        // The ids are appended, so entries the caller already had in the list stay. They are taken
        // over whatever the result is, and the step data is deleted here because the jig never
        // sees it.
        for (int i = 0; i < newData->idList3.length(); ++i) inserted.push_back(newData->idList3[i]);
        delete newData;
    }
    return done;
}

}  // namespace

// Writes into the one shared table that the jigs call through, so it must run before a jig needs a
// joining step. Running it twice only stores the same pointers again.
void nvkJoiningAttach()
{
    nvkPipeJigServices& seams = nvkPipeJigSeams();
    seams.prepareRohrForStep = &jigRohr;
    seams.prepareBogenForStep = &jigBogen;
    seams.prepareTStueckForStep = &jigTee;
    seams.prepareFlanschForStep = &jigFlange;
    seams.prepareFlDichtungForStep = &jigGasket;
    seams.prepareEndbauteilForStep = &jigEnd;
    seams.prepareUebergangForStep = &jigTransition;
    seams.prepareNetComponentForStep = &jigComponent;
    seams.connectToPreviousPart = &jigConnect;
}

void nvkJoiningDetach()
{
    // Only the joining's own entries go back; other packages keep theirs.
    nvkPipeJigServices defaults = nvkPipeJigSeams();
    // The reset clears the whole table, so the current entries had to be copied first. The fresh
    // defaults are then read out, the joining's nine entries are overwritten with them in the
    // copy, and the copy goes back. An entry added to nvkJoiningAttach needs its line here too, or
    // it stays set after the detach.
    nvkResetPipeJigSeams();
    const nvkPipeJigServices missing = nvkPipeJigSeams();
    defaults.prepareRohrForStep = missing.prepareRohrForStep;
    defaults.prepareBogenForStep = missing.prepareBogenForStep;
    defaults.prepareTStueckForStep = missing.prepareTStueckForStep;
    defaults.prepareFlanschForStep = missing.prepareFlanschForStep;
    defaults.prepareFlDichtungForStep = missing.prepareFlDichtungForStep;
    defaults.prepareEndbauteilForStep = missing.prepareEndbauteilForStep;
    defaults.prepareUebergangForStep = missing.prepareUebergangForStep;
    defaults.prepareNetComponentForStep = missing.prepareNetComponentForStep;
    defaults.connectToPreviousPart = missing.connectToPreviousPart;
    nvkPipeJigSeams() = defaults;
}
