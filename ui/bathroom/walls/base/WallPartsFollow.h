// A wall body erased by any command (ERASE, a cut clip, another module) takes the part blocks
// linked to it along - its frame, fittings, tiles and modules - as the dialog's "Löschen" does,
// so no frame stands without its wall in the plan or in the lists. The parts go in the same undo
// step, so UNDO brings the wall back with them.
#pragma once

// Starts following erases in every drawing a command runs in; stops again (module unload).
void followWallErases();
void stopFollowingWallErases();
