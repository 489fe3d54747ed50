// The placement of a pre-wall at the prompts: its ends picked or shown (a new wall from a point or
// a wall line, a placed one with the end the form leaves open shown again), the dimensions the
// form leaves to be asked, and the side its build-up lies on.
#pragma once

class CVorwand;

// Places the wall from the user's input (a partition from its base line, not against a wall) and
// makes its outline; false when a prompt was cancelled or the ends coincide (the wall is then
// not to be drawn).
bool placePreWall(CVorwand& wall, bool asPartition);
