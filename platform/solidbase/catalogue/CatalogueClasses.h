// Registration of the catalogue classes (parts sets, tables, rows) with the host's class
// dictionary. It runs when the library loads and may be called again.
#pragma once

void solidbaseRegisterCatalogueClasses();
