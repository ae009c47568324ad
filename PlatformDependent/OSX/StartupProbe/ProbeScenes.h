#pragma once
// The probe's scenes built by its scripts (the C# class of one group of
// scenes in the frame-scripts assembly), played through the player's own
// frames, and the loaded objects tests look at by name.
#include "PlatformDependent/OSX/StartupProbe/ProbeAssemblies.h"
#include "Runtime/Application/PlayerLoop.h"
#include "Runtime/BaseClasses/GameObject.h"
#include <string>

namespace startupprobe
{
    // The scenes of FrameProbe.<sceneClass>, whose Clear removes them; the
    // frame log is emptied with them.
    struct ProbeSceneFixture
    {
        explicit ProbeSceneFixture(const char* sceneClass)
            : scripts(LoadProbeAssembly("frameScripts")), m_SceneClass(sceneClass)
        {}
        ~ProbeSceneFixture()
        {
            if (scripts != nullptr)
            {
                Call("Clear");
                CallStatic(scripts, "FrameProbe", "FrameLog", "Take");
            }
        }
        ProbeSceneFixture(const ProbeSceneFixture&) = delete;
        ProbeSceneFixture& operator=(const ProbeSceneFixture&) = delete;

        std::string Call(const char* method, const char* argument = nullptr)
        {
            return CallStatic(scripts, "FrameProbe", m_SceneClass, method, argument);
        }

        // Builds the scene, runs the player's frames and answers what the
        // scripts logged ("no scene: ..." when the build failed).
        std::string PlayFrames(const char* scene, int frames, const char* argument = nullptr)
        {
            const std::string built = Call(scene, argument);
            if (built != "ok")
                return "no scene: " + built;
            for (int i = 0; i < frames; ++i)
                PlayerLoop(true, true, nullptr);
            return CallStatic(scripts, "FrameProbe", "FrameLog", "Take");
        }

        MonoImage* scripts;

    private:
        const char* m_SceneClass;
    };

    // The loaded object of the class with that name, or null.
    template<class T>
    T* FindNamedObject(const char* name)
    {
        dynamic_array<Object*> objects(kMemTempAlloc);
        Object::FindObjectsOfType(T::kClassID, objects);
        for (Object* object : objects)
            if (std::string(object->GetName()) == name)
                return static_cast<T*>(object);
        return nullptr;
    }
}
