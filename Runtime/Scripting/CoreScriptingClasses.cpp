#include "Runtime/Scripting/CoreScriptingClasses.h"

#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/ScriptingList.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <atomic>
#include <cstddef>
#include <cstring>

namespace
{
    enum EntryKind
    {
        kRequiredClass,
        kOptionalClass,
        kRequiredMethod,
        kOptionalMethod
    };

    struct Entry
    {
        EntryKind kind;
        const char* nameSpace;
        const char* className;
        const char* methodName;
        size_t offset;
    };

    const char* const kEngineAssembly = "NorvoEngine.dll";

    // In the table's order.
    const Entry s_Entries[] = {
        {kOptionalClass, "NorvoEngine", "_AndroidJNIHelper", nullptr,
         offsetof(CoreScriptingClasses, androidJNIHelperInternal)},
        {kOptionalClass, "NorvoEngine", "AndroidJNIHelper", nullptr, offsetof(CoreScriptingClasses, androidJNIHelper)},
        {kRequiredClass, "NorvoEngine", "AnimationCurve", nullptr, offsetof(CoreScriptingClasses, animationCurve)},
        {kOptionalClass, "NorvoEngine", "Animator", nullptr, offsetof(CoreScriptingClasses, animator)},
        {kRequiredMethod, "NorvoEngine", "Application", "CallLogCallback",
         offsetof(CoreScriptingClasses, application_CallLogCallback)},
        {kRequiredClass, "NorvoEngine", "AssemblyIsEditorAssembly", nullptr,
         offsetof(CoreScriptingClasses, assemblyIsEditorAssembly)},
        {kRequiredClass, "NorvoEngine", "AssetBundleCreateRequest", nullptr,
         offsetof(CoreScriptingClasses, assetBundleCreateRequest)},
        {kRequiredClass, "NorvoEngine", "AssetBundleRequest", nullptr,
         offsetof(CoreScriptingClasses, assetBundleRequest)},
        {kRequiredClass, "NorvoEngine", "AsyncOperation", nullptr, offsetof(CoreScriptingClasses, asyncOperation)},
        {kRequiredMethod, "NorvoEngine", "AttributeHelperEngine", "CheckIsEditorScript",
         offsetof(CoreScriptingClasses, attributeHelperEngine_CheckIsEditorScript)},
        {kRequiredMethod, "NorvoEngine", "AttributeHelperEngine", "GetParentTypeDisallowingMultipleInclusion",
         offsetof(CoreScriptingClasses, attributeHelperEngine_GetParentTypeDisallowingMultipleInclusion)},
        {kRequiredMethod, "NorvoEngine", "AttributeHelperEngine", "GetRequiredComponents",
         offsetof(CoreScriptingClasses, attributeHelperEngine_GetRequiredComponents)},
        {kRequiredMethod, "NorvoEngine", "AudioSettings", "InvokeOnAudioConfigurationChanged",
         offsetof(CoreScriptingClasses, audioSettings_InvokeOnAudioConfigurationChanged)},
        {kRequiredClass, "NorvoEngine", "BitStream", nullptr, offsetof(CoreScriptingClasses, bitStream)},
        {kOptionalClass, "NorvoEngine", "BoneWeight", nullptr, offsetof(CoreScriptingClasses, boneWeight)},
        {kOptionalClass, "NorvoEngine", "Bounds", nullptr, offsetof(CoreScriptingClasses, bounds)},
        {kOptionalClass, "NorvoEngine", "CacheIndex", nullptr, offsetof(CoreScriptingClasses, cacheIndex)},
        {kOptionalClass, "NorvoEngine", "Camera", nullptr, offsetof(CoreScriptingClasses, camera)},
        {kRequiredMethod, "NorvoEngine", "Camera", "FireOnPostRender",
         offsetof(CoreScriptingClasses, camera_FireOnPostRender)},
        {kRequiredMethod, "NorvoEngine", "Camera", "FireOnPreCull",
         offsetof(CoreScriptingClasses, camera_FireOnPreCull)},
        {kRequiredMethod, "NorvoEngine", "Camera", "FireOnPreRender",
         offsetof(CoreScriptingClasses, camera_FireOnPreRender)},
        {kOptionalClass, "NorvoEngine", "Color", nullptr, offsetof(CoreScriptingClasses, color)},
        {kOptionalClass, "NorvoEngine", "Color32", nullptr, offsetof(CoreScriptingClasses, color32)},
        {kRequiredClass, "NorvoEngine", "Component", nullptr, offsetof(CoreScriptingClasses, component)},
        {kRequiredClass, "NorvoEngine", "Coroutine", nullptr, offsetof(CoreScriptingClasses, coroutine)},
        {kRequiredMethod, "NorvoEngine", "CullingGroup", "SendEvents",
         offsetof(CoreScriptingClasses, cullingGroup_SendEvents)},
        {kOptionalClass, "NorvoEngine", "Display", nullptr, offsetof(CoreScriptingClasses, display)},
        {kRequiredMethod, "NorvoEngine", "Display", "FireDisplaysUpdated",
         offsetof(CoreScriptingClasses, display_FireDisplaysUpdated)},
        {kRequiredMethod, "NorvoEngine", "Display", "RecreateDisplayList",
         offsetof(CoreScriptingClasses, display_RecreateDisplayList)},
        {kRequiredClass, "NorvoEngine.Experimental.Director", "Playable", nullptr,
         offsetof(CoreScriptingClasses, playable)},
        {kRequiredClass, "NorvoEngine", "Gradient", nullptr, offsetof(CoreScriptingClasses, gradient)},
        {kOptionalClass, "NorvoEngine", "GradientAlphaKey", nullptr, offsetof(CoreScriptingClasses, gradientAlphaKey)},
        {kOptionalClass, "NorvoEngine", "GradientColorKey", nullptr, offsetof(CoreScriptingClasses, gradientColorKey)},
        {kOptionalClass, "NorvoEngine", "HideInInspector", nullptr, offsetof(CoreScriptingClasses, hideInInspector)},
        {kRequiredClass, "NorvoEngine", "HostData", nullptr, offsetof(CoreScriptingClasses, hostData)},
        {kOptionalClass, "NorvoEngine", "ImageEffectOpaque", nullptr,
         offsetof(CoreScriptingClasses, imageEffectOpaque)},
        {kOptionalClass, "NorvoEngine", "ImageEffectTransformsToLDR", nullptr,
         offsetof(CoreScriptingClasses, imageEffectTransformsToLDR)},
        {kRequiredClass, "NorvoEngine", "ISerializationCallbackReceiver", nullptr,
         offsetof(CoreScriptingClasses, iSerializationCallbackReceiver)},
        {kOptionalMethod, "NorvoEngine", "ISerializationCallbackReceiver", "OnAfterDeserialize",
         offsetof(CoreScriptingClasses, iSerializationCallbackReceiver_OnAfterDeserialize)},
        {kOptionalMethod, "NorvoEngine", "ISerializationCallbackReceiver", "OnBeforeSerialize",
         offsetof(CoreScriptingClasses, iSerializationCallbackReceiver_OnBeforeSerialize)},
        {kRequiredClass, "NorvoEngine", "Keyframe", nullptr, offsetof(CoreScriptingClasses, keyframe)},
        {kOptionalClass, "NorvoEngine", "LayerMask", nullptr, offsetof(CoreScriptingClasses, layerMask)},
        {kOptionalClass, "NorvoEngine", "LOD", nullptr, offsetof(CoreScriptingClasses, lod)},
        {kOptionalClass, "NorvoEngine", "Matrix4x4", nullptr, offsetof(CoreScriptingClasses, matrix4x4)},
        {kRequiredClass, "NorvoEngine", "MonoBehaviour", nullptr, offsetof(CoreScriptingClasses, monoBehaviour)},
        {kRequiredClass, "NorvoEngine", "NetworkMessageInfo", nullptr,
         offsetof(CoreScriptingClasses, networkMessageInfo)},
        {kRequiredClass, "NorvoEngine", "NetworkPlayer", nullptr, offsetof(CoreScriptingClasses, networkPlayer)},
        {kRequiredClass, "NorvoEngine", "NetworkViewID", nullptr, offsetof(CoreScriptingClasses, networkViewID)},
        {kRequiredClass, "NorvoEngine", "Object", nullptr, offsetof(CoreScriptingClasses, object)},
        {kOptionalClass, "NorvoEngine", "ProceduralPropertyDescription", nullptr,
         offsetof(CoreScriptingClasses, proceduralPropertyDescription)},
        {kOptionalClass, "NorvoEngine", "Quaternion", nullptr, offsetof(CoreScriptingClasses, quaternion)},
        {kOptionalClass, "NorvoEngine", "Rect", nullptr, offsetof(CoreScriptingClasses, rect)},
        {kOptionalClass, "NorvoEngine", "RectOffset", nullptr, offsetof(CoreScriptingClasses, rectOffset)},
        {kRequiredMethod, "NorvoEngine", "RectTransform", "SendReapplyDrivenProperties",
         offsetof(CoreScriptingClasses, rectTransform_SendReapplyDrivenProperties)},
        {kOptionalClass, "NorvoEngine.Rendering", "CommandBuffer", nullptr,
         offsetof(CoreScriptingClasses, commandBuffer)},
        {kOptionalClass, "NorvoEngine.Rendering", "GraphicsDeviceType", nullptr,
         offsetof(CoreScriptingClasses, graphicsDeviceType)},
        {kOptionalClass, "NorvoEngine.Rendering", "ReflectionProbeBlendInfo", nullptr,
         offsetof(CoreScriptingClasses, reflectionProbeBlendInfo)},
        {kOptionalClass, "NorvoEngine.Rendering", "SphericalHarmonicsL2", nullptr,
         offsetof(CoreScriptingClasses, sphericalHarmonicsL2)},
        {kOptionalClass, "NorvoEngine", "RenderTexture", nullptr, offsetof(CoreScriptingClasses, renderTexture)},
        {kOptionalClass, "NorvoEngine", "Resolution", nullptr, offsetof(CoreScriptingClasses, resolution)},
        {kRequiredClass, "NorvoEngine", "ResourceRequest", nullptr, offsetof(CoreScriptingClasses, resourceRequest)},
        {kRequiredClass, "NorvoEngine", "RPC", nullptr, offsetof(CoreScriptingClasses, rpc)},
        {kRequiredClass, "NorvoEngine", "ScriptableObject", nullptr, offsetof(CoreScriptingClasses, scriptableObject)},
        {kRequiredMethod, "NorvoEngine.SceneManagement", "SceneManager", "Internal_SceneLoaded",
         offsetof(CoreScriptingClasses, sceneManager_Internal_SceneLoaded)},
        {kRequiredMethod, "NorvoEngine.SceneManagement", "SceneManager", "Internal_SceneUnloaded",
         offsetof(CoreScriptingClasses, sceneManager_Internal_SceneUnloaded)},
        {kRequiredMethod, "NorvoEngine.SceneManagement", "SceneManager", "Internal_ActiveSceneChanged",
         offsetof(CoreScriptingClasses, sceneManager_Internal_ActiveSceneChanged)},
        {kRequiredMethod, "NorvoEngine", "SendMouseEvents", "DoSendMouseEvents",
         offsetof(CoreScriptingClasses, sendMouseEvents_DoSendMouseEvents)},
        {kRequiredMethod, "NorvoEngine", "SendMouseEvents", "SetMouseMoved",
         offsetof(CoreScriptingClasses, sendMouseEvents_SetMouseMoved)},
        {kRequiredClass, "NorvoEngine.Serialization", "FormerlySerializedAsAttribute", nullptr,
         offsetof(CoreScriptingClasses, formerlySerializedAsAttribute)},
        {kOptionalClass, "NorvoEngine", "SerializeField", nullptr, offsetof(CoreScriptingClasses, serializeField)},
        {kOptionalClass, "NorvoEngine", "SerializePrivateVariables", nullptr,
         offsetof(CoreScriptingClasses, serializePrivateVariables)},
        {kRequiredClass, "NorvoEngine", "SetupCoroutine", nullptr, offsetof(CoreScriptingClasses, setupCoroutine)},
        {kRequiredMethod, "NorvoEngine", "SetupCoroutine", "InvokeMember",
         offsetof(CoreScriptingClasses, setupCoroutine_InvokeMember)},
        {kRequiredClass, "NorvoEngine", "SharedBetweenAnimatorsAttribute", nullptr,
         offsetof(CoreScriptingClasses, sharedBetweenAnimatorsAttribute)},
        {kRequiredClass, "NorvoEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", nullptr,
         offsetof(CoreScriptingClasses, gameCenterPlatform)},
        {kRequiredMethod, "NorvoEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "AchievementCallbackWrapper",
         offsetof(CoreScriptingClasses, gameCenterPlatform_AchievementCallbackWrapper)},
        {kRequiredMethod, "NorvoEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "AuthenticateCallbackWrapper",
         offsetof(CoreScriptingClasses, gameCenterPlatform_AuthenticateCallbackWrapper)},
        {kRequiredMethod, "NorvoEngine.SocialPlatforms.GameCenter", "GameCenterPlatform",
         "ClearAchievementDescriptions",
         offsetof(CoreScriptingClasses, gameCenterPlatform_ClearAchievementDescriptions)},
        {kRequiredMethod, "NorvoEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "ClearFriends",
         offsetof(CoreScriptingClasses, gameCenterPlatform_ClearFriends)},
        {kRequiredMethod, "NorvoEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "ClearUsers",
         offsetof(CoreScriptingClasses, gameCenterPlatform_ClearUsers)},
        {kRequiredMethod, "NorvoEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "LeaderboardCallbackWrapper",
         offsetof(CoreScriptingClasses, gameCenterPlatform_LeaderboardCallbackWrapper)},
        {kRequiredMethod, "NorvoEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "PopulateLocalUser",
         offsetof(CoreScriptingClasses, gameCenterPlatform_PopulateLocalUser)},
        {kRequiredMethod, "NorvoEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "ProgressCallbackWrapper",
         offsetof(CoreScriptingClasses, gameCenterPlatform_ProgressCallbackWrapper)},
        {kRequiredMethod, "NorvoEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "SafeSetUserImage",
         offsetof(CoreScriptingClasses, gameCenterPlatform_SafeSetUserImage)},
        {kRequiredMethod, "NorvoEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "ScoreCallbackWrapper",
         offsetof(CoreScriptingClasses, gameCenterPlatform_ScoreCallbackWrapper)},
        {kRequiredMethod, "NorvoEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "ScoreLoaderCallbackWrapper",
         offsetof(CoreScriptingClasses, gameCenterPlatform_ScoreLoaderCallbackWrapper)},
        {kRequiredMethod, "NorvoEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "SetAchievementDescription",
         offsetof(CoreScriptingClasses, gameCenterPlatform_SetAchievementDescription)},
        {kRequiredMethod, "NorvoEngine.SocialPlatforms.GameCenter", "GameCenterPlatform",
         "SetAchievementDescriptionImage",
         offsetof(CoreScriptingClasses, gameCenterPlatform_SetAchievementDescriptionImage)},
        {kRequiredMethod, "NorvoEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "SetFriendImage",
         offsetof(CoreScriptingClasses, gameCenterPlatform_SetFriendImage)},
        {kRequiredMethod, "NorvoEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "SetFriends",
         offsetof(CoreScriptingClasses, gameCenterPlatform_SetFriends)},
        {kRequiredMethod, "NorvoEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "SetUser",
         offsetof(CoreScriptingClasses, gameCenterPlatform_SetUser)},
        {kRequiredMethod, "NorvoEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "SetUserImage",
         offsetof(CoreScriptingClasses, gameCenterPlatform_SetUserImage)},
        {kRequiredMethod, "NorvoEngine.SocialPlatforms.GameCenter", "GameCenterPlatform",
         "TriggerAchievementDescriptionCallback",
         offsetof(CoreScriptingClasses, gameCenterPlatform_TriggerAchievementDescriptionCallback)},
        {kRequiredMethod, "NorvoEngine.SocialPlatforms.GameCenter", "GameCenterPlatform",
         "TriggerFriendsCallbackWrapper",
         offsetof(CoreScriptingClasses, gameCenterPlatform_TriggerFriendsCallbackWrapper)},
        {kRequiredMethod, "NorvoEngine.SocialPlatforms.GameCenter", "GameCenterPlatform",
         "TriggerResetAchievementCallback",
         offsetof(CoreScriptingClasses, gameCenterPlatform_TriggerResetAchievementCallback)},
        {kRequiredMethod, "NorvoEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "TriggerUsersCallbackWrapper",
         offsetof(CoreScriptingClasses, gameCenterPlatform_TriggerUsersCallbackWrapper)},
        {kRequiredClass, "NorvoEngine.SocialPlatforms.GameCenter", "GcAchievementData", nullptr,
         offsetof(CoreScriptingClasses, gcAchievementData)},
        {kRequiredClass, "NorvoEngine.SocialPlatforms.GameCenter", "GcAchievementDescriptionData", nullptr,
         offsetof(CoreScriptingClasses, gcAchievementDescriptionData)},
        {kRequiredClass, "NorvoEngine.SocialPlatforms.GameCenter", "GcScoreData", nullptr,
         offsetof(CoreScriptingClasses, gcScoreData)},
        {kRequiredClass, "NorvoEngine.SocialPlatforms.GameCenter", "GcUserProfileData", nullptr,
         offsetof(CoreScriptingClasses, gcUserProfileData)},
        {kRequiredMethod, "NorvoEngine", "StackTraceUtility", "ExtractStackTrace",
         offsetof(CoreScriptingClasses, stackTraceUtility_ExtractStackTrace)},
        {kRequiredMethod, "NorvoEngine", "StackTraceUtility", "PostprocessStacktrace",
         offsetof(CoreScriptingClasses, stackTraceUtility_PostprocessStacktrace)},
        {kRequiredMethod, "NorvoEngine", "StackTraceUtility", "ExtractStringFromExceptionInternal",
         offsetof(CoreScriptingClasses, stackTraceUtility_ExtractStringFromExceptionInternal)},
        {kRequiredMethod, "NorvoEngine", "StackTraceUtility", "SetProjectFolder",
         offsetof(CoreScriptingClasses, stackTraceUtility_SetProjectFolder)},
        {kRequiredClass, "NorvoEngine", "StateMachineBehaviour", nullptr,
         offsetof(CoreScriptingClasses, stateMachineBehaviour)},
        {kRequiredClass, "NorvoEngine", "NorvoException", nullptr, offsetof(CoreScriptingClasses, norvoException)},
        {kOptionalClass, "NorvoEngine", "Vector2", nullptr, offsetof(CoreScriptingClasses, vector2)},
        {kOptionalClass, "NorvoEngine", "Vector3", nullptr, offsetof(CoreScriptingClasses, vector3)},
        {kOptionalClass, "NorvoEngine", "Vector4", nullptr, offsetof(CoreScriptingClasses, vector4)},
        {kRequiredClass, "NorvoEngine", "WaitForEndOfFrame", nullptr,
         offsetof(CoreScriptingClasses, waitForEndOfFrame)},
        {kRequiredClass, "NorvoEngine", "WaitForFixedUpdate", nullptr,
         offsetof(CoreScriptingClasses, waitForFixedUpdate)},
        {kRequiredClass, "NorvoEngine", "WaitForSeconds", nullptr, offsetof(CoreScriptingClasses, waitForSeconds)},
        {kOptionalClass, "NorvoEngine", "WWW", nullptr, offsetof(CoreScriptingClasses, www)},
    };

