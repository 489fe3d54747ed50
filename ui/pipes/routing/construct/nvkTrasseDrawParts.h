// A change of height inside a construct step: the turning bend and the vertical pipe of the
// step, and for a route the same for every route line, each beside the reference line by its
// offset and joined to that line's previous part.
//
// Choices of this module:
// - One bend per route line at the turn: the turning bend stands for the first route line's
//   bend when that one would lie on it (offset 0), so no second bend is appended there.
// - A step that already runs vertically has no lateral direction; the vertical copies of the
//   further lines then start at their previous parts' ports that run along the step.
// - The parts are joined where their ports meet once they are in the drawing.
// - A line whose previous part is a bend: its bend at the turn goes to the side of that bend
//   when the way between them crosses the reference line (judged from above, so that bends of
//   other sizes set higher or lower still count); a gap of more than 10 between them gets a pipe
//   of the line, a smaller one is left and the two bends are joined across it.
// - A line whose previous part is a straight pipe: its bend at the turn goes to the side where
//   that pipe ends, is raised or lowered by the difference of the pipe radii when the route keeps
//   its bottoms or tops level, and the pipe is joined to it as a drawn part is, any adapter of
//   the joining sitting on the bend with the pipe ending at the adapter.
// - Each riser stands straight above its own bend's outlet (and any adapter the joining puts
//   there). The side direction of the risers is taken once, from the first line bend that lies
//   apart from the turning bend after the bends went to their sides; taken per line before a
//   bend went to the other side, it would put a riser's top on one side and its foot on the
//   other, tilting it.
#pragma once

class nvkPipeBaseJigger;

// 1 done, 0 when the turning bend fails, 2 when the vertical pipe cannot be prepared; see the
// jig family's height keywords.
int nvkDrawTrasseParts(nvkPipeBaseJigger* jig, double targetZ);
