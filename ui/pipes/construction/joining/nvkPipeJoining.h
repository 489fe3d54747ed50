// The joining of a newly drawn part to the previous part of a construct pass, and the
// preparation of each part kind for its step: gathering parts set, pressure, size, row,
// insulation, reference edge and display properties from the connection the step continues
// from (or the current settings), the part-properties dialog when something is missing, the
// joining through the shortest adapter chain, and the fill through the creation protocol.
//
// The prepared part is not appended here; the jig appends it when the user accepts it. Only
// the adapter parts are appended by the joining. When it appends some, the step continues at
// the chain's free end with a new step data (the jig registers it with the framework); its
// third id list holds the adapters, so that stepping back over the step removes them too.
//
// Choices of this module:
// - Display properties "relative to the connection owner" are those of "ROHRE" on the owner's
//   storey, plant, trade, plan type and medium (the owner's own layer when it is none of the
//   layer scheme's); a free start takes the installation's properties of "ROHRE". The layer is
//   made when the drawing lacks it.
// - The part-properties dialog comes when the step's repeat counter is 1 or more: the
//   PROPERTIES keyword raises it from 0 to 1, so the first request already shows the dialog
//   (with "more than 1" the planner would have to ask twice).
// - A bend is placed with the connection's X axis as its turn direction: the bend object makes
//   its port 0's X axis the reverse of the turn direction, so port 0 gets the connection's X
//   axis reversed.
// - Reversing a part joined by its connection 1 sets its switched-record flag (pipe, bend);
//   tee, transition and flange are turned or placed by the other end as the kinds require.
// - The slope of a continued pipe uses the slope band rule; without a height direction the
//   vertical plane is found by walking back through the parts that run along the pipe to the
//   run's last turn.
// - A new step data after adapters is a copy of the step's data set to the chain's free end:
//   the run's unit factor and height direction go on past the adapters.
// - A new pipe's adapters carry the pipe's own display properties and pressure; the other
//   kinds' adapters those of the previous part.
// - A network component is chosen in the fitting selection and made from the chosen
//   product's catalogue drawing (nvkFittingSelection.h). It is aligned by the connection
//   the selection chose as its joining one (connection 0 unless the install direction says
//   otherwise), and that connection is handed back as the joining one.
// - A system pressure at the connection that is damaged (not a number, negative other than
//   the unknown -1, above 1000 bar) counts as unknown for every part kind, the network
//   component included: it is neither offered in a dialog nor carried onto the new part.
// - A transition whose dialog keeps coming back (OK without a connection, or a join the
//   planner refuses each time) ends as cancelled after 20 rounds, so a scripted or stuck
//   answer cannot hold the step for ever.
#pragma once

#include <string>
#include <vector>

#include "AcDbObjectId.h"
#include "AcGePoint3d.h"

class nvk3dBaseConstructData;
class nvkDbBogen;
class nvkDbConnectedObject;
class nvkDbEndbauteil;
class nvkDbFlansch;
class nvkDbNetComponent;
class nvkDbRohr;
class nvkDbTStueck;
class nvkDbUebergang;

// Joins the new part (not in the drawing) to the step's previous part; see the header.
// 1: joined, nothing to join, or the user chose to go on without a join; 0 otherwise.
int connectToPreviousPart(int& joining, nvk3dBaseConstructData*& newData, double unitFactor,
                          nvk3dBaseConstructData* data, std::vector<int> candidates, nvkDbConnectedObject* part);

// A part joined at the end of a flexible pipe sits where that end was (a fitting held at its
// axis point sits behind it): the hose's path point at the port moves along its exit
// direction to where the point lies on it, so the hose ends at the part instead of running
// into it. 1 when the part is a flexible pipe that now ends there; 0 when it is none, the port
// is not one of its two, or the pull would leave its last stretch shorter than the minimum
// length (nothing moves then).
int nvkPullHoseEnd(nvkDbConnectedObject* part, int port, const AcGePoint3d& point);
// The same for a part of the drawing, opened for write here.
int nvkPullHoseEnd(AcDbObjectId owner, int port, const AcGePoint3d& point);

// Mode 2 forces the part-properties dialog. 1 prepared; 0 cancelled (message: the dialog's
// text). Parts created here belong to the caller also when 0 is answered.
int prepareRohrForStep(nvkDbRohr* pipe, nvk3dBaseConstructData* data, int mode, std::wstring& message,
                       nvk3dBaseConstructData*& newData);
int prepareBogenForStep(nvkDbBogen* bend, nvk3dBaseConstructData* data, int mode, std::wstring& message,
                        nvk3dBaseConstructData*& newData, bool takeFirst, double angleDegrees, bool noNearest);
int prepareTStueckForStep(nvkDbTStueck*& tee, int& joining, nvk3dBaseConstructData* data, std::wstring& message,
                          nvk3dBaseConstructData*& newData);
int prepareUebergangForStep(nvkDbUebergang*& transition, int& joining, nvk3dBaseConstructData* data,
                            std::wstring& message, nvk3dBaseConstructData*& newData);
int prepareFlanschForStep(nvkDbFlansch*& flange, int& joining, nvk3dBaseConstructData* data, int mode,
                          std::wstring& message, nvk3dBaseConstructData*& newData);
int prepareFlDichtungForStep(nvkDbUebergang*& gasket, int& joining, nvk3dBaseConstructData* data, int mode,
                             std::wstring& message);
int prepareEndbauteilForStep(nvkDbEndbauteil*& endPart, nvk3dBaseConstructData* data, int mode,
                             std::wstring& message, nvk3dBaseConstructData*& newData);
// Needs a connection, a product chosen in the fitting selection and its catalogue drawing. 1 prepared (the caller owns the component), 0 not.
int prepareNetComponentForStep(nvkDbNetComponent*& component, int& joining, nvk3dBaseConstructData* data,
                               nvk3dBaseConstructData*& newData);
