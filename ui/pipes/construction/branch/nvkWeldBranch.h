// The weld-on branch: a new connection (a nozzle) welded onto an existing straight pipe or
// bend, added to the part as a cut-out at the chosen place and direction, from which the run
// continues with a straight pipe.
//
// Reached from the start step (no previous step: the start-data dialog chooses the branch's
// parts set and DN, preset from the picked part and the last branch DN) and from the pipe jigs
// (the previous step's connection gives DN and, where its ray meets the picked part, place and
// direction). The place is asked when it is not known: on a vertical pipe (axis within 5
// degrees of the Z axis) by pointing or by a mounting height, absolute or above the current
// storey's raw floor; on other pipes by pointing along the axis from the nearest connection; on a
// bend the branch sits at its axis midpoint. The branch starts on the part's outer surface.
//
// Result: 1 with the step data holding item 6 (straight pipe), the new connection, the part,
// the connection's index and a clear axis-point flag (connection flag set); 0 with item 1 and
// no connection on every failure or cancellation. ORTHOMODE is restored on every way out; the
// user coordinate system is left as last set.
//
// Choices of this module:
// - A picked part that is neither a straight pipe nor a bend (tee, reducer, flange, end part,
//   flexible pipe) is refused with "Sie haben kein geeignetes Bauteil gewählt!", whether or not
//   a previous step gave a place: no place or direction is defined on it.
// - A mounting height places the branch on the pipe's axis at that height; on a pipe sloped by
//   up to 5 degrees the start point's X and Y (with the height) would lie beside the pipe.
// - "MHG" places the branch at the current storey's raw-floor level plus the typed height
//   (without a storey: the typed height alone, as "MHA").
// - An axis point ("MAN") beyond either end of the pipe is refused with "Der Achsabstand liegt
//   außerhalb der Rohrleitung!"; nothing is added to the pipe.
// - A direction point on the branch point itself (no direction) is refused like one along the
//   pipe ("Die Anbaurichtung ist ungültig").
// - On a bend, a direction along the bend's own run at its midpoint (its tangent, either way)
//   is refused like one along a pipe when typed; when it comes from the previous connection
//   (which lies on that tangent), or that connection lies on the midpoint, the direction is
//   asked, as for a ray that misses a pipe's axis.
// - The direction on a bend is typed in a coordinate system with X from the bend's centre to
//   its midpoint and Y the bend's normal; its Z axis is X x Y, as every coordinate system's
//   (normal x X, the other way round, would make it left-handed).
// - A ray from the previous connection counts as meeting the pipe's axis when it passes within
//   1e-6 drawing units of the axis segment.
// - The picked part's data are copied at the first read and the part is closed again; it is
//   reopened for write only to add the cut-out.
// - "3DT_LAST_STUTZEN_DN" is declared on first use in the dialog memory (default DBL_MAX,
//   unset).
#pragma once

class nvk3dBaseConstructData;

int weldBranchOntoPipe(nvk3dBaseConstructData* data, nvk3dBaseConstructData* previous);
