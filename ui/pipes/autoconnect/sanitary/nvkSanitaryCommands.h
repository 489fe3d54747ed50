// The sanitary connection command "GenPipesTw".
#pragma once

void cmdGenPipesTw();
