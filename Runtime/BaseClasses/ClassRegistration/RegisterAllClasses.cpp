#include "Runtime/BaseClasses/ClassRegistration/RegisterAllClasses.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/NamedObject.h"

// Defined by the subsystems that own the classes.
void RegisterClass_GameObject();
void RegisterClass_Component();
void RegisterClass_LevelGameManager();
void RegisterClass_Transform();
void RegisterClass_RectTransform();
void RegisterClass_TimeManager();
void RegisterClass_GlobalGameManager();
void RegisterClass_Behaviour();
void RegisterClass_GameManager();
void RegisterClass_InputManager();
void RegisterClass_Camera();
void RegisterClass_Material();
void RegisterClass_Mesh();
void RegisterClass_MeshRenderer();
void RegisterClass_MeshFilter();
void RegisterClass_Renderer();
void RegisterClass_Texture();
void RegisterClass_Texture2D();
void RegisterClass_OcclusionPortal();
void RegisterClass_Skybox();
void RegisterClass_QualitySettings();
void RegisterClass_Shader();
void RegisterClass_TextAsset();
void RegisterClass_ComputeShader();
void RegisterClass_TagManager();
void RegisterClass_RenderTexture();
void RegisterClass_Cubemap();
void RegisterClass_GUILayer();
void RegisterClass_ScriptMapper();
void RegisterClass_TrailRenderer();
void RegisterClass_DelayedCallManager();
void RegisterClass_Light();
void RegisterClass_CGProgram();
void RegisterClass_ShaderVariantCollection();
void RegisterClass_ResourceManager();
void RegisterClass_Texture3D();
void RegisterClass_Projector();
void RegisterClass_LineRenderer();
void RegisterClass_Flare();
void RegisterClass_Halo();
void RegisterClass_LensFlare();
void RegisterClass_FlareLayer();
void RegisterClass_HaloLayer();
void RegisterClass_PreloadData();
void RegisterClass_LightmapSettings();
void RegisterClass_RenderSettings();
void RegisterClass_GUITexture();
void RegisterClass_GUIElement();
void RegisterClass_SkinnedMeshRenderer();
void RegisterClass_BuildSettings();
void RegisterClass_AssetBundle();
void RegisterClass_AssetBundleManifest();
void RegisterClass_RuntimeInitializeOnLoadManager();
void RegisterClass_DirectorPlayer();
void RegisterClass_OcclusionArea();
void RegisterClass_GraphicsSettings();
void RegisterClass_PlayerSettings();
void RegisterClass_SubstanceArchive();
void RegisterClass_ProceduralMaterial();
void RegisterClass_ProceduralTexture();
void RegisterClass_LODGroup();
void RegisterClass_LightProbeGroup();
void RegisterClass_WindZone();
void RegisterClass_ReflectionProbe();
void RegisterClass_SpeedTreeWindAsset();
void RegisterClass_BillboardAsset();
void RegisterClass_BillboardRenderer();
void RegisterClass_MonoScript();
void RegisterClass_MonoManager();
void RegisterClass_MonoBehaviour();
void RegisterClass_NetworkView();
void RegisterClass_NetworkManager();
void RegisterClass_MasterServerInterface();
void RegisterClass_SpriteRenderer();
void RegisterClass_Sprite();
void RegisterClass_SparseTexture();
void RegisterClass_LightProbes();

// Defined by the modules.
void RegisterModuleClasses_UI(ClassRegistrationContext& context);
void RegisterModuleClasses_Lanvo(ClassRegistrationContext& context);
void RegisterModuleClasses_NScreen(ClassRegistrationContext& context);
void RegisterModuleClasses_NorvoWebRequest(ClassRegistrationContext& context);
void RegisterModuleClasses_Animation(ClassRegistrationContext& context);
void RegisterModuleClasses_ParticleSystem(ClassRegistrationContext& context);
void RegisterModuleClasses_ParticlesLegacy(ClassRegistrationContext& context);
void RegisterModuleClasses_Terrain(ClassRegistrationContext& context);
void RegisterModuleClasses_AI(ClassRegistrationContext& context);
void RegisterModuleClasses_TerrainPhysics(ClassRegistrationContext& context);
void RegisterModuleClasses_Physics(ClassRegistrationContext& context);
void RegisterModuleClasses_Physics2D(ClassRegistrationContext& context);
void RegisterModuleClasses_NorvoConnect(ClassRegistrationContext& context);
void RegisterModuleClasses_NorvoAds(ClassRegistrationContext& context);
void RegisterModuleClasses_CloudWebServices(ClassRegistrationContext& context);
void RegisterModuleClasses_NorvoAnalytics(ClassRegistrationContext& context);
void RegisterModuleClasses_Audio(ClassRegistrationContext& context);
void RegisterModuleClasses_TextRendering(ClassRegistrationContext& context);
void RegisterModuleClasses_Umbra(ClassRegistrationContext& context);
void RegisterModuleClasses_VR(ClassRegistrationContext& context);
void RegisterModuleClasses_IMGUI(ClassRegistrationContext& context);
void RegisterModuleClasses_JSONSerialize(ClassRegistrationContext& context);

