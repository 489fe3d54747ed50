// Registration of every runtime class of the library (object bases, views, catalogue,
// services) before a module registers its own classes on top of them.
#pragma once

void solidbaseRegisterServiceClasses();
