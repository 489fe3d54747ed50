// The editor's coordinate systems and screen services: the current user coordinate system,
// the current view and its display coordinate system, point conversion between them,
// temporary vectors and redraws (recorded, as there is no screen), and the host windows.
//
// Choices of this host:
// - The UCS and the view belong to the working database (each drawing keeps its own for the
//   session; they are not saved with it). Without a working database one session-wide set is
//   used. A new drawing starts with the world UCS and a top view (direction 0,0,1) of height
//   1000 centred on the origin.
// - acedSetCurrentUCS takes the matrix's origin and X axis and makes the Y axis perpendicular
//   to X in the plane of the given X and Y; zero or parallel axes are refused (eInvalidInput).
// - The display coordinate system has its origin at the view target, Z along the view
//   direction (from the target towards the viewer), X horizontal on the screen (world Z x
//   direction, or world X when looking along Z) and Y = Z x X.
#pragma once

#include <cstddef>
#include <vector>

#include "AcDbObjectId.h"
#include "AcGeMatrix3d.h"
#include "AcGePoint3d.h"
#include "AcGeVector3d.h"
#include "Acad.h"
#include "resbuf.h"

class AcDbDatabase;
class CWnd;

// The current UCS as the matrix taking UCS coordinates to world coordinates.
Acad::ErrorStatus acedGetCurrentUCS(AcGeMatrix3d& ucsToWorld);
Acad::ErrorStatus acedSetCurrentUCS(const AcGeMatrix3d& ucsToWorld);
// The UCS a drawing keeps (current while it is the working database); the world UCS for
// a drawing that never set one. For the database's ucsorg / ucsxdir / ucsydir.
Acad::ErrorStatus arxGetDatabaseUcs(const AcDbDatabase* db, AcGeMatrix3d& ucsToWorld);

// Converts a point (or, with displacement non-zero, a vector) between systems named by
// result buffers: RTSHORT (or RTLONG) 0 world, 1 current UCS, 2 display of the current
// view; RT3DPOINT an extrusion direction naming an entity coordinate system. RTNORM, or
// RTERROR for a missing or unknown system.
int acedTrans(const ads_point point, const resbuf* from, const resbuf* to, int displacement, ads_point result);

// The current view: centre and target in world coordinates, height of the view in drawing
// units (VIEWSIZE), direction from the target towards the viewer.
struct ArxViewState {
    AcGePoint3d center{0.0, 0.0, 0.0};
    double height = 1000.0;
    AcGeVector3d direction{0.0, 0.0, 1.0};
    AcGePoint3d target{0.0, 0.0, 0.0};
};
ArxViewState arxCurrentView();
// eInvalidInput for a zero direction or a height not above zero (the view is kept).
Acad::ErrorStatus arxSetCurrentView(const ArxViewState& view);
// Display coordinates to world coordinates for the current view.
AcGeMatrix3d arxDisplayToWorld();

// A temporary vector as drawn: the given points (current UCS) and their world images.
struct ArxGrDrawVector {
    AcGePoint3d from;
    AcGePoint3d to;
    AcGePoint3d worldFrom;
    AcGePoint3d worldTo;
    int colour = 0;     // -1 draws inverted (XOR)
    int highlight = 0;
};
// Draws a temporary vector between two UCS points. Always RTNORM.
int acedGrDraw(const ads_point from, const ads_point to, int colour, int highlight);
// Every temporary vector drawn since the last clear (tests read and clear it).
const std::vector<ArxGrDrawVector>& arxGrDrawRecord();
void arxClearGrDrawRecord();
// Temporary vectors still on the screen: a full redraw wipes them.
std::size_t arxTemporaryVectorsShown();

struct ArxRedrawCall {
    AcDbObjectId entity;  // null: the whole view
    int mode = 0;
};
// Redraws the view (null entity) or one entity (mode 1 draw, 2 undraw, 3 highlight,
// 4 unhighlight). RTNORM; RTERROR for an entity name that names nothing or a mode out of
// range.
int acedRedraw(const ads_name entity, int mode);
const std::vector<ArxRedrawCall>& arxRedrawRecord();
void arxClearRedrawRecord();

// The host's main window and drawing view: null until the window layer registers them.
CWnd* acedGetAcadFrame();
CWnd* acedGetAcadDwgView();
void arxSetAcadFrame(CWnd* frame);
void arxSetAcadDwgView(CWnd* view);
