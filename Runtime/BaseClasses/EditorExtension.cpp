/*
 * Enters the class as concrete, through a hook stored by class ID.
 */
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/ClassRegistry.h"

void EditorExtension::RegisterClass()
{
    RegisterObjectClass<EditorExtension>(kClassConcrete);
}

NORVO_DEFINE_CLASS_REGISTRATION(EditorExtension)