    CoreScriptingClasses s_Classes;
    std::atomic<int> s_CoroutinePtrOffset{-1};
    MonoImage* s_EngineImage = nullptr;

    int FieldOffset(MonoClass* klass, const char* name)
    {
        MonoClassField* field = klass != nullptr ? scripting_class_get_field_from_name(klass, name) : nullptr;
        return field != nullptr ? int(scripting_field_get_offset(field)) : -1;
    }

    void ResetTable(CoreScriptingClasses& classes)
    {
        // Every member is a class pointer, a method value or an offset; all
        // "missing" values are zero bits except the offsets.
        std::memset(static_cast<void*>(&classes), 0, sizeof(classes));
        classes.coroutinePtrOffset = -1;
        classes.waitForSecondsOffset = -1;
        classes.asyncOperationPtrOffset = -1;
        classes.wwwPtrOffset = -1;
        classes.bitStreamPtrOffset = -1;
    }

    bool IsEngineAssembly(MonoImage* image)
    {
        MonoClass* object = scripting_class_from_name(image, "NorvoEngine", "Object");
        const char* assembly = object != nullptr ? scripting_class_get_assemblyname(object) : nullptr;
        return assembly != nullptr && std::strcmp(assembly, "NorvoEngine") == 0;
    }
}

void FillCoreScriptingClassesFromImage(CoreScriptingClasses& classes, MonoImage* image, bool reportMissing)
{
    ResetTable(classes);
    if (image == nullptr)
        return;
    for (const Entry& entry : s_Entries)
    {
        char* member = reinterpret_cast<char*>(&classes) + entry.offset;
        MonoClass* klass = scripting_class_from_name(image, entry.nameSpace, entry.className);
        if (entry.kind == kRequiredClass || entry.kind == kOptionalClass)
        {
            *reinterpret_cast<MonoClass**>(member) = klass;
            if (klass == nullptr && entry.kind == kRequiredClass && reportMissing)
                ErrorString(Format("Unable to find type [%s]%s.%s", kEngineAssembly, entry.nameSpace, entry.className).c_str());
            continue;
        }
        ScriptingMethodMono method = klass != nullptr ? scripting_class_get_method_from_name(klass, entry.methodName, -1) : ScriptingMethodMono::Null;
        *reinterpret_cast<ScriptingMethodMono*>(member) = method;
        if (method.IsNull() && entry.kind == kRequiredMethod && reportMissing)
            ErrorString(Format("Unable to find method %s in [%s]%s.%s", entry.methodName, kEngineAssembly, entry.nameSpace, entry.className).c_str());
    }
    classes.coroutinePtrOffset = FieldOffset(classes.coroutine, "m_Ptr");
    classes.waitForSecondsOffset = FieldOffset(classes.waitForSeconds, "m_Seconds");
    classes.asyncOperationPtrOffset = FieldOffset(classes.asyncOperation, "m_Ptr");
    classes.wwwPtrOffset = FieldOffset(classes.www, "m_Ptr");
    classes.bitStreamPtrOffset = FieldOffset(classes.bitStream, "m_Ptr");
}

