/*
 * Produces one object of each concrete class, with two exemptions, then resets and destroys it
 * without awakening it.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/BaseObject.h"

SUITE(BaseObjectTests)
{
    // Destruction must cope with an object that was reset but never awoken.
    TEST(AllClassesAllowDestructionWithoutAwakening)
    {
        const ClassIDType kMonoManagerClassID = 116;
        const ClassIDType kAudioMixerClassID = 240;
        dynamic_array<ClassIDType> classes(kMemTempAlloc);
        Object::FindAllDerivedClasses(Object::kClassID, classes, true);
        CHECK(classes.size() > 100);
        for (ClassIDType classID : classes)
        {
            // Class 116 is skipped alone, 240 together with whatever derives from it.
            if (classID == kMonoManagerClassID || Object::IsClassDerivedFrom(classID, kAudioMixerClassID))
                continue;
            Object* object = Object::Produce(classID, 0, kMemBaseObject, kObjectCreationMainThread);
            CHECK(object != nullptr);
            // The failure is already recorded above; skipping keeps the loop going through the
            // remaining classes.
            if (object == nullptr)
                continue;
            object->Reset();
            DestroySingleObject(object);
        }
    }
}
