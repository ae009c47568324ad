#pragma once
// Textures the terrain asset builds for itself (base maps, the detail
// atlas): made without an instance ID when built on the loading thread and
// registered on the main thread later.
class Texture2D;

namespace TerrainTextures
{
    const int kHideAndDontSave = 61;

    // The texture with that instance ID, through the thread-safe partial
    // lookup when threaded; null for 0 or another class.
    Texture2D* Resolve(int instanceID, bool threaded);
    // A reset texture that is in no object table yet.
    Texture2D* NewUnregistered(bool onLoadingThread);

    // One built texture and its owner's claim on it. Unregistered, only the
    // owner holds it; once registered it is reached by instance ID, because
    // the engine's clean-up may destroy it before its owner.
    class BuiltTexture
    {
    public:
        BuiltTexture() = default;
        BuiltTexture(const BuiltTexture&) = delete;
        BuiltTexture& operator=(const BuiltTexture&) = delete;

        // The texture, or null when there is none or it was destroyed.
        Texture2D* Get() const;
        bool IsUnregistered() const { return m_Unregistered != nullptr; }
        bool IsRegistered() const { return m_InstanceID != 0; }
        bool IsEmpty() const { return m_Unregistered == nullptr && m_InstanceID == 0; }

        // Takes a texture just made, registered or not; the one held before
        // is destroyed first.
        void Adopt(Texture2D* texture);
        // Gives an unregistered texture its instance ID.
        void Register();
        // Destroys a registered texture that is still there, frees an
        // unregistered one; empty after.
        void Destroy();

    private:
        Texture2D* m_Unregistered = nullptr;
        int m_InstanceID = 0;
    };
}
