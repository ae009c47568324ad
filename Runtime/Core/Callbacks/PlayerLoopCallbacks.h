/*
 * Lays out a table of function pointers, one per slot, in the order given by the numbers beside
 * the fields. A slot is filled by plain assignment and holds one handler, so a second module that
 * assigns it replaces the first, whereas a CallbackArray keeps up to 64. The constructor nulls the
 * whole table, and a compile-time check ties the struct's size to the count below, so fields and
 * count must change together.
 */
#pragma once
// The per-frame callback slots through which optional modules take part in
// the player loop. A module fills its slots when it initialises and clears
// them when it unloads; the loop calls each filled slot at its fixed place
// in the frame and skips an empty one. Main thread only.

struct PlayerLookCallbacks
{
    typedef void (*Callback)();
    // Used by slots 13 and 43. It is a function pointer like Callback, so the table stays at one
    // pointer per slot.
    typedef void (*DisplayCallback)(int displayIndex);

    // Clears every slot.
    PlayerLookCallbacks();

    // Slot n lies n pointers from the start: with 8-byte pointers, slot 13 is at byte 104.
    // Inserting a field shifts those after it.
    Callback AIUpdate;                                      // 0
    Callback AIUpdatePostScript;                            // 1
    Callback PhysicsFixedUpdate;                            // 2
    Callback PhysicsUpdate;                                 // 3
    Callback PhysicsRefreshWhenPaused;                      // 4
    Callback PhysicsSkinnedClothUpdate;                     // 5
    Callback PhysicsResetInterpolatedTransformPosition;     // 6
    Callback Physics2DUpdate;                               // 7
    Callback Physics2DFixedUpdate;                          // 8
    // Filled like LegacyAnimationUpdate; the loop calls that one in both places.
    Callback LegacyFixedAnimationUpdate;                    // 9
    Callback LegacyAnimationUpdate;                         // 10
    Callback CanvasManagerEmitWorldGeometry;                // 11
    Callback CanvasmanagerEmitScreenSpaceCameraGeometry;    // 12
    DisplayCallback CanvasManagerRenderOverlays;            // 13
    Callback UpdateCanvasRectTransform;                     // 14
    Callback AlignCanvasRectTransformWithCamera;            // 15
    Callback WillRenderCanvases;                            // 16
    // Slots 17 and 18 hold their places so that TextRenderingGarbageCollect stays at 19.
    Callback ReservedSlot17;                                // 17
    Callback ReservedSlot18;                                // 18
    Callback TextRenderingGarbageCollect;                   // 19
    Callback ParticleSystemBeginUpdateAll;                  // 20
    Callback ParticleSystemEndUpdateAll;                    // 21
    Callback ParticlesLegacyUpdateAllParticleSystems;       // 22
    Callback DirectorUpdate;                                // 23
    Callback DirectorLateUpdate;                            // 24
    Callback DirectorFixedUpdate;                           // 25
    Callback DirectorUpdateAnimationBegin;                  // 26
    Callback DirectorUpdateAnimationEnd;                    // 27
    Callback DirectorFixedUpdatePostPhysics;                // 28
    Callback DirectorRenderImage;                           // 29
    Callback DirectorAdvanceTime;                           // 30
    Callback DirectorFixedAdvanceTime;                      // 31
    Callback WindUpdate;                                    // 32
    Callback UpdateEnlightenRuntimeManager;                 // 33
    Callback CloudWebServicesUpdate;                        // 34
    Callback NScreenUpdate;                                 // 35
    Callback NorvoWebRequestUpdate;                         // 36
    Callback LanvoUpdate;                                   // 37
    Callback VRFixedUpdate;                                 // 38
    Callback VRBeginFrame;                                  // 39
    Callback VREarlyUpdate;                                 // 40
    Callback VRUpdate;                                      // 41
    Callback VREndFrame;                                    // 42
    DisplayCallback IMGUIRenderOverlays;                    // 43
    Callback IMGUISendQueuedEvents;                         // 44
};

// One more than the last slot number, 44. With 8-byte pointers the struct must measure 45 * 8 =
// 360 bytes.
enum { kPlayerLoopCallbackCount = 45 };

// Fill slots only after static initialisation, since the constructor clears whatever was stored
// before it ran.
extern PlayerLookCallbacks gPlayerLoopCallbacks;
