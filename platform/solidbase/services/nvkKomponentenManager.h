// The layer components of the layer scheme ("ROHRE", "ARMATUR", "TEXTE" ...): the records of
// the installation's "installation/Komponenten.prd", to which a drawing session may add its
// own (a label class's text component). Added records live for the session.
#pragma once

#include <map>
#include <string>

#include "nvkBaseLayerPartManager.h"

class nvkKomponentenManager : public nvkBaseLayerPartManager {
public:
    static nvkKomponentenManager* instance();

    // The record of the code, or null.
    const nvkGewerkRecord* findKomponente(const std::wstring& code) const { return getAtDictkuerzel(code); }
    // Adds a record (layer code = code) with its colour index; false when the code is empty or
    // already known (the known record is kept).
    bool addKomponente(const std::wstring& code, int colorIndex, const std::wstring& name);
    // Adds a module's component (layer code = short name); a code held already is replaced.
    void append(const std::wstring& code, const std::wstring& name, const std::wstring& shortName, int colorIndex,
                int lineWeight);
    // The colour index of a record (256, by layer, when none was given).
    int colorOf(const std::wstring& code) const;
    // The line weight of a record in hundredths of a millimetre (-1, by layer, when none was given).
    int lineWeightOf(const std::wstring& code) const;

private:
    std::map<std::wstring, int> m_colors;
    std::map<std::wstring, int> m_lineWeights;
};
