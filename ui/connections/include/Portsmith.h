// Portsmith, the connection-definition editor, is loaded by the host as an application
// (`cadhost --load Portsmith`); nothing links it. Its commands: "ans", "aned", "tvis" on the
// open drawing, "neuesPN", "neuesDN", "cdm" over drawing files.
#pragma once
