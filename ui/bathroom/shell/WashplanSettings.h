// The settings Washplan declares in its three scopes (configuration, drawing, dialog memory),
// the extended-data applications it registers in every drawing, and the accessors that read
// drawing settings anew on every call.
#pragma once

#include <string>
#include <vector>

class NORVAKVARS;

// Mounting heights a planner may give a component (BP_MHEIGHT, mm): -1 (none given) up to the
// height of a tall storey.
constexpr int kMountingHeightMinimum = -1;
constexpr int kMountingHeightMaximum = 20000;

void washplanInitConfigVars(NORVAKVARS* vars);
// Declares the drawing settings (the first nine from their configuration twins "..._CFG").
void washplanInitDrawingVars(NORVAKVARS* vars);
// Declares the dialog-memory settings, with the ranges of the component insertion's two
// (BP_WANDMONTAGE 0 or 1, BP_MHEIGHT in the mounting heights above).
void washplanInitDialogVars(NORVAKVARS* vars);

// The five applications, in registration order.
const std::vector<std::wstring>& washplanXDataApplications();
// Registers the five applications in the working drawing when missing.
void washplanRegisterXDataApplications();

// Cladding thickness (mm); the largest double when the setting is missing.
double getIwVerkleidungsdicke();
// Distance of a pre-wall to a solid wall, to the floor (mm); 0 when missing.
double getIwDistMassiv();
double getIwDistBoden();
// Half the distance between installation walls (mm); 0 when missing.
double getIwHalbeDistInstwand();
// Weight limit of a pre-assembled wall (kg); the largest double when missing.
double getIwMaxWandgewicht();

// AUTO_KOMPLETT read as the wall operations read it (INT_MAX when missing).
int washplanAutoKomplett();
