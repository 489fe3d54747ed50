// The catalogues of piping products without a product file list the drawings below their folder:
// the fitting generator writes its pumps and valves there, and a later session finds them in
// the catalogue like any other catalogue's products.
#pragma once

// Registers the product class for the scanned folders of the piping catalogues ("3D_PIPING")
// with the catalogue manager, and removes it again.
void nvkTubeplanRegisterScanProduct();
void nvkTubeplanUnRegisterScanProduct();
