// The frame every pipe view class shares, written once: class descriptor and isA through the
// module's class table, the pseudo-constructor, both capability queries answering 1, the part
// class the view belongs to, and the shared DWG and DXF filing under the view's own class name.
//
// A view that only draws:   NVK_PIPE_DECLARE_DRAWING_DISPREP(nvkDbRohrAxisDispRep);
// Any other view's body:     NVK_PIPE_DISPREP_MEMBERS(nvkDbRohrInsulationDispRep)
// In the view's .cpp:       NVK_PIPE_DEFINE_DISPREP(nvkDbRohrAxisDispRep, nvkDbRohr)
// A view with a stored format of its own defines dwgInFields / dwgOutFields itself and uses
// NVK_PIPE_DEFINE_DISPREP_OWN_DWG instead (DXF stays shared).
#pragma once

#include "AcDb.h"
#include "Acad.h"
#include "NvkDbDispRep.h"
#include "nvkPipeClassRegistry.h"
#include "nvkPipeDispRepFiling.h"

class AcDbDwgFiler;
class AcDbDxfFiler;

#define NVK_PIPE_DISPREP_MEMBERS(CLASS_NAME)                                 \
    ACRX_DECLARE_MEMBERS(CLASS_NAME);                                        \
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;             \
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;      \
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;             \
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;      \
    int canDrawInWorld() const override { return 1; }                        \
    int canDrawInViewport() const override { return 1; }                     \
    AcRxClass* entityClass() const override;

// The whole declaration of a view class that adds nothing but its draw.
#define NVK_PIPE_DECLARE_DRAWING_DISPREP(CLASS_NAME)                         \
    class CLASS_NAME : public NvkDbDispRep {                                 \
    public:                                                                  \
        NVK_PIPE_DISPREP_MEMBERS(CLASS_NAME)                                 \
        int draw(NvkStreamAcad* stream, NvkDispRepTData* data) override;     \
    }

#define NVK_PIPE_DEFINE_DISPREP_OWN_DWG(CLASS_NAME, PART_CLASS)                             \
    NVK_PIPE_DEFINE_MEMBERS(CLASS_NAME)                                                     \
    AcRxClass* CLASS_NAME::entityClass() const { return PART_CLASS::desc(); }               \
    Acad::ErrorStatus CLASS_NAME::dxfInFields(AcDbDxfFiler* filer)                          \
    {                                                                                       \
        return pipeDispRepDxfInFields(*this, filer, L"" #CLASS_NAME);                       \
    }                                                                                       \
    Acad::ErrorStatus CLASS_NAME::dxfOutFields(AcDbDxfFiler* filer) const                   \
    {                                                                                       \
        return pipeDispRepDxfOutFields(*this, filer, L"" #CLASS_NAME);                      \
    }

#define NVK_PIPE_DEFINE_DISPREP(CLASS_NAME, PART_CLASS)                                                   \
    NVK_PIPE_DEFINE_DISPREP_OWN_DWG(CLASS_NAME, PART_CLASS)                                               \
    Acad::ErrorStatus CLASS_NAME::dwgInFields(AcDbDwgFiler* filer) { return pipeDispRepDwgInFields(*this, filer); } \
    Acad::ErrorStatus CLASS_NAME::dwgOutFields(AcDbDwgFiler* filer) const                                 \
    {                                                                                                     \
        return pipeDispRepDwgOutFields(*this, filer);                                                     \
    }
