// The equipment-insulation commands: insulate the selected network components with the chosen
// manufacturer and system, remove their insulation, and the dialog "Bauteil Dämmsysteme" in
// which the user chooses (CEquInsuDlg).
#pragma once

#include <string>
#include <vector>

#include "AcDbObjectId.h"

// The dialog's module-wide choice (preselected when it opens; "Ausführen" stores it).
std::wstring& equInsuCurrentManufacturer();
std::wstring& equInsuCurrentSystem();

// Insulates the components with the system of the manufacturer; answers how many were
// insulated. A component without an item, or whose block cannot be loaded, is left as it is.
int makeEquipmentInsulationsOn(const std::vector<AcDbObjectId>& components, const std::wstring& manufacturer,
                               const std::wstring& system);
void removeEquipmentInsulationsOn(const std::vector<AcDbObjectId>& components);

// "makeEquipmentInsulations", "removeEquipmentInsulations", "showEquipmentInsulationDlg".
void cmdMakeEquipmentInsulations();
void cmdRemoveEquipmentInsulations();
void cmdShowEquipmentInsulationDlg();
