/*
 * Builds everything the soak run loads, in three steps that stop at the first failure: the Ogg
 * file to be streamed, the shared assets, then the scene. The shared assets step creates the
 * materials, mesh, controllers and scripts, writes them under fixed path IDs and leaves pointers
 * to them in SharedAssets. The scene step maps those pointers back to the same file and IDs, so
 * that its components refer across files instead of holding copies. One SampleSceneObjects spans
 * both steps, because the scene still uses objects made for the first file. The IDs, the object
 * names and the order of script fields are agreements between separate functions, so change both
 * sides together.
 */
#include "Samples/Soak/SoakScene.h"
#include "Platform/AudioKit/testing/AudioKitTestBuilder.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/GenericAnimationBindingCache.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/RectTransform.h"
#include "Runtime/Graphics/RendererAnimationBinding.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/kinetra/animation/Clip.h"
#include "Runtime/kinetra/animation/ClipMuscle.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/ParticleSystem/Modules/EmissionModule.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/Utilities/FileUtilities.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Samples/Playground/PlaygroundController.h"
#include "Samples/Shared/SampleSceneWriting.h"

#include <cmath>
#include <deque>
#include <string>
#include <vector>

// The header's extern declaration gives this constant external linkage; without that include a
// const at namespace scope would be private to this source file and the run's server could not
// link to it.
const char* const kSoakStreamFile = "SoakStream.ogg";

namespace
{
    const char* const kSceneFile = "level0";
    // Serves both as the name of the written file and as the name the scene's external references
    // carry, so the two must stay equal.
    const char* const kSharedAssetsFile = "sharedassets0.assets";
    const std::int16_t kShaderClassID = 48;
    // Renderers under the character whose colour its clips set: each
    // rebind of its animator collects them again.
    const int kTintedRendererCount = 512;
    // At 48000 frames a second, twenty seconds make 960000 frames.
    const int kStreamRate = 48000;
    const float kStreamSeconds = 20.0f;

    // Path IDs in the shared assets.
    const std::int64_t kShaderID = 1;
    // WriteScene repeats these IDs when it maps the assets, so an ID changed only where the object
    // is added would leave the scene's reference pointing elsewhere.
    const std::int64_t kMaterialID = 2;
    const std::int64_t kBurstMaterialID = 3;
    const std::int64_t kCubeMeshID = 4;
    const std::int64_t kScriptID = 5;
    const std::int64_t kCounterScriptID = 6;
    // Two controllers, each over its two clips.
    const std::int64_t kFirstControllerID = 10;
    // Controller c takes ID 10 + c and its clips 20 + 2c and 21 + 2c: the first has clips 20 and
    // 21, the second 22 and 23.
    const std::int64_t kFirstClipID = 20;

    // Path IDs in the scene file, one block of ten per game object.
    const std::int64_t kCameraObjectID = 10;
    // The game object takes the block's first ID, and the components added in this file start at
    // that ID plus 2.
    const std::int64_t kLightObjectID = 20;
    const std::int64_t kCanvasObjectID = 30;
    const std::int64_t kTextObjectID = 40;
    const std::int64_t kBurstObjectID = 50;
    const std::int64_t kCharacterObjectID = 60;
    const std::int64_t kTemplateObjectID = 70;
    const std::int64_t kDirectorObjectID = 80;
    const std::int64_t kClipPlayerObjectID = 90;
    const std::int64_t kStreamPlayerObjectID = 100;
    // The tinted renderers' blocks follow one another from here.
    const std::int64_t kFirstTintedObjectID = 1000;

    // Carries the assets from one file to the next. WriteSharedAssets fills it and WriteScene
    // dereferences every pointer without a null check, so the scene may be written only after the
    // first step returned true.
    struct SharedAssets
    {
        Norvo::Material* material = nullptr;
        Norvo::Material* burstMaterial = nullptr;
        Mesh* cube = nullptr;
        AnimatorController* controllers[2] = {};
        MonoScript* script = nullptr;
        MonoScript* counter = nullptr;
    };

    // The one source of these names: the objects are named with it and the clips hash it as their
    // binding path. If the two differed, the animator would find no renderer to tint.
    std::string TintedName(int index)
    {
        return "Tinted " + std::to_string(index);
    }

