#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/ClassRegistry.h"

void EditorExtension::RegisterClass()
{
    RegisterObjectClass<EditorExtension>(kClassConcrete);
}

void RegisterClass_EditorExtension()
{
    RegisterInitializeClassCallback(EditorExtension::kClassID, &EditorExtension::RegisterClass, nullptr, nullptr, nullptr);
}