void SetupCoreScriptingClasses(MonoImage* engineImage)
{
    ResetTable(s_Classes);
    s_EngineImage = nullptr;
    if (engineImage == nullptr)
    {
        s_CoroutinePtrOffset.store(-1);
        return;
    }
    s_EngineImage = engineImage;
    FillCoreScriptingClassesFromImage(s_Classes, engineImage, IsEngineAssembly(engineImage));
    s_CoroutinePtrOffset.store(s_Classes.coroutinePtrOffset);
    if (s_Classes.object != nullptr)
        Scripting::ResolveScriptingWrapperLayout(s_Classes.object);
    Scripting::ResolveScriptingListLayout();
}

void ClearCoreScriptingClasses()
{
    ResetTable(s_Classes);
    s_EngineImage = nullptr;
    s_CoroutinePtrOffset.store(-1);
}

bool HasCoreScriptingClasses() { return s_EngineImage != nullptr; }
const CoreScriptingClasses& GetCoreScriptingClasses() { return s_Classes; }
int GetCoroutinePtrOffset() { return s_CoroutinePtrOffset.load(); }
const CoreScriptingClasses* GetCoreScriptingClassesPtr() { return s_EngineImage != nullptr ? &s_Classes : nullptr; }
MonoImage* GetEngineAssemblyImage() { return s_EngineImage; }
