// Drawing a pre-wall: the body entity made from the wall's values (replacing the previous one,
// whose fittings follow the new body), its stored data, and the neighbours its joins mitred.
#pragma once

class CVorwand;

// Builds the wall's body from its values (openings from doors and windows and the opening check
// first) and writes it with the wall's data; 1, or 0 when the body could not be built (the
// drawing is then unchanged). The opening check's messages are appended to the wall's
// ruleMessages, for the command to show whether or not the body was built.
int drawPreWall(CVorwand& wall);
// Redraws the neighbours whose ends the wall's last joins mitred; what their opening checks removed
// is added to the wall's ruleMessages.
void redrawMitredNeighbours(CVorwand& wall);
// The wall's joins, then its mitred neighbours redrawn; the joins' result (a refusal is said in
// joinRefusal).
int joinPreWall(CVorwand& wall);
