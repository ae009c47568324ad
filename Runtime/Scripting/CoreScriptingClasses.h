#pragma once
// The managed classes and methods of the engine assembly that native code
// uses, looked up once when that assembly is loaded, in one table. Required
// entries that the assembly lacks are logged; optional ones stay empty
// without a word.
#include "Runtime/Scripting/Backend/ScriptingTypes.h"

struct CoreScriptingClasses
{
    MonoClass* androidJNIHelperInternal;
    MonoClass* androidJNIHelper;
    MonoClass* animationCurve;
    MonoClass* animator;
    ScriptingMethodMono application_CallLogCallback;
    MonoClass* assemblyIsEditorAssembly;
    MonoClass* assetBundleCreateRequest;
    MonoClass* assetBundleRequest;
    MonoClass* asyncOperation;
    ScriptingMethodMono attributeHelperEngine_CheckIsEditorScript;
    ScriptingMethodMono attributeHelperEngine_GetParentTypeDisallowingMultipleInclusion;
    ScriptingMethodMono attributeHelperEngine_GetRequiredComponents;
    ScriptingMethodMono audioSettings_InvokeOnAudioConfigurationChanged;
    MonoClass* bitStream;
    MonoClass* boneWeight;
    MonoClass* bounds;
    MonoClass* cacheIndex;
    MonoClass* camera;
    ScriptingMethodMono camera_FireOnPostRender;
    ScriptingMethodMono camera_FireOnPreCull;
    ScriptingMethodMono camera_FireOnPreRender;
    MonoClass* color;
    MonoClass* color32;
    MonoClass* component;
    MonoClass* coroutine;
    ScriptingMethodMono cullingGroup_SendEvents;
    MonoClass* display;
    ScriptingMethodMono display_FireDisplaysUpdated;
    ScriptingMethodMono display_RecreateDisplayList;
    MonoClass* playable;
    MonoClass* gradient;
    MonoClass* gradientAlphaKey;
    MonoClass* gradientColorKey;
    MonoClass* hideInInspector;
    MonoClass* hostData;
    MonoClass* imageEffectOpaque;
    MonoClass* imageEffectTransformsToLDR;
    MonoClass* iSerializationCallbackReceiver;
    ScriptingMethodMono iSerializationCallbackReceiver_OnAfterDeserialize;
    ScriptingMethodMono iSerializationCallbackReceiver_OnBeforeSerialize;
    MonoClass* keyframe;
    MonoClass* layerMask;
    MonoClass* lod;
    MonoClass* matrix4x4;
    MonoClass* monoBehaviour;
    MonoClass* networkMessageInfo;
    MonoClass* networkPlayer;
    MonoClass* networkViewID;
    MonoClass* object;
    MonoClass* proceduralPropertyDescription;
    MonoClass* quaternion;
    MonoClass* rect;
    MonoClass* rectOffset;
    ScriptingMethodMono rectTransform_SendReapplyDrivenProperties;
    MonoClass* commandBuffer;
    MonoClass* graphicsDeviceType;
    MonoClass* reflectionProbeBlendInfo;
    MonoClass* sphericalHarmonicsL2;
    MonoClass* renderTexture;
    MonoClass* resolution;
    MonoClass* resourceRequest;
    MonoClass* rpc;
    MonoClass* scriptableObject;
    ScriptingMethodMono sceneManager_Internal_SceneLoaded;
    ScriptingMethodMono sceneManager_Internal_SceneUnloaded;
    ScriptingMethodMono sceneManager_Internal_ActiveSceneChanged;
    ScriptingMethodMono sendMouseEvents_DoSendMouseEvents;
    ScriptingMethodMono sendMouseEvents_SetMouseMoved;
    MonoClass* formerlySerializedAsAttribute;
    MonoClass* serializeField;
    MonoClass* serializePrivateVariables;
    MonoClass* setupCoroutine;
    ScriptingMethodMono setupCoroutine_InvokeMember;
    MonoClass* sharedBetweenAnimatorsAttribute;
    MonoClass* gameCenterPlatform;
    ScriptingMethodMono gameCenterPlatform_AchievementCallbackWrapper;
    ScriptingMethodMono gameCenterPlatform_AuthenticateCallbackWrapper;
    ScriptingMethodMono gameCenterPlatform_ClearAchievementDescriptions;
    ScriptingMethodMono gameCenterPlatform_ClearFriends;
    ScriptingMethodMono gameCenterPlatform_ClearUsers;
    ScriptingMethodMono gameCenterPlatform_LeaderboardCallbackWrapper;
    ScriptingMethodMono gameCenterPlatform_PopulateLocalUser;
    ScriptingMethodMono gameCenterPlatform_ProgressCallbackWrapper;
    ScriptingMethodMono gameCenterPlatform_SafeSetUserImage;
    ScriptingMethodMono gameCenterPlatform_ScoreCallbackWrapper;
    ScriptingMethodMono gameCenterPlatform_ScoreLoaderCallbackWrapper;
    ScriptingMethodMono gameCenterPlatform_SetAchievementDescription;
    ScriptingMethodMono gameCenterPlatform_SetAchievementDescriptionImage;
    ScriptingMethodMono gameCenterPlatform_SetFriendImage;
    ScriptingMethodMono gameCenterPlatform_SetFriends;
    ScriptingMethodMono gameCenterPlatform_SetUser;
    ScriptingMethodMono gameCenterPlatform_SetUserImage;
    ScriptingMethodMono gameCenterPlatform_TriggerAchievementDescriptionCallback;
    ScriptingMethodMono gameCenterPlatform_TriggerFriendsCallbackWrapper;
    ScriptingMethodMono gameCenterPlatform_TriggerResetAchievementCallback;
    ScriptingMethodMono gameCenterPlatform_TriggerUsersCallbackWrapper;
    MonoClass* gcAchievementData;
    MonoClass* gcAchievementDescriptionData;
    MonoClass* gcScoreData;
    MonoClass* gcUserProfileData;
    ScriptingMethodMono stackTraceUtility_ExtractStackTrace;
    ScriptingMethodMono stackTraceUtility_PostprocessStacktrace;
    ScriptingMethodMono stackTraceUtility_ExtractStringFromExceptionInternal;
    ScriptingMethodMono stackTraceUtility_SetProjectFolder;
    MonoClass* stateMachineBehaviour;
    MonoClass* norvoException;
    MonoClass* vector2;
    MonoClass* vector3;
    MonoClass* vector4;
    MonoClass* waitForEndOfFrame;
    MonoClass* waitForFixedUpdate;
    MonoClass* waitForSeconds;
    MonoClass* www;

