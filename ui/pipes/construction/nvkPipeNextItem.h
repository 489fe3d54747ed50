// The next-part menu: after a straight pipe, a context menu of what may follow (end, bend,
// component, the pipe tables of the pipe's parts set that hold its size, tee, reducer,
// transition, flange, cap) sets the step's construct item: 0 when dismissed or when the
// previous part is no straight pipe, -1 for "Ende", 6 for a pipe table and 25 for a hose table
// (either becomes the parts set's last used one). Table texts from the catalogue are escaped in the menu.
#pragma once

class nvk3dBaseConstructData;

void nvkPipeNextItem(nvk3dBaseConstructData* data);
