// Labels of pipe parts and network components: placing them by hand (pick, then the label
// jig) or automatically for a selection, refreshing every label's texts, and the label update
// function the label manager calls for pipe labels.
#pragma once

#include <string>

#include "AcDbObjectId.h"
#include "AcGePoint3d.h"
#include "AcGeVector3d.h"

class AcDbObject;
class nvkDbConnectedObject;
class nvkDbLabel;

void cmdP3dBeschriften();
void cmdP3dAktualisieren();
void updateLabelFromObject(const AcDbObject* object, nvkDbLabel* label);
// Interactive placement; with an object one pass, else until a pick is cancelled.
void placeLabel(const std::wstring& labelName, int mode, AcDbObjectId object, const AcGePoint3d& pickPoint);
// Automatic labels; an empty name and mode -1 take the drawing's settings. Answers how many
// labels were made.
int autoLabelObject(const std::wstring& labelName, int mode, AcDbObjectId object, AcDbObjectId viewport);
// Direction D and second direction U of a label on the object; false for objects that are not
// connected objects or have no own port (D = X, U = Z then).
bool labelDirections(const nvkDbConnectedObject* object, AcGeVector3d& direction, AcGeVector3d& second);
std::wstring labelComponentName(const std::wstring& labelName);
// The label mode from the settings LABEL_BEZUGSLINIE, LABEL_AUTOPOSITION, LABEL_3DORIENTATION.
int labelModeFromSettings();
// The label block's id, loaded from the module's "Labels" folder; null when the name is not a
// plain file name or the block cannot be loaded.
AcDbObjectId loadLabelBlock(const std::wstring& labelName);
// Whether a label block of these extents counts as tall.
bool isTallLabelBlock(const AcGePoint3d& minPoint, const AcGePoint3d& maxPoint);

void nvkPipeLabelsAttach();
void nvkPipeLabelsDetach();
