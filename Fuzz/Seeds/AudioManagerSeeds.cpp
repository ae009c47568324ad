// Seeds of the stored audio settings: the defaults, the same read swapped,
// and every number out of its range with a long spatializer name.
#include "Fuzz/Seeds/SeedSet.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include <cstring>

void WriteAudioManagerSeeds(SeedSet& seeds)
{
    AudioManager* manager =
        static_cast<AudioManager*>(Object::Produce(AudioManager::kClassID, 0, kMemBaseObject, kObjectCreationMainThread));
    manager->Reset();
    const SeedBytes fresh = StoredObjectSeed(0, *manager);
    seeds.AddValid("audio-manager-default", fresh);
    SeedBytes swapped = fresh;
    swapped[0] = 1;
    seeds.AddHostile("audio-manager-native-bytes-read-swapped", swapped);
    DestroySingleObject(manager);

    // Volume, rolloff, doppler, then speaker mode, rate, buffer and the two voice counts.
    SeedBytes wild(1, 0);
    const float floats[] = {1.5f, -3.0f, 1e30f};
    const int ints[] = {-9, 2000000, 1 << 30, 0, 300};
    wild.resize(1 + sizeof(floats) + sizeof(ints));
    memcpy(wild.data() + 1, floats, sizeof(floats));
    memcpy(wild.data() + 1 + sizeof(floats), ints, sizeof(ints));
    const int nameLength = 0x7FFFFFF0;
    const size_t at = wild.size();
    wild.resize(at + sizeof(nameLength) + 16);
    memcpy(wild.data() + at, &nameLength, sizeof(nameLength));
    seeds.AddHostile("audio-manager-values-out-of-range-name-too-long", wild);
}