    // The red of every tinted renderer's colour.
    std::vector<GenericBinding> TintBindings()
    {
        // Returns one binding per renderer that GenerateBinding accepts. A refused one is left
        // out, so the list can be shorter than kTintedRendererCount, and MakeTintClip takes its
        // counts from the list instead of the constant.
        const RendererMaterialAnimationBinding material;
        std::vector<GenericBinding> bindings;
        for (int i = 0; i < kTintedRendererCount; ++i)
        {
            GenericBinding binding;
            // The path is relative to the animator's object. The tinted objects are its direct
            // children, so the name alone is the whole path.
            binding.path = NorvoEngine::Animation::ComputePathHash(TintedName(i).c_str());
            binding.classID = std::uint16_t(MeshRenderer::kClassID);
            binding.customType = std::uint8_t(RendererMaterialAnimationBinding::kCustomBindingType);
            if (material.GenerateBinding("material._Color.r", false, binding))
                bindings.push_back(binding);
        }
        return bindings;
    }

    // A looping clip of a second holding every tinted renderer's red at
    // the value (the caller destroys it). Its curves live in the clip's own
    // blob once it is read; the written form only needs them to be there.
    AnimationClip* MakeTintClip(const char* name, float red)
    {
        // The muscle clip keeps bare pointers into these, and the clip is written only after this
        // function has returned, so the storage must be static. Deques are used because adding at
        // the end leaves earlier elements in place; a vector could move them and leave the earlier
        // clips' pointers dangling.
        static std::deque<kinetra::animation::Clip> s_Curves;
        static std::deque<std::vector<float>> s_Values;
        static std::deque<std::vector<kinetra::animation::ValueDelta>> s_Deltas;
        const std::vector<GenericBinding> bindings = TintBindings();
        AnimationClip* clip = CreateObjectFromCode<AnimationClip>();
        clip->SetName(name);
        for (const GenericBinding& binding : bindings)
            clip->GetBindingConstant().genericBindings.push_back(binding);
        // Calls the vector constructor that takes a count and a value: with all 512 bindings
        // accepted, the vector holds 512 copies of red.
        s_Values.emplace_back(bindings.size(), red);
        s_Curves.emplace_back();
        kinetra::animation::Clip& curves = s_Curves.back();
        // The curves do not change over time, so one float per binding is enough. The count must
        // equal the length of the array behind data, which is a bare pointer and carries no
        // length.
        curves.m_ConstantClip.curveCount = std::uint32_t(bindings.size());
        curves.m_ConstantClip.data = s_Values.back().data();
        kinetra::animation::ClipMuscleConstant& muscle = clip->EnsureMuscleClip();
        muscle.m_Clip = &curves;
        muscle.m_StartTime = 0.0f;
        muscle.m_StopTime = 1.0f;
        muscle.m_LoopTime = true;
        // Each curve starts and ends at its value.
        s_Deltas.emplace_back(bindings.size(), kinetra::animation::ValueDelta{red, red});
        // Start and stop deltas are also counted per binding, so bindings, constant values and
        // deltas all have the same length.
        muscle.m_ValueArrayDeltaCount = std::uint32_t(bindings.size());
        muscle.m_ValueArrayDelta = s_Deltas.back().data();
        clip->SetMuscleClipSize(1);
        return clip;
    }

    // Twenty seconds of a tone on both channels, for the stream: far more
    // than the kit reads before it starts a stream, so the clip can start
    // while the server still sends.
    std::vector<float> StreamFrames()
    {
        // The product is computed in float, which holds 960000 exactly. Two interleaved channels
        // then make 1920000 samples.
        const size_t frames = size_t(kStreamRate * kStreamSeconds);
        std::vector<float> samples(frames * 2);
        // A step of 0.0573 radians per frame gives 48000 * 0.0573 / 6.2832, about 438 Hz. Both
        // samples of a frame get the same value, and the peak of 0.3 stays well below full scale.
        for (size_t f = 0; f < frames; ++f)
            samples[f * 2] = samples[f * 2 + 1] = 0.3f * std::sin(float(f) * 0.0573f);
        return samples;
    }

    // Encodes before touching the disk: an empty result fails at once, with no folder or file
    // made. The folder has to exist before the file is opened, hence the order of the conditions.
    bool WriteStreamedFile(const std::string& dataFolder)
    {
        const std::string folder = AppendPathName(dataFolder, "StreamingAssets");
        const std::vector<std::uint8_t> ogg = audiokit_testing::MakeOggVorbis(2, kStreamRate, StreamFrames());
        return !ogg.empty() && CreateDirectoryRecursive(folder) &&
               audiokit_testing::WriteFileBytes(AppendPathName(folder, kSoakStreamFile), ogg);
    }

