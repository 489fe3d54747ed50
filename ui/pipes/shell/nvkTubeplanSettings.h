// The three settings declarations of the pipe UI module: each declares its keys of the table
// (TubeplanSettings.h) with their defaults, in table order, and reads nothing.
#pragma once

class NORVAKVARS;

void nvkTubeplanInitConfigVars(NORVAKVARS* vars);
void nvkTubeplanInitDrawingVars(NORVAKVARS* vars);
void nvkTubeplanInitDialogVars(NORVAKVARS* vars);

// The drawing setting "SLDB_CATPRODUCT_MEDIUM_LAYER" switched off (0) for one interactive
// insertion of a component and left as it was afterwards, however the insertion ends (placed,
// cancelled, failed): its earlier value back, or, when there was none, none again, so a drawing
// never keeps a value the planner did not give it.
class nvkMediumLayerOff {
public:
    explicit nvkMediumLayerOff(NORVAKVARS* vars);
    ~nvkMediumLayerOff();
    nvkMediumLayerOff(const nvkMediumLayerOff&) = delete;
    nvkMediumLayerOff& operator=(const nvkMediumLayerOff&) = delete;

private:
    NORVAKVARS* m_vars;
    bool m_had = false;
    int m_value = 0;
};
