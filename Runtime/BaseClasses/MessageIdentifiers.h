/*
 * Holds the engine's message list as one macro that takes another macro, X, and applies it to each
 * row. The list is expanded here into extern declarations and in the source file into definitions
 * and registration, so one row keeps all three in step. Options are bits that add up: kPreCull has
 * 5, which is 1 + 4, so it is script-visible and skipped by disabled script components. The
 * identifier and the name are independent, as kSceneWasLoaded carries "OnLevelWasLoaded". Rows
 * that give a script parameter class name all pass kMessageParamInt.
 */
#pragma once
// The engine's messages. Senders pass the records themselves (for example
// kTransformChanged): the ID is read when the message is sent.
#include "Runtime/BaseClasses/MessageIdentifier.h"

// X(identifier, name, options, parameter type, script parameter class name),
// in registration order. Options: 1 script-visible, 2 unnumbered, 4 skipped
// by disabled script components.
#define NORVO_ENGINE_MESSAGES(X)                                                                          \
    X(kEnterTrigger, "OnTriggerEnter", 1, 56, nullptr)                                                    \
    X(kExitTrigger, "OnTriggerExit", 1, 56, nullptr)                                                      \
    X(kStayTrigger, "OnTriggerStay", 1, 56, nullptr)                                                      \
    X(kEnterContact, "OnCollisionEnter", 1, kMessageParamCollision, nullptr)                              \
    X(kExitContact, "OnCollisionExit", 1, kMessageParamCollision, nullptr)                                \
    X(kStayContact, "OnCollisionStay", 1, kMessageParamCollision, nullptr)                                \
    X(kCollisionEnter2D, "OnCollisionEnter2D", 1, kMessageParamCollision2D, nullptr)                      \
    X(kCollisionExit2D, "OnCollisionExit2D", 1, kMessageParamCollision2D, nullptr)                        \
    X(kCollisionStay2D, "OnCollisionStay2D", 1, kMessageParamCollision2D, nullptr)                        \
    X(kTriggerEnter2D, "OnTriggerEnter2D", 1, 53, nullptr)                                                \
    X(kTriggerExit2D, "OnTriggerExit2D", 1, 53, nullptr)                                                  \
    X(kTriggerStay2D, "OnTriggerStay2D", 1, 53, nullptr)                                                  \
    X(kJointBreak2D, "OnJointBreak2D", 1, 230, nullptr)                                                   \
    X(kJointBreak, "OnJointBreak", 1, kMessageParamFloat, nullptr)                                        \
    X(kTransformChanged, "OnTransformChanged", 0, kMessageParamInt, nullptr)                              \
    X(kBeforeTransformParentChanged, "OnBeforeTransformParentChanged", 1, 0, nullptr)                     \
    X(kTransformParentChanged, "OnTransformParentChanged", 1, 0, nullptr)                                 \
    X(kTransformChildrenChanged, "OnTransformChildrenChanged", 1, 0, nullptr)                             \
    X(kParticleCollisionEvent, "OnParticleCollision", 1, 1, nullptr)                                      \
    X(kDidModifyValidity, "OnDidModifyMeshValidity", 0, 0, nullptr)                                       \
    X(kDidDeleteMesh, "OnDidModifyMeshDelete", 0, 43, nullptr)                                            \
    X(kDidModifyBounds, "OnDidModifyMeshBounds", 0, 0, nullptr)                                           \
    X(kDidModifyMesh, "OnDidModifyMesh", 0, 0, nullptr)                                                   \
    X(kLayerChanged, "OnLayersChanged", 0, 0, nullptr)                                                    \
    X(kDestroyedComponentNotification, "OnDestroyedComponent", 2, 0, nullptr)                             \
    X(kDidAddComponent, "OnDidAddComponent", 0, 2, nullptr)                                               \
    X(kDidRemoveComponent, "OnDidRemoveComponent", 0, 2, nullptr)                                         \
    X(kBecameVisible, "OnBecameVisible", 1, 0, nullptr)                                                   \
    X(kBecameInvisible, "OnBecameInvisible", 1, 0, nullptr)                                               \
    X(kOnWillRenderObject, "OnWillRenderObject", 5, 0, nullptr)                                           \
    X(kPreCull, "OnPreCull", 5, 0, nullptr)                                                               \
    X(kPostRender, "OnPostRender", 5, 0, nullptr)                                                         \
    X(kPreRender, "OnPreRender", 5, 0, nullptr)                                                           \
    X(kControllerColliderHit, "OnControllerColliderHit", 1, kMessageParamScriptObject, nullptr)           \
    X(kAnimatorMove, "OnAnimatorMove", 5, 0, nullptr)                                                     \
    X(kAnimatorMoveBuiltin, "OnAnimatorMoveBuiltin", 0, kMessageParamAnimatorMove, nullptr)               \
    X(kAnimatorIK, "OnAnimatorIK", 5, kMessageParamInt, nullptr)                                          \
    X(kForceRecreateCollider, "ForceRecreateCollider", 0, 0, nullptr)                                     \
    X(kServerInitialized, "OnServerInitialized", 1, kMessageParamInt, "NetworkPlayer")                    \
    X(kPlayerConnected, "OnPlayerConnected", 1, kMessageParamInt, "NetworkPlayer")                        \
    X(kConnectedToServer, "OnConnectedToServer", 1, 0, nullptr)                                           \
    X(kPlayerDisconnected, "OnPlayerDisconnected", 1, kMessageParamInt, "NetworkPlayer")                  \
    X(kDisconnectedFromServer, "OnDisconnectedFromServer", 1, kMessageParamInt, "NetworkDisconnection")   \
    X(kConnectionAttemptFailed, "OnFailedToConnect", 1, kMessageParamInt, "NetworkConnectionError")       \
    X(kMasterServerConnectionAttemptFailed, "OnFailedToConnectToMasterServer", 1, kMessageParamInt,       \
      "NetworkConnectionError")                                                                           \
    X(kDisconnectedFromMasterServer, "OnDisconnectedFromMasterServer", 1, kMessageParamInt,               \
      "NetworkDisconnection")                                                                             \
    X(kMasterServerEvent, "OnMasterServerEvent", 1, kMessageParamInt, "MasterServerEvent")                \
    X(kSceneWasLoaded, "OnLevelWasLoaded", 1, kMessageParamInt, nullptr)                                  \
    X(kPlayerPause, "OnApplicationPause", 1, kMessageParamBool, nullptr)                                  \
    X(kPlayerFocus, "OnApplicationFocus", 1, kMessageParamBool, nullptr)                                  \
    X(kPlayerQuit, "OnApplicationQuit", 1, 0, nullptr)                                                    \
    X(kTerrainChanged, "OnTerrainChanged", 1, kMessageParamInt, "TerrainChangedFlags")                    \
    X(kDidModifyAnimatorController, "OnDidModifyAnimatorController", 0, 0, nullptr)                       \
    X(kDidModifyMotion, "OnDidModifyMotion", 0, 0, nullptr)                                               \
    X(kDidDeleteMotion, "OnDidDeleteMotion", 0, 0, nullptr)                                               \
    X(kDidVelocityChange, "OnDidVelocityChange", 4, kMessageParamVelocity, nullptr)                       \
    X(kDidModifyAvatar, "OnDidModifyAvatar", 0, 0, nullptr)                                               \
    X(kOnRectTransformRemoved, "OnRectTransformRemoved", 1, 0, nullptr)                                   \
    X(kDidModifyAudioMixer, "OnDidModifyAudioMixer", 0, 0, nullptr)                                       \
    X(kChangeAudioMixerFloat, "OnChangeAudioMixerFloat", 0, kMessageParamAudioMixerFloat, nullptr)        \
    X(kChangeAudioMixerMute, "OnChangeAudioMixerMute", 0, kMessageParamAudioMixerToggle, nullptr)         \
    X(kChangeAudioMixerSolo, "OnChangeAudioMixerSolo", 0, kMessageParamAudioMixerToggle, nullptr)         \
    X(kChangeAudioMixerBypassGroupEffects, "OnChangeAudioMixerBypassGroupEffects", 0,                     \
      kMessageParamAudioMixerToggle, nullptr)                                                             \
    X(kChangeAudioMixerBypassSingleEffect, "OnChangeAudioMixerBypassSingleEffect", 0,                     \
      kMessageParamAudioMixerToggle, nullptr)                                                             \
    X(kOnRectTransformDimensionsChange, "OnRectTransformDimensionsChange", 1, 0, nullptr)                 \
    X(kMovieEvent, "OnMovieEvent", 1, kMessageParamInt, nullptr)                                          \
    X(kCanvasGroupChanged, "OnCanvasGroupChanged", 1, 0, nullptr)                                         \
    X(kCanvasHierarchyChanged, "OnCanvasHierarchyChanged", 1, 0, nullptr)                                 \
    X(kDidDeleteBillboard, "OnDidDeleteBillboard", 0, 226, nullptr)                                       \
    X(kDidModifyBillboardBounds, "OnDidModifyBillboardBounds", 0, 226, nullptr)                           \
    X(kUpdateCollider2D, "OnUpdateCollider2D", 0, kMessageParamCollider2DUpdate, nullptr)