    // Works in a fixed order: add all objects, let the writer put them into the builder, point the
    // materials at the shader there, and only then save the file.
    bool WriteSharedAssets(const std::string& path, const SampleShaderSources& sources, SampleSceneObjects& scene,
                           SharedAssets& assets, SampleShippedShaders* shipped)
    {
        SerializedFileBuilder builder;
        ObjectFileWriter writer(builder);
        // The shader goes in as finished bytes straight through the builder, not as an object
        // through the writer, so its class is registered here by number and repeated in AddObject.
        builder.AddType(kShaderClassID);
        const std::vector<std::uint8_t> shader = SampleLitShaderBytes(sources, "Sample/Lit");
        builder.AddObject(kShaderID, kShaderClassID, shader.data(), shader.size());
        assets.material = &AddSampleMaterial(scene, writer, kMaterialID, "Soak", ColorRGBAf(0.9f, 0.45f, 0.2f, 1.0f));
        assets.burstMaterial = &AddSampleMaterial(scene, writer, kBurstMaterialID, "Burst",
                                                  ColorRGBAf(1.0f, 0.85f, 0.1f, 1.0f));
        assets.cube = MakeSampleCubeMesh();
        // The mesh comes from a plain factory that does not take the scene, so it is entered in
        // the scene's assets by hand, as are the controllers and clips below.
        scene.assets.push_back(assets.cube);
        writer.Add(kCubeMeshID, *assets.cube);
        // Each controller goes before the clips it plays.
        const char* const controllerNames[2] = {"Soak A", "Soak B"};
        for (int c = 0; c < 2; ++c)
        {
            // The first controller's clips hold red at 0.25 and 0.5, the second's at 0.75 and 1.0.
            // No two clips share a value, so swapping controllers changes the tint whichever clip
            // is playing.
            AnimationClip* first = MakeTintClip((std::string(controllerNames[c]) + " low").c_str(), 0.25f + 0.5f * c);
            AnimationClip* second = MakeTintClip((std::string(controllerNames[c]) + " high").c_str(), 0.5f + 0.5f * c);
            assets.controllers[c] = MakePlaygroundController(*first, *second);
            assets.controllers[c]->SetName(controllerNames[c]);
            scene.assets.push_back(assets.controllers[c]);
            scene.assets.push_back(first);
            scene.assets.push_back(second);
            writer.Add(kFirstClipID + 2 * c, *first);
            writer.Add(kFirstClipID + 2 * c + 1, *second);
            writer.Add(kFirstControllerID + c, *assets.controllers[c]);
        }
        assets.script = &MakeSampleScript(scene, "SoakDirector");
        writer.Add(kScriptID, *assets.script);
        assets.counter = &MakeSampleScript(scene, "CounterText");
        writer.Add(kCounterScriptID, *assets.counter);
        // Must follow the last Add and precede the material changes below, which look up the
        // written materials in the builder by path ID.
        writer.Write();
        // The shader exists here only as bytes, with no object a material could point to, so the
        // link is made by path ID in the serialized data. A failure here returns before the file
        // is written.
        for (std::int64_t material : {kMaterialID, kBurstMaterialID})
            if (!PointSampleMaterialAtShader(builder, material, kShaderID))
                return false;
        // Filled in before the file is saved, so the caller's list may be set even when the
        // function then returns false.
        if (shipped != nullptr)
            *shipped = SampleShadersIn(builder);
        return builder.WriteToFile(path);
    }

    // A game object on the canvas at its local place and scale, of size.
    Norvo::GameObject& AddUIGameObject(SampleSceneObjects& scene, ObjectFileWriter& writer, std::int64_t pathID,
                                       const char* name, const Vector3f& position, const Vector3f& scale,
                                       const Vector2f& size, UI::RectTransform* parent)
    {
        // The object's transform is cast to RectTransform without a check, which holds only
        // because the object comes from the UI helper. One made by AddSampleGameObject must not be
        // used this way.
        Norvo::GameObject& gameObject = AddSampleUIGameObject(scene, writer, pathID, name, parent);
        UI::RectTransform& transform = *static_cast<UI::RectTransform*>(gameObject.GetTransformPtr());
        transform.SetLocalPosition(position);
        transform.SetLocalScale(scale);
        transform.SetSizeDelta(size);
        return gameObject;
    }

