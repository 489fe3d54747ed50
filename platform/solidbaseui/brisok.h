// "brisok": the UI base library's clean-up command that the bathroom module runs after deleting
// a wall (host command, group ACAD_MAIN, registered when the library loads). What it checks
// belongs to the base library; here it records that it ran and prints one line.
#pragma once

// How often the command ran since the library was loaded.
int brisokRunCount();
