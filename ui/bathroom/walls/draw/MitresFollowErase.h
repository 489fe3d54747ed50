// A pre-wall erased by any command (ERASE, the dialog's "Löschen", a cut clip) leaves the
// neighbours it mitred with a slanted end against nothing; when the command ends, each such
// neighbour is drawn again square at that end, in the same undo step, so its body and the frame
// built from its joins agree.
#pragma once

// Starts following erases in every drawing a command runs in; stops again (module unload).
void followErasedMitres();
void stopFollowingErasedMitres();
