// What the preparation of a network component (keyword "SONDER") needs of other parts of the
// system: the fitting selection (which catalogue product, and by which of its connections it
// joins the run) and the making of the component of a catalogue product with its body and
// connections. Both start as "not available yet" answers; the module fills the selection at
// load with the fitting selection dialog. The maker of catalogue components belongs to the
// catalogue's component library, which this installation does not hold yet; tests fill it
// with doubles.
#pragma once

#include <string>

class nvkDbNetComponent;

// The chosen catalogue product as the catalogue describes it.
struct nvkFittingChoice {
    std::wstring catalogue;  // catalogue id (the component's catalogue abbreviation)
    std::wstring product;    // article number
    std::wstring kdx;        // key of the catalogue's material database
    std::wstring maker;      // the catalogue's display name
    std::wstring text;       // the product's short text
    int joiningPort = 0;     // the component's connection that joins the run (install direction)
};

struct nvkNetComponentServices {
    // Shows the fitting selection preset with the connection's pressure and size and looks
    // the chosen product up in its catalogue; 1 OK and found.
    int (*selectFitting)(double pressure, double dn, nvkFittingChoice& choice);
    // Makes the component of the product at the world origin in its own axes (connection 0 at
    // the origin facing -X when the product has a through axis); 1 made (the caller owns it).
    int (*newNetComponent)(nvkDbNetComponent*& component, double unitFactor, const std::wstring& catalogue,
                           const std::wstring& product);
};

nvkNetComponentServices& nvkNetComponentSeams();
void nvkResetNetComponentSeams();
