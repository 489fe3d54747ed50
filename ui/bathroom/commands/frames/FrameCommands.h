// The manual frame commands: a profile drawn at a right angle from another, a profile's length
// changed, an angle connector where two profiles meet, a parallel connector between the rails of
// coupled walls, and a niche cut into a pre-wall. They work on the inserted profile blocks and
// insert their parts as the construction does, for the wall of the first profile picked.
#pragma once

#include "NumberText.h"

void cmdDrawProfile();           // BP_DrawProfile
void cmdChangeProfileLength();   // BP_ChangeProfileLength
void cmdDrawConnector();         // BP_DrawConnector
void cmdDrawDoubleConnector();   // BP_DrawDoubleConnector
void cmdDrawAlcove();            // BP_DrawAlcove
void cmdConstruct();             // BP_Construct