    // Byte offsets of the first fields read natively, resolved by name; -1
    // when the class or field is missing.
    int coroutinePtrOffset;
    int waitForSecondsOffset;
    int asyncOperationPtrOffset;
    int wwwPtrOffset;
    int bitStreamPtrOffset;
};

// Looks the members up in the engine image (the script manager's assembly
// slot 0), logging what is required and missing, and resolves the wrapper
// and list layouts. Null clears. An image of another assembly (the test
// probes) is looked through without reporting.
void SetupCoreScriptingClasses(MonoImage* engineImage);
void ClearCoreScriptingClasses();
// Fills a table from an image; reportMissing logs the required entries
// that are missing, named as entries of "NorvoEngine.dll".
void FillCoreScriptingClassesFromImage(CoreScriptingClasses& classes, MonoImage* image, bool reportMissing);
// Whether the engine assembly is loaded (the script manager exists).
bool HasCoreScriptingClasses();
const CoreScriptingClasses& GetCoreScriptingClasses();
// The offset of Coroutine.m_Ptr, -1 without it. The finalizer thread reads it
// while the main thread may rebuild the table on a domain reload, so it is
// kept apart and changes at once from one value to the next.
int GetCoroutinePtrOffset();
const CoreScriptingClasses* GetCoreScriptingClassesPtr();
// The first image of the script manager's assembly list; null before load.
MonoImage* GetEngineAssemblyImage();