namespace
{
    typedef void ModuleClassRegistration(ClassRegistrationContext& context);

    // Stands in for the module manager's list: the statically linked modules
    // in the order they register.
    ModuleClassRegistration* const kStaticModuleClassRegistrations[] = {
        &RegisterModuleClasses_UI,
        &RegisterModuleClasses_Lanvo,
        &RegisterModuleClasses_NScreen,
        &RegisterModuleClasses_NorvoWebRequest,
        &RegisterModuleClasses_Animation,
        &RegisterModuleClasses_ParticleSystem,
        &RegisterModuleClasses_ParticlesLegacy,
        &RegisterModuleClasses_Terrain,
        &RegisterModuleClasses_AI,
        &RegisterModuleClasses_TerrainPhysics,
        &RegisterModuleClasses_Physics,
        &RegisterModuleClasses_Physics2D,
        &RegisterModuleClasses_NorvoConnect,
        &RegisterModuleClasses_NorvoAds,
        &RegisterModuleClasses_CloudWebServices,
        &RegisterModuleClasses_NorvoAnalytics,
        &RegisterModuleClasses_Audio,
        &RegisterModuleClasses_TextRendering,
        &RegisterModuleClasses_Umbra,
        &RegisterModuleClasses_VR,
        &RegisterModuleClasses_IMGUI,
        &RegisterModuleClasses_JSONSerialize,
    };
}

void RegisterAllClasses()
{
    RegisterClass_GameObject();
    RegisterClass_Component();
    RegisterClass_LevelGameManager();
    RegisterClass_Transform();
    RegisterClass_RectTransform();
    RegisterClass_TimeManager();
    RegisterClass_GlobalGameManager();
    RegisterClass_Behaviour();
    RegisterClass_GameManager();
    RegisterClass_InputManager();
    RegisterClass_EditorExtension();
    RegisterClass_Camera();
    RegisterClass_Material();
    RegisterClass_Mesh();
    RegisterClass_MeshRenderer();
    RegisterClass_MeshFilter();
    RegisterClass_Renderer();
    RegisterClass_Texture();
    RegisterClass_Texture2D();
    RegisterClass_OcclusionPortal();
    RegisterClass_Skybox();
    RegisterClass_QualitySettings();
    RegisterClass_Shader();
    RegisterClass_TextAsset();
    RegisterClass_ComputeShader();
    RegisterClass_TagManager();
    RegisterClass_RenderTexture();
    RegisterClass_Cubemap();
    RegisterClass_GUILayer();
    RegisterClass_ScriptMapper();
    RegisterClass_TrailRenderer();
    RegisterClass_DelayedCallManager();
    RegisterClass_Light();
    RegisterClass_CGProgram();
    RegisterClass_ShaderVariantCollection();
    RegisterClass_ResourceManager();
    RegisterClass_Texture3D();
    RegisterClass_Projector();
    RegisterClass_LineRenderer();
    RegisterClass_Flare();
    RegisterClass_Halo();
    RegisterClass_LensFlare();
    RegisterClass_FlareLayer();
    RegisterClass_HaloLayer();
    RegisterClass_PreloadData();
    RegisterClass_LightmapSettings();
    RegisterClass_RenderSettings();
    RegisterClass_NamedObject();
    RegisterClass_GUITexture();
    RegisterClass_GUIElement();
    RegisterClass_SkinnedMeshRenderer();
    RegisterClass_BuildSettings();
    RegisterClass_AssetBundle();
    RegisterClass_AssetBundleManifest();
    RegisterClass_RuntimeInitializeOnLoadManager();
    RegisterClass_DirectorPlayer();
    RegisterClass_OcclusionArea();
    RegisterClass_GraphicsSettings();
    RegisterClass_PlayerSettings();
    RegisterClass_SubstanceArchive();
    RegisterClass_ProceduralMaterial();
    RegisterClass_ProceduralTexture();
    RegisterClass_LODGroup();
    RegisterClass_LightProbeGroup();
    RegisterClass_WindZone();
    RegisterClass_ReflectionProbe();
    RegisterClass_SpeedTreeWindAsset();
    RegisterClass_BillboardAsset();
    RegisterClass_BillboardRenderer();
    RegisterClass_MonoScript();
    RegisterClass_MonoManager();
    RegisterClass_MonoBehaviour();
    RegisterClass_NetworkView();
    RegisterClass_NetworkManager();
    RegisterClass_MasterServerInterface();
    RegisterClass_SpriteRenderer();
    RegisterClass_Sprite();
    RegisterClass_SparseTexture();
    RegisterClass_LightProbes();

    ClassRegistrationContext context;
    for (ModuleClassRegistration* registerModuleClasses : kStaticModuleClassRegistrations)
        registerModuleClasses(context);
}
