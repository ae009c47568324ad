/*
 * Ties a MoviePlayback to a texture: it feeds the playback from stored bytes or from a download,
 * sizes the image once the headers are read, and uploads the image when an update brings a new
 * picture. Play and ReadyToPlay try the load again while nothing is loaded, whereas Pause, Stop,
 * Rewind, Update and the device methods do nothing in that state. m_Download decides the source,
 * so InitStream has to come before the first load of a streamed movie.
 */
#include "Runtime/Video/MovieTexture.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/AssetBundles/WWW.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/GfxDevice/GfxDevice.h"

MovieTexture::MovieTexture(MemLabelId label, ObjectCreationMode mode) : BaseVideoTexture(label, mode), m_MovieData(kMemTexture)
{
    m_MoviePlayback.SetMovieTexture(this);
    m_TextureSettings.m_WrapMode = kTexWrapClamp;
}

MovieTexture::~MovieTexture()
{
    // Gives back the reference that InitStream took; without a download there is nothing to give
    // back.
    HoldDownload(m_Download, nullptr);
}

void MovieTexture::RegisterClass()
{
    RegisterObjectClass<MovieTexture>(kClassConcrete);
}

// One function serves reading and writing, so the loop flag and colour space go through locals: a
// read replaces the local and the lines after it put the value back, a write stores the same value
// again. The order of the fields and the alignment behind the one-byte flag are part of the stored
// form.
template<class TransferFunction>
void MovieTexture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    bool loop = m_MoviePlayback.GetLoop();
    transfer.Transfer(loop, "m_Loop");
    m_MoviePlayback.SetLoop(loop);
    transfer.Align();
    transfer.Transfer(m_AudioClip, "m_AudioClip", TransferMetaFlags(0x10));
    // A byte array aligns after its own bytes; the field carries no mark.
    transfer.Transfer(m_MovieData, "m_MovieData", TransferMetaFlags(1));
    int colorSpace = int(m_ColorSpace);
    transfer.Transfer(colorSpace, "m_ColorSpace", TransferMetaFlags(1));
    m_ColorSpace = TextureColorSpace(colorSpace);
}

IMPLEMENT_OBJECT_SERIALIZE(MovieTexture)

void MovieTexture::LoadMovie()
{
    // Stored bytes, even none: an asset without a movie says so when loaded.
    if (m_Download != nullptr)
        m_MoviePlayback.LoadMovieData(m_Download);
    else
        m_MoviePlayback.LoadMovieData(m_MovieData.data(), long(m_MovieData.size()));
}

// Unloading frees the texture later on the batch-delete thread: the clip,
// another object in use here, must not keep reading from the playback until
// then, nor be changed from that thread.
void MovieTexture::MainThreadCleanup()
{
    m_MoviePlayback.DetachFromAudioClip();
    Super::MainThreadCleanup();
}

void MovieTexture::AwakeFromLoad(AwakeFromLoadMode)
{
    // Both directions are linked before the load, so the playback already has its clip when
    // TryLoadMovie runs.
    if (AudioClip* clip = m_AudioClip)
    {
        clip->SetMoviePlayback(&m_MoviePlayback);
        m_MoviePlayback.SetMovieAudioClip(clip);
    }
    TryLoadMovie();
}

// Loads anew without asking whether a movie is loaded; Play and ReadyToPlay test that first. Sound
// alone has a size of 0 by 0.
bool MovieTexture::TryLoadMovie()
{
    LoadMovie();
    if (!IsLoaded())
        return false;
    InitVideoMemory(m_MoviePlayback.GetMovieWidth(), m_MoviePlayback.GetMovieHeight());
    return true;
}

void MovieTexture::InitStream(WWW* download)
{
    HoldDownload(m_Download, download);
    if (download == nullptr)
    {
        // Unlinks the clip but does not destroy it; that stays with whoever else holds it.
        m_AudioClip = nullptr;
        m_MoviePlayback.SetMovieAudioClip(nullptr);
        return;
    }
    AudioClip* clip = static_cast<AudioClip*>(ProduceObjectOfClass<AudioClip>(kMemBaseObject, kObjectCreationMainThread));
    Object::AllocateAndAssignInstanceID(clip);
    clip->Reset();
    m_AudioClip = clip;
    clip->InitStream(nullptr, &m_MoviePlayback, false, false, 0);
    m_MoviePlayback.SetMovieAudioClip(clip);
}

