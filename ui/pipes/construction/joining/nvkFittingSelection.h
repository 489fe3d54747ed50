// The network-component step's two halves: the fitting selection (which catalogue product, and
// by which of its connections it joins the run), the dialog preset with the run's pressure and
// size, and the component made from the chosen product's catalogue drawing.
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

// Shows the fitting selection; 1 when a product was chosen and its catalogue knows it.
int nvkSelectFittingForStep(double pressure, double dn, nvkFittingChoice& choice);

// Makes the component of the product from its drawing in its catalogue's folder, at the world
// origin in its own axes (connection 0 at the origin, as the catalogue drawings are drawn);
// 1 made (the caller owns it), 0 when the catalogue or the drawing is missing.
int nvkNewCatalogueNetComponent(nvkDbNetComponent*& component, double unitFactor, const std::wstring& catalogue,
                                const std::wstring& product);
