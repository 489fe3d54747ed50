// Partner rules of connection types that belong to one drawing: those a parts set declares
// when it is loaded into the drawing, and those read with the drawing's parts. They hold while
// the drawing is open and go with it, so that a later drawing (possibly made at the same
// address) joins no parts by rules it never loaded. Rules without a drawing hold for the
// session (NvkAnschlussBauteilData::addGueltigeVerbindung).
#pragma once

class AcDbDatabase;
class CNode;

// Lists partnerType as valid for type while the drawing is open (once); without a drawing, for
// the session. False for an unknown type or partner.
bool addConnectionRuleOfDrawing(int type, int partnerType, const AcDbDatabase* drawing);

// The partner rules of a parts set's "VERBINDUNGSTYPEN" node (its type names registered first),
// held by the drawing the set is loaded into.
void addConnectionRulesOfSet(const CNode* types, const AcDbDatabase* drawing);
