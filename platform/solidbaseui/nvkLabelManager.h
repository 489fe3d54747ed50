// The label manager's update-function slot: per label kind one function that refreshes a
// label from the object it labels. A UI module sets it at load and takes it away at unload,
// so no label update reaches a module that is gone.
//
// Choices of this stand-in: one function per kind (a later set replaces it); setting null
// clears the slot; updating a kind without a function does nothing and answers false. A label
// class "<kind>_<name>" is served by the function of <kind> when it has none of its own.
//
// The manager also makes labels (createLabel appends an nvkDbLabel to the model space of the
// working drawing with the given properties), finds the labels of an object in a viewport and
// answers a viewport's view vectors (view scale 1). A label lies in the plane of its direction
// and second direction; a second direction along the view of its viewport (the active view for
// none) is taken as the label's normal: the label is laid into the view, facing the viewer,
// its text along the direction and reading from left to right.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "AcDbObjectId.h"
#include "AcGePoint3d.h"
#include "AcGeVector3d.h"

class AcDbObject;
class nvkDbLabel;
struct nvkEntPropsContainer;

using nvkLabelUpdateFunc = void (*)(const AcDbObject* object, nvkDbLabel* label);

class nvkLabelManager {
public:
    static void setLabelUpdateFunc(const wchar_t* kind, nvkLabelUpdateFunc function);
    static void removeLabelUpdateFunc(const wchar_t* kind);
    static nvkLabelUpdateFunc labelUpdateFunc(const std::wstring& kind);
    // Runs the kind's function on a label; false when the kind has none.
    static bool updateLabel(const std::wstring& kind, const AcDbObject* object, nvkDbLabel* label);
    static int labelUpdateFuncCount();
    static void reset();

    // A new label in the model space of the working drawing; null id when it cannot be made.
    static AcDbObjectId createLabel(const std::wstring& labelClass, int type, AcDbObjectId block, AcDbObjectId owner,
                                    const AcGePoint3d& anchor, const AcGePoint3d& position,
                                    const AcGeVector3d& direction, const AcGeVector3d& secondDirection,
                                    const std::map<std::wstring, std::wstring>& variables, AcDbObjectId viewport,
                                    const nvkEntPropsContainer& properties, int mode);
    // The labels of the class for the object in the viewport (a null viewport matches every
    // viewport), in drawing order; answers their count.
    static int getLabelsFor(AcDbObjectId owner, const std::wstring& labelClass, AcDbObjectId viewport,
                            AcDbObjectIdArray& labels);
    // View direction (towards the viewer), up direction and view scale of the viewport or, for
    // a null id, the current view.
    static bool getViewInformation(AcDbObjectId viewport, AcGeVector3d& viewDirection, AcGeVector3d& upDirection,
                                   double& scale);
};
