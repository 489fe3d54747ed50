/*
 * Deletes the modules along with their table, so pointers taken from it then dangle.
 */
#include "CFhkModul.h"

CFhkModulListe::~CFhkModulListe()
{
    CString key;
    CFhkModul* modul = nullptr;
    for (POSITION pos = m_module.GetStartPosition(); pos;) {
        m_module.GetNextAssoc(pos, key, modul);
        delete modul;
    }
}
