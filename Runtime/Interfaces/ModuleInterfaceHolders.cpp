/*
 * Stores one global pointer per module interface, so that the engine core can call a module
 * without linking to its classes. A module hands its object to the setter, and the core fetches it
 * through the getter, which answers null until then. The accessors are bare reads and writes: they
 * take no lock, check nothing and call nothing on the object.
 */
#include "Runtime/Interfaces/IAnimation.h"
#include "Runtime/Interfaces/IAnimationStateNetworkProvider.h"
#include "Runtime/Interfaces/IApplication.h"
#include "Runtime/Interfaces/IAudio.h"
#include "Runtime/Interfaces/IClusterRenderer.h"
#include "Runtime/Interfaces/IEnlighten.h"
#include "Runtime/Interfaces/IIMGUI.h"
#include "Runtime/Interfaces/INetwork.h"
#include "Runtime/Interfaces/IParticleSystem.h"
#include "Runtime/Interfaces/IPhysics.h"
#include "Runtime/Interfaces/IPhysics2D.h"
#include "Runtime/Interfaces/ITerrainManager.h"
#include "Runtime/Interfaces/ITerrainPhysics.h"
#include "Runtime/Interfaces/IUmbra.h"
#include "Runtime/Interfaces/ITextRendering.h"

// Plain pointers: the installing module owns the object and clears the
// holder before deleting it.
namespace
{
    // The null initialisers are constants, so they are in place before any constructor of a global
    // object runs; a setter called that early is not undone later.
    IAnimation* gAnimation = nullptr;
    IAnimationStateNetworkProvider* gAnimationStateNetworkProvider = nullptr;
    IApplication* gApplication = nullptr;
    IAudio* gAudio = nullptr;
    IClusterRenderer* gClusterRenderer = nullptr;
    IEnlighten* gEnlighten = nullptr;
    IIMGUI* gIMGUI = nullptr;
    INetwork* gNetwork = nullptr;
    IParticleSystem* gParticleSystem = nullptr;
    IPhysics* gPhysics = nullptr;
    IPhysics2D* gPhysics2D = nullptr;
    ITerrainManager* gTerrainManager = nullptr;
    ITerrainPhysics* gTerrainPhysics = nullptr;
    // IUmbra declares no virtual destructor, so the owner has to delete the object through its own
    // type and not through this pointer.
    IUmbra* gUmbra = nullptr;
    // The type lives in a namespace and needs its qualified name here. Its destructor is
    // protected, so a delete through this pointer would not compile.
    TextRendering::ITextRendering* gTextRendering = nullptr;
}

IAnimation* GetIAnimation() { return gAnimation; }
// Replaces whatever was held without deleting it, so the last call wins; passing null empties the
// holder.
void SetIAnimation(IAnimation* instance) { gAnimation = instance; }
IAnimationStateNetworkProvider* GetIAnimationStateNetworkProvider() { return gAnimationStateNetworkProvider; }
void SetIAnimationStateNetworkProvider(IAnimationStateNetworkProvider* instance) { gAnimationStateNetworkProvider = instance; }
IApplication* GetIApplication() { return gApplication; }
void SetIApplication(IApplication* instance) { gApplication = instance; }
IAudio* GetIAudio() { return gAudio; }
void SetIAudio(IAudio* instance) { gAudio = instance; }
IClusterRenderer* GetIClusterRenderer() { return gClusterRenderer; }
void SetIClusterRenderer(IClusterRenderer* instance) { gClusterRenderer = instance; }
IEnlighten* GetIEnlighten() { return gEnlighten; }
void SetIEnlighten(IEnlighten* instance) { gEnlighten = instance; }
IIMGUI* GetIIMGUI() { return gIMGUI; }
void SetIIMGUI(IIMGUI* instance) { gIMGUI = instance; }
INetwork* GetINetwork() { return gNetwork; }
void SetINetwork(INetwork* instance) { gNetwork = instance; }
IParticleSystem* GetIParticleSystem() { return gParticleSystem; }
void SetIParticleSystem(IParticleSystem* instance) { gParticleSystem = instance; }
IPhysics* GetIPhysics() { return gPhysics; }
void SetIPhysics(IPhysics* instance) { gPhysics = instance; }
IPhysics2D* GetIPhysics2D() { return gPhysics2D; }
void SetIPhysics2D(IPhysics2D* instance) { gPhysics2D = instance; }
ITerrainManager* GetITerrainManager() { return gTerrainManager; }
void SetITerrainManager(ITerrainManager* instance) { gTerrainManager = instance; }
ITerrainPhysics* GetITerrainPhysics() { return gTerrainPhysics; }
void SetITerrainPhysics(ITerrainPhysics* instance) { gTerrainPhysics = instance; }
IUmbra* GetIUmbra() { return gUmbra; }
void SetIUmbra(IUmbra* instance) { gUmbra = instance; }

namespace TextRendering
{
    // Defined inside the namespace because the header declares the pair there; the pointer itself
    // is found in the enclosing scope.
    ITextRendering* GetITextRendering() { return gTextRendering; }
    void SetITextRendering(ITextRendering* instance) { gTextRendering = instance; }
}
