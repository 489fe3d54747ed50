// The part-properties dialog (nvkPipePropExpDlg) as the preparation of a new part asks for it:
// set up for the request's part group, initialised from what the preparation gathered (as a
// new part, mode 1), the panes opened as the request says. OK hands back the chosen row,
// pressure, insulation, reference edge and joining connection; Cancel hands back the part
// keyword chosen under "Bauteilwechsel ..." as its text (empty when simply cancelled); the
// jigs take that keyword as the next part kind. No part is made without its properties.
#pragma once

#include <string>

struct nvkPartPropertiesRequest;

// 1 OK, 0 Cancel.
int nvkRunPartPropertiesDialog(nvkPartPropertiesRequest& request, std::wstring& text);
