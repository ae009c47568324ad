// The internal calls of NorvoEngine.RuntimeUndo. The player keeps no undo
// history: after the thread check nothing happens, whatever the arguments.
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/Export/ExportBindingsRegistration.h"

using namespace bindings;

namespace
{
    void RuntimeUndo_CUSTOM_SetTransformParent(MonoObject*, MonoObject*, MonoString*) { CheckMainThread("SetTransformParent"); }

    void RuntimeUndo_CUSTOM_RecordObject(MonoObject*, MonoString*) { CheckMainThread("RecordObject"); }

    void RuntimeUndo_CUSTOM_RecordObjects(MonoArray*, MonoString*) { CheckMainThread("RecordObjects"); }

    const ICallEntry s_RuntimeUndoICalls[] = {
        NORVO_ICALL("NorvoEngine.RuntimeUndo::SetTransformParent", RuntimeUndo_CUSTOM_SetTransformParent),
        NORVO_ICALL("NorvoEngine.RuntimeUndo::RecordObject", RuntimeUndo_CUSTOM_RecordObject),
        NORVO_ICALL("NorvoEngine.RuntimeUndo::RecordObjects", RuntimeUndo_CUSTOM_RecordObjects),
    };
}

void ExportRuntimeUndoBindings()
{
    RegisterICalls(s_RuntimeUndoICalls);
}
