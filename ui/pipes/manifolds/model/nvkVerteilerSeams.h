// What the manifold model needs of the nozzle branches, which are not in the module yet: the
// pass-piece measurement between a nozzle and its installed parts. Each entry starts empty and
// then answers "no pass piece"; tests put doubles in.
#pragma once

#include <functional>

class nvkVerteilerAufbau;
class nvkVerteilerEinbauteil;
class nvkVerteilerStutzen;
struct nvkVerteilerPassStutzen;

struct nvkVerteilerSeamTable {
    // Measures the chain from the nozzle to its part (or open end) into the record; true when
    // a chain was found.
    std::function<bool(nvkVerteilerPassStutzen& record, nvkVerteilerAufbau& setUp, nvkVerteilerStutzen& nozzle,
                       nvkVerteilerEinbauteil* part, double height, double extension, int searchFlag)>
        messePassStueckStutzen;
    // Measures the chain between two parts of a nozzle; 1 when none was needed or one was found.
    std::function<int(nvkVerteilerPassStutzen& record, nvkVerteilerAufbau& setUp, nvkVerteilerStutzen& nozzle,
                      nvkVerteilerEinbauteil& lower, nvkVerteilerEinbauteil& upper, double spindleHeight,
                      int searchFlag)>
        messePassStueckBauteile;
};

nvkVerteilerSeamTable& nvkVerteilerSeams();
