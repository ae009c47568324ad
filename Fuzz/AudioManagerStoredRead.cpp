// Stored audio settings through the streamed readers into a live audio
// manager, then its consistency pass and an awake with audio switched off,
// so no kit starts for an input.
//   byte 0: bit 0 the byte-swapping reader
//   the rest: the manager's stored bytes
#include "Fuzz/ObjectModelFuzzing.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/BaseObject.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    fuzz::StartObjectModel();
    Object* object = fuzz::ProduceStoredObject(AudioManager::kClassID, data, size);
    if (object == nullptr)
        return 0;
    AudioManager& manager = *static_cast<AudioManager*>(object);
    manager.CheckConsistency();
    manager.SetDisableAudio(true);
    manager.AwakeFromLoad(kAwakeLoadedFromFile);
    manager.GetSpeakerCount();
    manager.GetDSPTime();
    manager.GetRecordDevices();
    DestroySingleObject(object);
    return 0;
}
