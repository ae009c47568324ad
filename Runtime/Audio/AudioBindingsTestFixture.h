/*
 * Lets a C++ test build native components, pass their script wrappers to a named probe scenario
 * and compare the string that comes back. The constructor registers the calls before it starts the
 * kit. NewComponent makes a game object for its component, while NewFilter reuses that of a fresh
 * source. The destructor body removes the objects by ID while the `audio` member still exists.
 */
#pragma once
// Tests only: a started kit, the audio and curve calls registered, and game
// objects with audio components for the script probes to work on.
#include "Runtime/Audio/AudioBindings.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/AudioSourceTestFixture.h"
#include "Runtime/Bindings/AnimationCurveBindings.h"
#include "Runtime/Bindings/RuntimeBindingsTestSupport.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include <string>

namespace audiobindingstest
{
    using namespace runtimebindingstest;

    struct AudioBindingsFixture : scriptframetest::ScriptFrameFixture
    {
        AudioBindingsFixture()
        {
            ExportAudioBindings();
            RegisterAnimationCurveBindings();
            manager = audio.StartKit(1024);
        }
        ~AudioBindingsFixture() override
        {
            // A test that destroys its game object early empties this list itself, so that no ID
            // of a dead object is left for this loop.
            for (int id : gameObjects)
                DestroyObjectHighLevel(Object::IDToPointer(id));
            gameObjects.clear();
        }

        template<class T>
        T& NewComponent(const char* name = "Scripted")
        {
            Norvo::GameObject& gameObject = Make(name);
            std::string error;
            return *static_cast<T*>(AddComponent(gameObject, T::kClassID, nullptr, &error));
        }

        // Filters need a source beside them.
        template<class T>
        T& NewFilter()
        {
            AudioSource& source = NewSource();
            std::string error;
            return *static_cast<T*>(AddComponent(*source.GetGameObjectPtr(), T::kClassID, nullptr, &error));
        }

        AudioSource& NewSource()
        {
            AudioSource& source = NewComponent<AudioSource>();
            source.SetPlayOnAwake(false);
            return source;
        }

        template<class... Adders>
        std::string Probe(const char* scenario, Adders... adders)
        {
            return ProbeOf("AudioBindingProbe", scenario, adders...);
        }

        static MonoObject* Wrap(Object& object) { return Scripting::ScriptingWrapperFor(&object); }

        // The constructor takes `manager` from this kit once. A test that closes the kit and loads
        // another has to work with the pointer Load returns.
        audiotest::AudioSourceFixture audio;
        AudioManager* manager = nullptr;
    };
}
