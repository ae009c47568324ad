#pragma once
// Collects the body like the buffer handler and, once it is complete,
// decodes it (PNG or JPEG) into a new texture on the request's worker.
#include "Runtime/WebRequest/DownloadHandler/DownloadHandlerBuffer.h"

class Texture2D;

class DownloadHandlerTexture : public DownloadHandlerBuffer
{
public:
    explicit DownloadHandlerTexture(bool nonReadable) : m_NonReadable(nonReadable) {}

    // The texture is made before the handler reads as done, so a reader
    // that sees done also sees the texture.
    void OnCompleteContent() override;
    // Decodes the bytes received so far unless a texture exists already.
    void CreateTexture();
    // Null before completion, for bytes that are no image, and once the
    // texture was destroyed elsewhere.
    Texture2D* GetTexture() const;
    bool IsNonReadable() const { return m_NonReadable; }

protected:
    ~DownloadHandlerTexture() override;

private:
    // The texture is named by its ID: script may destroy it while the
    // handler lives.
    int m_TextureInstanceID = 0;
    bool m_NonReadable;
};
