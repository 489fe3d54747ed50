// Drawing a corner unit: its body entity made from the unit's triangle and height.
#pragma once

class CEcke;

// Writes the unit's body: the existing body reshaped, or a new one on the unit's pre-wall layer,
// with the unit's stored data and the layer's transparency; 1, or 0 when the body could not be
// written.
int drawCornerUnit(CEcke& unit);