// Copies the bytes, so the caller may free its own. Nothing is decoded until the next load.
void MovieTexture::SetMovieData(const std::uint8_t* bytes, size_t size)
{
    m_MovieData.assign(bytes, bytes + size);
}

void MovieTexture::SetMovieAudioClip(AudioClip* clip)
{
    m_AudioClip = clip;
    if (clip != nullptr)
        clip->SetMoviePlayback(&m_MoviePlayback);
    m_MoviePlayback.SetMovieAudioClip(clip);
}

// Ready means that the rest should arrive before playback needs it. With 20000 bytes at progress
// 0.5 the total is 40000; at 500000 bits per second that is 62500 bytes per second and 0.64 s, so
// the remaining time must be below 0.704 s. The estimate is stored as the duration, so later calls
// reuse it.
bool MovieTexture::ReadyToPlay()
{
    if (!IsLoaded())
    {
        if (!TryLoadMovie())
            return false;
    }
    if (m_Download == nullptr)
        return true;
    if (m_MoviePlayback.GetMovieDuration() <= 0.0F)
    {
        // Size and progress are read under one lock so that they belong to the same moment; both
        // ways out have to unlock.
        m_Download->LockPartialData();
        const float size = float(m_Download->GetPartialSize());
        const float progress = m_Download->GetProgress();
        const int bitrate = m_MoviePlayback.GetMovieBitrate();
        // Without progress nothing can be estimated yet. Headers that give
        // no bit rate make the estimate endless: ready once loaded.
        if (!(progress > 0.0F))
        {
            m_Download->UnlockPartialData();
            return false;
        }
        const double total = std::trunc(double(size / progress));
        m_MoviePlayback.SetMovieDuration(float(total / (double(bitrate) * 0.125)));
        m_Download->UnlockPartialData();
    }
    return double(m_MoviePlayback.GetMovieDuration()) * double(1.1F) > double(m_Download->GetETA());
}

void MovieTexture::Play()
{
    if (!IsLoaded() && !TryLoadMovie())
        return;
    m_MoviePlayback.Play();
    // Stays set when a movie ends by itself; IsMoviePlaying asks the playback instead.
    m_IsPlaying = true;
}

void MovieTexture::Pause()
{
    if (!IsLoaded())
        return;
    m_MoviePlayback.Pause();
    m_IsPlaying = false;
}

void MovieTexture::Stop()
{
    if (!IsLoaded())
        return;
    m_MoviePlayback.Stop();
    m_IsPlaying = false;
}

void MovieTexture::Rewind()
{
    if (IsLoaded())
        m_MoviePlayback.Rewind();
}

void MovieTexture::Update()
{
    if (IsLoaded() && m_MoviePlayback.Update())
        UploadTextureData();
}

void MovieTexture::UnloadFromGfxDevice(bool)
{
    if (!IsLoaded())
        return;
    if (GfxDevice* device = GetUncheckedGfxDevice())
        device->DeleteTexture(m_TexID);
}

void MovieTexture::UploadToGfxDevice()
{
    if (!IsLoaded())
        return;
    const int width = m_MoviePlayback.GetMovieWidth(), height = m_MoviePlayback.GetMovieHeight();
    // An image that still fits is kept, so the picture survives a new device texture; otherwise
    // the memory is made again at the movie's size.
    if (width == GetDataWidth() && height == GetDataHeight() && GetImageBuffer() != nullptr)
        CreateGfxTextureAndUploadData();
    else
    {
        ReleaseVideoMemory();
        InitVideoMemory(width, height);
    }
    UploadTextureData();
}

NORVO_DEFINE_CLASS_REGISTRATION(MovieTexture)