// Turns a row into a declaration and uses nothing but its identifier: X(kPreCull, "OnPreCull", 5,
// 0, nullptr) becomes extern MessageIdentifier kPreCull;. The other four arguments are dropped
// here, and take effect in the definition. The extern matters: without it each source file that
// includes this header would define its own record, and the program would break the one-definition
// rule. The semicolon belongs to this macro because the list puts no separator between rows, so
// another macro passed as X must also end its own statement or declaration.
#define NORVO_DECLARE_ENGINE_MESSAGE(identifier, name, options, parameterType, scriptParameterClassName) \
    extern MessageIdentifier identifier;
// Declares the records at global scope, so an identifier must not clash with another global name.
// A repeated identifier would still pass here, since an extern declaration may be repeated, but
// would fail where the records are defined. The helper macro is undefined straight after use,
// while NORVO_ENGINE_MESSAGES stays defined for the source file to expand again. When adding a
// row, end each line except the list's last with a backslash, and put no // comment between rows,
// as the backslash would carry it on over the rows that follow.
NORVO_ENGINE_MESSAGES(NORVO_DECLARE_ENGINE_MESSAGE)
#undef NORVO_DECLARE_ENGINE_MESSAGE

// Appends the records above to the registered list, in registration order.
void RegisterEngineMessageIdentifiers(MessageIdentifier::RegisteredMessages& messages);
