/*
 * Lists the classes of the player and has the hooks of each stored in the callback table, core
 * classes first and modules after them. No class record exists when this returns;
 * Object::InitializeAllClasses runs the stored hooks later and creates them, so this function has
 * to be called before it.
 */
#include "Runtime/BaseClasses/ClassRegistration/RegisterAllClasses.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Modules/ModuleManager.h"

// The core classes first, in their fixed order; each RegisterClass_<Name> is
// defined by the subsystem that owns the class.
void RegisterAllClasses()
{
    // A name added here needs a matching RegisterClass function to link, and an ID from 0 to 326
    // to get a place in the derivation table. ClassRegistryTests counts the classes, so its totals
    // have to follow. Object is not listed: its record comes from Object::RegisterClass.
    NORVO_REGISTER_CLASS(GameObject);
    NORVO_REGISTER_CLASS(Component);
    NORVO_REGISTER_CLASS(LevelGameManager);
    NORVO_REGISTER_CLASS(Transform);
    NORVO_REGISTER_CLASS(RectTransform);
    NORVO_REGISTER_CLASS(TimeManager);
    NORVO_REGISTER_CLASS(GlobalGameManager);
    NORVO_REGISTER_CLASS(Behaviour);
    NORVO_REGISTER_CLASS(GameManager);
    NORVO_REGISTER_CLASS(InputManager);
    NORVO_REGISTER_CLASS(EditorExtension);
    NORVO_REGISTER_CLASS(Camera);
    NORVO_REGISTER_CLASS(Material);
    NORVO_REGISTER_CLASS(Mesh);
    // A class may stand before its base, as here with Renderer two lines below, because only hooks
    // are stored at this point. The base is looked up when the hooks run.
    NORVO_REGISTER_CLASS(MeshRenderer);
    NORVO_REGISTER_CLASS(MeshFilter);
    NORVO_REGISTER_CLASS(Renderer);
    NORVO_REGISTER_CLASS(Texture);
    NORVO_REGISTER_CLASS(Texture2D);
    NORVO_REGISTER_CLASS(OcclusionPortal);
    NORVO_REGISTER_CLASS(Skybox);
    NORVO_REGISTER_CLASS(QualitySettings);
    NORVO_REGISTER_CLASS(Shader);
    NORVO_REGISTER_CLASS(TextAsset);
    NORVO_REGISTER_CLASS(ComputeShader);
    NORVO_REGISTER_CLASS(TagManager);
    NORVO_REGISTER_CLASS(RenderTexture);
    NORVO_REGISTER_CLASS(Cubemap);
    NORVO_REGISTER_CLASS(GUILayer);
    NORVO_REGISTER_CLASS(ScriptMapper);
    NORVO_REGISTER_CLASS(TrailRenderer);
    NORVO_REGISTER_CLASS(DelayedCallManager);
    NORVO_REGISTER_CLASS(Light);
    NORVO_REGISTER_CLASS(CGProgram);
    NORVO_REGISTER_CLASS(ShaderVariantCollection);
    NORVO_REGISTER_CLASS(ResourceManager);
    NORVO_REGISTER_CLASS(Texture3D);
    NORVO_REGISTER_CLASS(Projector);
    NORVO_REGISTER_CLASS(LineRenderer);
    NORVO_REGISTER_CLASS(Flare);
    NORVO_REGISTER_CLASS(Halo);
    NORVO_REGISTER_CLASS(LensFlare);
    NORVO_REGISTER_CLASS(FlareLayer);
    NORVO_REGISTER_CLASS(HaloLayer);
    NORVO_REGISTER_CLASS(PreloadData);
    NORVO_REGISTER_CLASS(LightmapSettings);
    NORVO_REGISTER_CLASS(RenderSettings);
    NORVO_REGISTER_CLASS(NamedObject);
    NORVO_REGISTER_CLASS(GUITexture);
    NORVO_REGISTER_CLASS(GUIElement);
    NORVO_REGISTER_CLASS(SkinnedMeshRenderer);
    NORVO_REGISTER_CLASS(BuildSettings);
    NORVO_REGISTER_CLASS(AssetBundle);
    NORVO_REGISTER_CLASS(AssetBundleManifest);
    NORVO_REGISTER_CLASS(RuntimeInitializeOnLoadManager);
    NORVO_REGISTER_CLASS(DirectorPlayer);
    NORVO_REGISTER_CLASS(OcclusionArea);
    NORVO_REGISTER_CLASS(GraphicsSettings);
    NORVO_REGISTER_CLASS(PlayerSettings);
    NORVO_REGISTER_CLASS(SubstanceArchive);
    NORVO_REGISTER_CLASS(ProceduralMaterial);
    NORVO_REGISTER_CLASS(ProceduralTexture);
    NORVO_REGISTER_CLASS(LODGroup);
    NORVO_REGISTER_CLASS(LightProbeGroup);
    NORVO_REGISTER_CLASS(WindZone);
    NORVO_REGISTER_CLASS(ReflectionProbe);
    NORVO_REGISTER_CLASS(SpeedTreeWindAsset);
    NORVO_REGISTER_CLASS(BillboardAsset);
    NORVO_REGISTER_CLASS(BillboardRenderer);
    NORVO_REGISTER_CLASS(MonoScript);
    NORVO_REGISTER_CLASS(MonoManager);
    NORVO_REGISTER_CLASS(MonoBehaviour);
    NORVO_REGISTER_CLASS(NetworkView);
    NORVO_REGISTER_CLASS(NetworkManager);
    NORVO_REGISTER_CLASS(MasterServerInterface);
    NORVO_REGISTER_CLASS(SpriteRenderer);
    NORVO_REGISTER_CLASS(Sprite);
    NORVO_REGISTER_CLASS(SparseTexture);
    NORVO_REGISTER_CLASS(LightProbes);

    // Then each statically linked module's, in the modules' order.
    ClassRegistrationContext context;
    // Modules come last, so one that reuses a core class's ID has the error logged at its own
    // registration, and its hooks then replace those of the core class.
    RunModuleClassRegistrations(context);
}
