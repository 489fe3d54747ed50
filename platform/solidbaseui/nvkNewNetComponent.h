// Makes a network component from a catalogue product's drawing: the drawing becomes the
// component's block (an anonymous block definition of the drawing the component is meant for),
// its connection markers become the component's ports in switch-point order (each with the
// marker's position, axes and connection data), and the component is scaled by the factor.
// The component is made outside any drawing; the caller owns it (appends or deletes it).
#pragma once

#include <string>

class AcDbDatabase;
class nvkDbNetComponent;

// The product's drawing is "<folder>/<file name>" (".dwg" added when the name lacks it); with
// scanFolder the folders below folder are searched as well when it is not there directly.
// Answers 1 with the component, 0 (component null) when no drawing could be read or it holds
// nothing to draw. The block goes into database (the working drawing when null).
int newNetComponent(nvkDbNetComponent*& component, double scale, const std::wstring& folder,
                    const std::wstring& fileName, bool scanFolder, AcDbDatabase* database = nullptr);
