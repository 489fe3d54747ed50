// The fitting selection of the construction's network-component step: the fitting selection
// dialog preset with the run's pressure and size, the chosen product looked up in its
// catalogue. The module puts it into nvkNetComponentSeams() at load.
#pragma once

struct nvkFittingChoice;

// 1 when a product was chosen and its catalogue knows it.
int nvkSelectFittingForStep(double pressure, double dn, nvkFittingChoice& choice);