    // A canvas in the world above the scene, its text a counter the
    // director sets.
    void AddWorldCanvas(SampleSceneObjects& scene, ObjectFileWriter& writer, const SharedAssets& assets)
    {
        // The scale of 0.01 turns the 400 by 100 canvas into 4 by 1 world units, centred three
        // units up. The text's local offset of (-200, 50) therefore comes to 2 units left and half
        // a unit up.
        Norvo::GameObject& canvasObject = AddUIGameObject(scene, writer, kCanvasObjectID, "World Canvas",
                                                          Vector3f(0, 3.0f, 0), Vector3f(0.01f, 0.01f, 0.01f),
                                                          Vector2f(400, 100), nullptr);
        UI::Canvas& canvas = AddSampleComponent<UI::Canvas>(canvasObject, writer, kCanvasObjectID + 2);
        canvas.SetRenderMode(UI::Canvas::WorldSpace);
        UI::RectTransform* canvasTransform = static_cast<UI::RectTransform*>(canvasObject.GetTransformPtr());
        Norvo::GameObject& text = AddUIGameObject(scene, writer, kTextObjectID, "World Text", Vector3f(-200, 50, 0),
                                                  Vector3f(1, 1, 1), Vector2f(400, 100), canvasTransform);
        AddSampleComponent<UI::CanvasRenderer>(text, writer, kTextObjectID + 2);
        // The last argument matches the place of the counter's script in the list WriteScene
        // passes to WriteSampleSceneFile: the director's script is 0, this one 1. Keep both in
        // step when adding a script.
        AddSampleScriptBehaviour(text, writer, kTextObjectID + 3, *assets.counter, 1);
    }

    // Emits only what the director asks for.
    void AddBurst(SampleSceneObjects& scene, ObjectFileWriter& writer, const SharedAssets& assets)
    {
        // The turn of -90 degrees about X points the object's forward axis straight up.
        Norvo::GameObject& burstObject = AddSampleGameObject(scene, writer, kBurstObjectID, "Burst",
                                                             Vector3f(2.5f, 0, 0), Vector3f(-90, 0, 0));
        ParticleSystem& burst = AddSampleComponent<ParticleSystem>(burstObject, writer, kBurstObjectID + 2);
        burst.SetPlayOnAwake(false);
        // Turning off play on awake is not enough by itself: once started, the system would add
        // particles at its own rate on top of the requested bursts.
        burst.GetEmissionModule().GetEmissionData().rate.SetScalar(0.0f);
        ParticleSystemRenderer& burstRenderer = AddSampleComponent<ParticleSystemRenderer>(burstObject, writer,
                                                                                           kBurstObjectID + 3);
        // The slot has to exist before a material can be put into it, so the count is set first.
        burstRenderer.SetMaterialCount(1);
        burstRenderer.SetMaterial(PPtr<Norvo::Material>(assets.burstMaterial), 0);
    }

    // A block whose animator plays the first controller; below it the
    // tinted renderers, switched off so that only their colours change.
    void AddCharacter(SampleSceneObjects& scene, ObjectFileWriter& writer, const SharedAssets& assets)
    {
        Norvo::GameObject& character = AddSampleGameObject(scene, writer, kCharacterObjectID, "Character",
                                                           Vector3f(-2.5f, 0.9f, 0), Vector3f(0, 0, 0),
                                                           Vector3f(0.6f, 1.8f, 0.6f));
        AddSampleMeshRendering(character, writer, kCharacterObjectID + 2, *assets.cube, *assets.material);
        Animator& animator = AddSampleComponent<Animator>(character, writer, kCharacterObjectID + 4);
        // Keeps the animator working whether or not its renderers are visible. The tinted ones are
        // disabled, so the load of animating them should not depend on what the camera sees.
        animator.SetCullingMode(Animator::kAnimatorCullNone);
        animator.SetRuntimeAnimatorController(assets.controllers[0]);
        for (int i = 0; i < kTintedRendererCount; ++i)
        {
            // Blocks run from 1000 to 6110 for index 511, clear of the other objects, whose last
            // block starts at 100.
            const std::int64_t id = kFirstTintedObjectID + 10 * i;
            Norvo::GameObject& tinted = AddSampleGameObject(scene, writer, id, TintedName(i).c_str(), Vector3f(0, 0, 0),
                                                            Vector3f(0, 0, 0));
            // Parenting directly to the character makes the animator's binding paths match, and
            // keeping the local position leaves each object at the character's origin.
            tinted.GetTransformPtr()->SetParent(character.GetTransformPtr(), kLocalPositionStays);
            MeshRenderer& renderer = AddSampleComponent<MeshRenderer>(tinted, writer, id + 2);
            renderer.SetMaterialCount(1);
            renderer.SetMaterial(PPtr<Norvo::Material>(assets.material), 0);
            renderer.SetEnabled(false);
        }
    }

