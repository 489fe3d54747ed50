// The connection editor's own drawing commands: "ans" places a connection-point marker in the
// current user coordinate system, "tvis" switches the display of all markers.
#pragma once

void portsmithInsertConnection();
void portsmithToggleVisibility();
