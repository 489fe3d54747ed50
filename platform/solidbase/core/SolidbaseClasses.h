// Registration of the library's runtime classes with the host's class dictionary. It runs
// once when the library is loaded (after the host's own classes) and may be called again:
// a repeated registration answers the classes already registered.
#pragma once

void solidbaseRegisterClasses();