    bool WriteScene(const std::string& path, SampleSceneObjects& scene, SharedAssets& assets)
    {
        SerializedFileBuilder builder;
        ObjectFileWriter writer(builder);
        // Path IDs are unique only within a file: 10 is the first controller in the shared assets
        // and the camera object here. Mapping an asset to a file name and ID makes references to
        // it external, so this comes before the objects that use it.
        writer.MapToExternal(*assets.material, kSharedAssetsFile, kMaterialID);
        writer.MapToExternal(*assets.burstMaterial, kSharedAssetsFile, kBurstMaterialID);
        writer.MapToExternal(*assets.cube, kSharedAssetsFile, kCubeMeshID);
        for (int c = 0; c < 2; ++c)
            writer.MapToExternal(*assets.controllers[c], kSharedAssetsFile, kFirstControllerID + c);
        writer.MapToExternal(*assets.script, kSharedAssetsFile, kScriptID);
        writer.MapToExternal(*assets.counter, kSharedAssetsFile, kCounterScriptID);

        Camera& camera = AddSampleMainCamera(scene, writer, kCameraObjectID, Vector3f(0, 2.0f, -9.0f),
                                             Vector3f(8, 0, 0), ColorRGBAf(0.2f, 0.22f, 0.3f, 1.0f));
        AddSampleComponent<AudioListener>(*camera.GetGameObjectPtr(), writer, kCameraObjectID + 3);
        Norvo::GameObject& lightObject = AddSampleGameObject(scene, writer, kLightObjectID, "Directional Light",
                                                             Vector3f(0, 8, 0), Vector3f(50, 30, 0));
        Light& light = AddSampleComponent<Light>(lightObject, writer, kLightObjectID + 2);
        light.SetType(kLightDirectional);
        light.SetIntensity(1.0f);

        AddWorldCanvas(scene, writer, assets);
        AddBurst(scene, writer, assets);
        AddCharacter(scene, writer, assets);
        // What the director instantiates, a few at a time.
        Norvo::GameObject& spawned = AddSampleGameObject(scene, writer, kTemplateObjectID, "Spawned",
                                                         Vector3f(0, -1.0f, 0), Vector3f(0, 0, 0),
                                                         Vector3f(0.3f, 0.3f, 0.3f));
        AddSampleMeshRendering(spawned, writer, kTemplateObjectID + 2, *assets.cube, *assets.material);
        // Neither source starts by itself; playing is left to the director. A spatial blend of
        // zero makes the sound plain 2D, so the distance to the listener on the camera does not
        // change its volume.
        for (std::int64_t id : {kClipPlayerObjectID, kStreamPlayerObjectID})
        {
            Norvo::GameObject& player = AddSampleGameObject(scene, writer, id,
                                                            id == kClipPlayerObjectID ? "Clip Player" : "Stream Player",
                                                            Vector3f(0, 0, 0), Vector3f(0, 0, 0));
            AudioSource& source = AddSampleComponent<AudioSource>(player, writer, id + 2);
            source.SetPlayOnAwake(false);
            source.SetSpatialBlendMix(0.0f);
        }

        Norvo::GameObject& director = AddSampleGameObject(scene, writer, kDirectorObjectID, "Director",
                                                          Vector3f(0, 0, 0), Vector3f(0, 0, 0));
        // The lambda captures plain instance IDs by value, so it depends on no local variable
        // whenever the writer calls it. The first three name mapped shared assets, the last an
        // object of this scene.
        const int otherControllerID = assets.controllers[1]->GetInstanceID();
        const int meshID = assets.cube->GetInstanceID();
        const int materialID = assets.material->GetInstanceID();
        const int spawnedID = spawned.GetInstanceID();
        AddSampleScriptBehaviour(director, writer, kDirectorObjectID + 2, *assets.script, 0,
                                 [=](StreamedBinaryWrite<false>& transfer) {
                                     // All four go out under the same name, so only their order
                                     // tells them apart: second controller, mesh, material, object
                                     // to spawn. The script's fields must be declared in that
                                     // order.
                                     for (int id : {otherControllerID, meshID, materialID, spawnedID})
                                     {
                                         PPtr<Object> reference(id);
                                         transfer.Transfer(reference, "reference");
                                     }
                                 });

        return WriteSampleSceneFile(scene, writer, builder, path, {kScriptID, kCounterScriptID});
    }
}

// The scene objects and asset pointers live in this function so that they outlast both writes. The
// && chain keeps the order, and files written before a failure stay in the folder.
bool WriteSoakScene(const std::string& dataFolder, const SampleShaderSources& sources, SampleShippedShaders* shipped)
{
    SampleSceneObjects scene;
    SharedAssets assets;
    return WriteStreamedFile(dataFolder) &&
           WriteSharedAssets(AppendPathName(dataFolder, kSharedAssetsFile), sources, scene, assets, shipped) &&
           WriteScene(AppendPathName(dataFolder, kSceneFile), scene, assets);
}
