/*
 * Feeds an Ogg file from memory through libogg and hands the packets to Theora and Vorbis, passing
 * PCM to an audio clip and pictures to a video texture. A load probes the first pages for streams,
 * completes their headers and sets up the decoders. From then on Update calls MovieStreamImage,
 * which loops over decoding, reading another chunk and presenting until a picture was shown or
 * nothing more can be done. The read position, the ready flags and the clock fields carry the
 * state from one call to the next. Rewinding has no seek: it tears the decoders down and loads the
 * same bytes again.
 */
#include "Runtime/Video/MoviePlayback.h"
#include "PlatformDependent/OSX/TimeSinceStartup.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/AssetBundles/WWW.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Video/BaseVideoTexture.h"

#include <ogg/ogg.h>
#include <theora/theora.h>
#include <vorbis/codec.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

// Two lifetimes share this struct. The sync state is set up in the constructor and cleared in the
// destructor, with only resets between. The rest belongs to one load and is released by Cleanup as
// far as the flags say it was set up. The page is overwritten by each successful ogg_sync_pageout,
// so it must be queued before the next one is pulled.
struct MoviePlayback::Codecs
{
    ogg_sync_state sync;
    ogg_page page;
    ogg_stream_state theoraStream;
    theora_info theoraInfo;
    theora_comment theoraComment;
    theora_state theoraState;
    ogg_stream_state vorbisStream;
    vorbis_info vorbisInfo;
    vorbis_comment vorbisComment;
    vorbis_dsp_state vorbisDsp;
    vorbis_block vorbisBlock;
};

namespace
{
    // The sound heard lags what was decoded by this much PCM.
    const double kQueuedAheadBytes = 65536.0;
    // The real-time clock moves at most this far per reading.
    const double kMaxClockStep = 0.1;

    // Leaves the duration as it was when the tag is missing or doesn't start with a number, so a
    // value set earlier survives. "12.5" gives 12.5.
    void ReadDuration(const char* value, float& duration)
    {
        if (value == nullptr)
            return;
        float parsed = 0.0F;
        if (std::sscanf(value, "%f", &parsed) == 1)
            duration = parsed;
    }

    // Rounds to the nearest integer, the same way on both sides of zero. The cast cuts towards
    // zero, so positive values get +0.5 and negative ones a net of about -0.5: 0.5 becomes 16384
    // and -0.5 becomes -16384.
    std::int16_t ToPcm16(float sample)
    {
        float scaled = sample * 32767.0F + 0.5F;
        if (scaled < 0.0F)
            scaled += -0.99999994F;
        // Saturate before converting: NaN and huge values stay defined.
        if (!(scaled > -32768.0F))
            return -32768;
        if (scaled > 32767.0F)
            return 32767;
        return std::int16_t(std::int32_t(scaled));
    }
}

// The result points into the comment block itself, so it is good only until that block is cleared.
// With tag "DURATION", the entry "DURATION=12.5" yields a pointer to its character 9, the "1".
const char* QueryVorbisComment(const vorbis_comment* comments, const char* tag, int index)
{
    if (comments == nullptr || tag == nullptr || index < 0)
        return nullptr;
    const size_t tagLength = std::strlen(tag);
    int found = 0;
    for (int i = 0; i < comments->comments; ++i)
    {
        const char* comment = comments->user_comments[i];
        const int length = comments->comment_lengths != nullptr ? comments->comment_lengths[i] : 0;
        // The entry must hold at least the tag and the "=", or the comparison below would read
        // past its end. Entries without a length count as 0 and are skipped.
        if (comment == nullptr || length < 0 || size_t(length) < tagLength + 1)
            continue;
        if (std::memcmp(comment, tag, tagLength) != 0 || comment[tagLength] != '=')
            continue;
        if (found == index)
            return comment + tagLength + 1;
        ++found;
    }
    return nullptr;
}

MoviePlayback::MoviePlayback() : m_Codecs(new Codecs())
{
    m_AudioBuffer = static_cast<std::int16_t*>(NORVO_MALLOC_ALIGNED(kMemAudioData, kAudioBufferSize, 16));
    ogg_sync_init(&m_Codecs->sync);
}

MoviePlayback::~MoviePlayback()
{
    // Cleanup ends the decoders while their structs still exist. The clip is unlinked before the
    // PCM buffer is freed, and the download's reference is dropped once no decoder needs its
    // bytes.
    Cleanup();
    DetachFromAudioClip();
    NORVO_FREE(kMemAudioData, m_AudioBuffer);
    ogg_sync_clear(&m_Codecs->sync);
    HoldDownload(m_Download, nullptr);
    m_AudioChannel.Release();
}

// Undoes a load that got as far as the flags tell, which is why a failing load can call it at any
// step, and a second call does nothing. The data pointer and size stay, as Rewind loads from them
// again.
void MoviePlayback::Cleanup()
{
    if (!m_Initialized)
        return;
    Codecs& c = *m_Codecs;
    // The block goes before the DSP state, and both before vorbis_info, because the DSP state
    // refers to that info. The Theora decoder likewise goes before its theora_info.
    if (m_HasAudio)
    {
        vorbis_block_clear(&c.vorbisBlock);
        vorbis_dsp_clear(&c.vorbisDsp);
    }
    if (m_VorbisStreamFound)
        ogg_stream_clear(&c.vorbisStream);
    if (m_HasVideo)
        theora_clear(&c.theoraState);
    if (m_TheoraStreamFound)
        ogg_stream_clear(&c.theoraStream);
    vorbis_comment_clear(&c.vorbisComment);
    vorbis_info_clear(&c.vorbisInfo);
    theora_comment_clear(&c.theoraComment);
    theora_info_clear(&c.theoraInfo);
    m_TheoraStreamFound = false;
    m_Initialized = false;
    m_HasAudio = false;
    m_VorbisStreamFound = false;
    m_HasVideo = false;
}

// Copies the next chunk into the sync layer and returns its byte count; 0 means no data is left
// for now or no buffer was given. With 10000 bytes the calls return 4096, 4096, 1808 and then 0.
int MoviePlayback::ReadBufferIntoOggStream()
{
    if (m_Data == nullptr || m_ReadPosition >= m_DataSize)
        return 0;
    const std::uint32_t left = std::uint32_t(m_DataSize - m_ReadPosition);
    const std::uint32_t count = std::min<std::uint32_t>(left, kReadChunkSize);
    char* area = ogg_sync_buffer(&m_Codecs->sync, kReadChunkSize);
    if (area == nullptr)
        return 0;
    std::memcpy(area, m_Data + m_ReadPosition, count);
    ogg_sync_wrote(&m_Codecs->sync, long(count));
    m_ReadPosition += std::int32_t(count);
    return int(count);
}

// Offers the page to both streams without looking at its owner: ogg_stream_pagein refuses a page
// whose serial number is not the stream's own, so it lands in the matching one or nowhere.
void MoviePlayback::QueueOggPageIntoStream()
{
    if (m_TheoraStreamFound)
        ogg_stream_pagein(&m_Codecs->theoraStream, &m_Codecs->page);
    if (m_VorbisStreamFound)
        ogg_stream_pagein(&m_Codecs->vorbisStream, &m_Codecs->page);
}

// The read position is kept, so reading goes on at the same offset even if a growing download has
// moved its buffer. The new data must therefore begin with the same bytes.
void MoviePlayback::ChangeMovieData(const std::uint8_t* data, long size)
{
    m_Data = data;
    m_DataSize = std::int32_t(std::clamp<long>(size, 0, INT32_MAX));
}

// Finds the streams from the beginning-of-stream pages, which Ogg puts ahead of all others. Each
// such page goes into a scratch stream, and its first packet is tried on Theora, then on Vorbis. A
// false return can leave a stream found; the caller's Cleanup releases it.
bool MoviePlayback::InitStreams(int& theoraHeaders, int& vorbisHeaders)
{
    Codecs& c = *m_Codecs;
    m_ReadPosition = 0;
    for (;;)
    {
        if (ReadBufferIntoOggStream() == 0)
            return false;
        while (ogg_sync_pageout(&c.sync, &c.page) > 0)
        {
            // The first ordinary page ends the search. It has already been taken from the sync
            // layer, so it must be queued here or its packets would be lost.
            if (ogg_page_bos(&c.page) == 0)
            {
                QueueOggPageIntoStream();
                return true;
            }
            ogg_stream_state scratch;
            if (ogg_stream_init(&scratch, ogg_page_serialno(&c.page)) != 0)
                return false;
            ogg_packet packet;
            if (ogg_stream_pagein(&scratch, &c.page) != 0 || ogg_stream_packetout(&scratch, &packet) != 1)
            {
                ogg_stream_clear(&scratch);
                return false;
            }
            if (!m_TheoraStreamFound && theora_decode_header(&c.theoraInfo, &c.theoraComment, &packet) >= 0)
            {
                // The struct copy takes over the buffers the scratch stream allocated, so the
                // scratch is not cleared on this path. Streams of other kinds, or a second one of
                // the same kind, are cleared below and their later pages are refused.
                c.theoraStream = scratch;
                theoraHeaders = 1;
                m_TheoraStreamFound = true;
            }
            else if (!m_VorbisStreamFound && vorbis_synthesis_headerin(&c.vorbisInfo, &c.vorbisComment, &packet) >= 0)
            {
                c.vorbisStream = scratch;
                vorbisHeaders = 1;
                m_VorbisStreamFound = true;
            }
            else
                ogg_stream_clear(&scratch);
        }
    }
}

// Both codecs have three header packets, the first of which InitStreams has consumed. The loop
// takes the headers already queued, then pulls one page, and reads more bytes only when the sync
// layer has no whole page left. Packets after the third header stay queued for playback.
bool MoviePlayback::ParseHeaders(int theoraHeaders, int vorbisHeaders)
{
    Codecs& c = *m_Codecs;
    ogg_packet packet;
    while ((m_TheoraStreamFound && theoraHeaders < 3) || (m_VorbisStreamFound && vorbisHeaders < 3))
    {
        while (m_TheoraStreamFound && theoraHeaders < 3)
        {
            const int result = ogg_stream_packetout(&c.theoraStream, &packet);
            // 0 means the packet is not complete yet and more pages are needed; a negative result
            // means a gap in the data, which is fatal while reading headers.
            if (result == 0)
                break;
            if (result < 0 || theora_decode_header(&c.theoraInfo, &c.theoraComment, &packet) < 0)
            {
                printf_console("Error parsing Theora stream headers; corrupt stream?\n");
                return false;
            }
            ++theoraHeaders;
        }
        while (m_VorbisStreamFound && vorbisHeaders < 3)
        {
            const int result = ogg_stream_packetout(&c.vorbisStream, &packet);
            if (result == 0)
                break;
            if (result < 0 || vorbis_synthesis_headerin(&c.vorbisInfo, &c.vorbisComment, &packet) != 0)
            {
                printf_console("Error parsing Vorbis stream headers; corrupt stream?\n");
                return false;
            }
            ++vorbisHeaders;
        }
        if (ogg_sync_pageout(&c.sync, &c.page) > 0)
            QueueOggPageIntoStream();
        else if (ReadBufferIntoOggStream() == 0)
        {
            std::fputs("End of file while searching for codec headers.\n", stderr);
            return false;
        }
    }
    return true;
}

bool MoviePlayback::LoadMovieData(const std::uint8_t* data, long size)
{
    Cleanup();
    if (data == nullptr)
    {
        ErrorString("LoadMoveData got NULL!");
        return false;
    }
    Codecs& c = *m_Codecs;
    // Bytes of an earlier load would be taken for this movie's first pages.
    ogg_sync_reset(&c.sync);
    theora_info_init(&c.theoraInfo);
    theora_comment_init(&c.theoraComment);
    vorbis_info_init(&c.vorbisInfo);
    vorbis_comment_init(&c.vorbisComment);
    // Set only after the four init calls, since Cleanup clears those structs whenever this flag is
    // true. From here on each failure path can simply call Cleanup.
    m_Initialized = true;
    ChangeMovieData(data, size);

    int theoraHeaders = 0, vorbisHeaders = 0;
    if (!InitStreams(theoraHeaders, vorbisHeaders) || !ParseHeaders(theoraHeaders, vorbisHeaders))
    {
        Cleanup();
        return false;
    }

    if (m_TheoraStreamFound)
    {
        if (theora_decode_init(&c.theoraState, &c.theoraInfo) != 0)
        {
            Cleanup();
            return false;
        }
        // Set only after theora_decode_init succeeded, because Cleanup calls theora_clear on the
        // strength of this flag. The Vorbis flag below follows the same rule.
        m_HasVideo = true;
        char durationTag[] = "DURATION";
        ReadDuration(theora_comment_query(&c.theoraComment, durationTag, 0), m_Duration);
    }
    if (m_VorbisStreamFound)
    {
        // A stream the decoder cannot serve (more channels than it mixes) is refused here.
        if (vorbis_synthesis_init(&c.vorbisDsp, &c.vorbisInfo) != 0)
        {
            Cleanup();
            return false;
        }
        vorbis_block_init(&c.vorbisDsp, &c.vorbisBlock);
        m_HasAudio = true;
        // Read after the Theora tag, so with both present the Vorbis duration wins.
        ReadDuration(QueryVorbisComment(&c.vorbisComment, "DURATION", 0), m_Duration);
    }

    // Resets playback but not the read position, which stands behind the header bytes already fed.
    // The start time is set later, when MovieStreamImage has enough buffered to begin.
    m_PlaybackStarted = false;
    m_VideoFrameReady = false;
    m_AudioBufferReady = false;
    m_EndOfData = false;
    m_AudioBufferFill = 0;
    m_AudioGranulePos = -1;
    m_QueuedSampleFrames = 0;
    m_VideoFrameTime = 0.0;
    m_LastMovieTime = 0.0;
    m_AudioWriteTime = 0.0;

    // With a live channel the clip is linked to this playback again, and its readiness becomes the
    // result of the load.
    if (m_Clip != nullptr && IsAudioChannelLive())
    {
        m_Clip->SetMoviePlayback(this);
        return m_Clip->ReadyToPlay();
    }
    return true;
}

void HoldDownload(WWW*& held, WWW* download)
{
    // Retaining comes before releasing: if both are the same object holding its last reference,
    // the other order would destroy it.
    if (download != nullptr)
        download->Retain();
    if (held != nullptr)
        held->Release();
    held = download;
}

// The reference is kept even when the load returns false for lack of data. The lock covers the
// whole parse, as the bytes are read in place; Update and Rewind fetch the pointer anew under
// their own lock.
bool MoviePlayback::LoadMovieData(WWW* download)
{
    HoldDownload(m_Download, download);
    if (download == nullptr)
        return false;
    download->LockPartialData();
    const size_t size = download->GetPartialSize();
    const std::uint8_t* data = download->GetPartialData();
    // A download still coming is read from its first block on; a finished
    // one whole, however short.
    const bool enough = size >= size_t(kMinimumDownloadBytes) || (size > 0 && download->IsDownloadingDone());
    if (!enough || data == nullptr)
    {
        download->UnlockPartialData();
        return false;
    }
    const bool loaded = LoadMovieData(data, long(std::min<size_t>(size, INT32_MAX)));
    download->UnlockPartialData();
    return loaded;
}

double MoviePlayback::RealTimeNow() const
{
    if (TimeManager* time = GetTimeManagerPtr())
        return time->GetRealtime();
    return GetTimeSinceStartup();
}

// Gives the movie's position in seconds. It is not a plain getter: either branch stores the last
// time, and the real-time branch may move the start time too.
double MoviePlayback::GetMovieTime(bool useAudio)
{
    if (m_HasAudio && useAudio)
    {
        if (!m_PlaybackStarted)
            return 0.0;
        const double rate = double(m_Codecs->vorbisInfo.rate);
        const double channels = double(m_Codecs->vorbisInfo.channels);
        if (rate <= 0.0 || channels <= 0.0)
            return m_LastMovieTime;
        const double now = RealTimeNow();
        // Position of the last decoded sample, less the assumed queue, plus the time since that
        // decode. For 44100 Hz stereo the queue is 65536 / 176400, about 0.37 s, so granule 88200
        // read 0.1 s after decoding gives 2.0 - 0.37 + 0.1 = 1.73. Early in the movie the result
        // can be negative.
        const double t = std::max(0.0, double(m_AudioGranulePos) / rate) - kQueuedAheadBytes / (2.0 * channels * rate) +
                         (now - m_StartTime - m_AudioWriteTime);
        m_LastMovieTime = t;
        return t;
    }
    double now;
    // While capturing at a fixed frame rate the game's time is used, so the movie advances with
    // the captured frames however long they take to render.
    TimeManager* time = GetTimeManagerPtr();
    if (time != nullptr && time->GetCaptureFramerate() > 0)
        now = time->GetCurTime();
    else
        now = RealTimeNow();
    double t = now - m_StartTime;
    // A jump in either direction ends at the last time plus 0.1, by moving the start time. With a
    // last time of 2.0, a raw 5.0 gives a shift of 2.9 and a result of 2.1; a raw 1.5 gives a
    // shift of -0.6 and again 2.1. A long pause thus doesn't skip pictures on this clock.
    if (t < m_LastMovieTime || t > m_LastMovieTime + kMaxClockStep)
    {
        const double shift = t - m_LastMovieTime - kMaxClockStep;
        m_StartTime += shift;
        t -= shift;
    }
    m_LastMovieTime = t;
    return t;
}

int MoviePlayback::AudioFramesFree() const
{
    const int channels = m_Codecs->vorbisInfo.channels;
    if (channels <= 0)
        return 0;
    // The fill is in bytes, two per sample. An empty block holds 4096 stereo frames or 1365
    // six-channel ones; the latter fill 16380 bytes, and the 4 left over count as no free frame.
    return ((kAudioBufferSize - m_AudioBufferFill) / 2) / channels;
}

// Takes finished PCM first and feeds another packet only when there is none, until the block is
// full or the packets run out. While the channel isn't playing nothing is decoded, and the packets
// wait in the stream.
bool MoviePlayback::DecodeAudio(bool audioPlaying)
{
    Codecs& c = *m_Codecs;
    bool progress = false;
    while (m_HasAudio && audioPlaying && !m_AudioBufferReady)
    {
        float** pcm = nullptr;
        const int available = vorbis_synthesis_pcmout(&c.vorbisDsp, &pcm);
        if (available > 0)
        {
            const int channels = c.vorbisInfo.channels;
            // The decoder may offer more than fits. Only the copied frames are reported as read,
            // so the rest is offered again once the clip has taken this block.
            const int count = std::min(available, AudioFramesFree());
            std::int16_t* out = m_AudioBuffer + m_AudioBufferFill / 2;
            for (int i = 0; i < count; ++i)
                for (int ch = 0; ch < channels; ++ch)
                    out[i * channels + ch] = ToPcm16(pcm[ch][i]);
            vorbis_synthesis_read(&c.vorbisDsp, count);
            m_AudioBufferFill += count * channels * 2;
            // Full once not one more whole frame fits (3, 5, 6 or 7 channels
            // never reach the last bytes exactly).
            if (AudioFramesFree() == 0)
                m_AudioBufferReady = true;
            // The decoder's granule position counts up to the end of all it offered, so the frames
            // not copied are taken off: position 10000 with 1024 available and 300 copied gives
            // 9276. Without a known position the copied frames are added up instead.
            if (c.vorbisDsp.granulepos >= 0)
                m_AudioGranulePos = c.vorbisDsp.granulepos - available + count;
            else
                m_AudioGranulePos += count;
            m_AudioWriteTime = RealTimeNow() - m_StartTime;
            progress = true;
            continue;
        }
        ogg_packet packet;
        if (ogg_stream_packetout(&c.vorbisStream, &packet) > 0)
        {
            // A packet that fails to decode is dropped and still counts as progress, so the loop
            // goes on to the next one.
            if (vorbis_synthesis(&c.vorbisBlock, &packet) == 0)
                vorbis_synthesis_blockin(&c.vorbisDsp, &c.vorbisBlock);
            progress = true;
            continue;
        }
        break;
    }
    return progress;
}

// Each round decodes sound, decodes up to one picture that is still on time, reads a chunk if
// something is short, and then either presents or, before the start, checks whether enough is
// buffered. The channel state is sampled once, so the same clock serves the whole call.
bool MoviePlayback::MovieStreamImage()
{
    if (m_Data == nullptr && !m_HasAudio && !m_HasVideo)
        return false;
    Codecs& c = *m_Codecs;
    bool audioPlaying = false;
    if (m_Clip != nullptr && IsAudioChannelLive())
        m_AudioChannel->isPlaying(&audioPlaying);
    bool frameShown = false;
    for (;;)
    {
        bool progress = DecodeAudio(audioPlaying);

        ogg_packet packet;
        while (m_HasVideo && !m_VideoFrameReady && ogg_stream_packetout(&c.theoraStream, &packet) > 0)
        {
            progress = true;
            const int result = theora_decode_packetin(&c.theoraState, &packet);
            m_VideoFrameTime = theora_granule_time(&c.theoraState, c.theoraState.granulepos);
            // A late picture is decoded (later ones build on it) and never shown.
            if (result == 0 && m_VideoFrameTime >= GetMovieTime(audioPlaying))
                m_VideoFrameReady = true;
        }

        const bool audioNeedsData = !m_AudioBufferReady && m_HasAudio && audioPlaying;
        bool readMore;
        // With a picture waiting, more bytes are read only for the sound's sake; otherwise the
        // file would be pulled into memory ahead of its display times.
        if (m_VideoFrameReady)
            readMore = audioNeedsData;
        else
        {
            // Reached when the input is used up and no full sound block waits to be handed over.
            // The end is reported only after a round that finds neither a page nor leftover PCM;
            // anything found sends the loop round again to decode it.
            if (!(m_AudioBufferReady && audioPlaying) && m_ReadPosition >= m_DataSize)
            {
                // Bytes fed while parsing the headers may still hold pages.
                bool routed = false;
                while (ogg_sync_pageout(&c.sync, &c.page) > 0)
                {
                    QueueOggPageIntoStream();
                    routed = true;
                }
                // No more sound will come: a partly filled block is the last one.
                if (!routed && m_HasAudio && audioPlaying && m_AudioBufferFill > 0)
                {
                    m_AudioBufferReady = true;
                    routed = true;
                }
                if (!routed)
                {
                    m_EndOfData = true;
                    return false;
                }
                m_EndOfData = false;
                continue;
            }
            readMore = m_HasVideo || audioNeedsData;
        }
        if (readMore)
        {
            // The read stands first in the expression so that it runs even when progress is
            // already true.
            progress = ReadBufferIntoOggStream() > 0 || progress;
            while (ogg_sync_pageout(&c.sync, &c.page) > 0)
            {
                QueueOggPageIntoStream();
                // A growing download may have run dry earlier; a new page withdraws that end.
                m_EndOfData = false;
            }
        }

        if (m_PlaybackStarted)
        {
            // If the clip refuses the block, it stays ready and is offered again later, and no
            // further sound is decoded in the meantime.
            if (m_HasAudio && audioPlaying && m_AudioBufferReady && m_Clip != nullptr &&
                m_Clip->QueueAudioData(m_AudioBuffer, std::uint32_t(m_AudioBufferFill)))
            {
                // Bytes to sample frames: a full stereo block is 16384 / 4 = 4096.
                m_QueuedSampleFrames += m_AudioBufferFill / (2 * std::max(c.vorbisInfo.channels, 1));
                m_AudioBufferFill = 0;
                m_AudioBufferReady = false;
                progress = true;
            }
            if (m_VideoFrameReady && GetMovieTime(audioPlaying) >= m_VideoFrameTime)
            {
                yuv_buffer picture;
                // The plane pointers refer to the decoder's own memory, so they are converted
                // before the next packet is decoded. Without a texture image the picture is still
                // used up, which keeps the video moving.
                if (m_Texture != nullptr && m_Texture->GetImageBuffer() != nullptr && theora_decode_YUVout(&c.theoraState, &picture) == 0)
                {
                    YuvFrame frame;
                    frame.y = picture.y;
                    frame.u = picture.u;
                    frame.v = picture.v;
                    // The visible size can be smaller than the planes, which Theora pads to
                    // multiples of 16: a 320x180 movie has a 320x192 luma plane. The offsets place
                    // the visible part within them.
                    frame.width = std::int32_t(c.theoraInfo.frame_width);
                    frame.height = std::int32_t(c.theoraInfo.frame_height);
                    frame.y_stride = picture.y_stride;
                    frame.uv_stride = picture.uv_stride;
                    frame.offset_x = std::int32_t(c.theoraInfo.offset_x);
                    frame.offset_y = std::int32_t(c.theoraInfo.offset_y);
                    frame.uv_step = 1;
                    frame.y_plane_width = picture.y_width;
                    frame.y_plane_height = picture.y_height;
                    frame.uv_plane_width = picture.uv_width;
                    frame.uv_plane_height = picture.uv_height;
                    m_Texture->YuvToRgb(frame);
                }
                m_VideoFrameReady = false;
                frameShown = true;
            }
            const bool audioWants = !m_AudioBufferReady && m_HasAudio && audioPlaying;
            const bool videoWants = !m_VideoFrameReady && m_HasVideo;
            // Both buffers are filled ahead, so nothing is left to do until the clip takes the
            // block or the picture falls due.
            if (!audioWants && !videoWants)
                return frameShown;
        }
        else
        {
            const bool videoBuffered = !m_HasVideo || m_VideoFrameReady;
            const bool audioBuffered = !m_HasAudio || !audioPlaying || m_AudioBufferReady;
            // Playback starts once each active stream has something ready, or at the end of the
            // data, so a movie too short to fill a sound block starts as well. The clock counts
            // from this moment, not from the load.
            if ((videoBuffered && audioBuffered) || m_ReadPosition >= m_DataSize)
            {
                m_StartTime = RealTimeNow();
                m_PlaybackStarted = true;
                progress = true;
            }
        }
        if (frameShown)
            return true;
        // Nothing moved (the clip's queue is full and no data is left): try
        // again next frame. A waiting picture still waits for its time here.
        if (!progress && !m_VideoFrameReady)
            return false;
    }
}

bool MoviePlayback::Update()
{
    if ((!m_HasAudio && !m_HasVideo) || !m_IsPlaying)
        return false;
    if (m_Download != nullptr)
    {
        m_Download->LockPartialData();
        // The download may have grown or moved its buffer since the last frame, so pointer and
        // size are taken anew and stay locked while decoding reads from them.
        ChangeMovieData(m_Download->GetPartialData(), long(std::min<size_t>(m_Download->GetPartialSize(), INT32_MAX)));
    }
    const bool presented = MovieStreamImage() && m_Texture != nullptr && m_Texture->GetImageBuffer() != nullptr;
    bool ended = m_EndOfData;
    if (m_Download != nullptr)
    {
        m_Download->UnlockPartialData();
        // Running out of bytes is the end only when the download is done; before that, playback
        // just waits for more.
        ended = ended && m_Download->IsDone();
    }
    if (ended)
    {
        // Rewind takes the download's lock itself, so it comes after the unlock above. It leaves
        // the playing flag set, and the next Update begins the new round.
        if (m_Loop)
            Rewind();
        else
        {
            m_IsPlaying = false;
            bool audioPlaying = false;
            if (m_Clip != nullptr && IsAudioChannelLive())
                m_AudioChannel->isPlaying(&audioPlaying);
            // The sound still queued is the movie's last part: it plays out,
            // then the stream runs dry.
            if (m_HasAudio && audioPlaying)
                m_Clip->EndQueuedAudio();
            else
            {
                PauseChannel(true);
                if (m_Clip != nullptr)
                    m_Clip->ClearQueue();
            }
        }
    }
    return presented;
}

// Does nothing without a channel instance. The flag is written first, as UpdatePauseState is what
// puts it into effect.
void MoviePlayback::PauseChannel(bool paused)
{
    if (SoundChannelInstance* instance = m_AudioChannel.GetInstance())
    {
        instance->m_Paused = paused;
        instance->UpdatePauseState();
    }
}

void MoviePlayback::Play()
{
    m_IsPlaying = true;
    if (m_Clip != nullptr)
        PauseChannel(false);
}

void MoviePlayback::Pause()
{
    m_IsPlaying = false;
    PauseChannel(true);
}

// The channel is released, so sound needs a new SetAudioChannel after this. That comes before
// Rewind, whose load asks whether the channel is live before linking the clip again.
void MoviePlayback::Stop()
{
    m_IsPlaying = false;
    if (SoundChannelInstance* instance = m_AudioChannel.GetInstance())
    {
        instance->Stop();
        m_AudioChannel.Release();
    }
    if (m_Clip != nullptr)
        m_Clip->ClearQueue();
    Rewind();
}

// Starts over by parsing the headers again from the first byte. The playing flag is untouched, so
// this serves both looping and stopping.
void MoviePlayback::Rewind()
{
    Cleanup();
    ogg_sync_reset(&m_Codecs->sync);
    if (m_Download != nullptr)
    {
        m_Download->LockPartialData();
        ChangeMovieData(m_Download->GetPartialData(), long(std::min<size_t>(m_Download->GetPartialSize(), INT32_MAX)));
        if (m_Data != nullptr)
            LoadMovieData(m_Data, m_DataSize);
        m_Download->UnlockPartialData();
    }
    else if (m_Data != nullptr)
        LoadMovieData(m_Data, m_DataSize);
    TimeManager* time = GetTimeManagerPtr();
    // A provisional start: MovieStreamImage sets it again when playback really begins.
    m_StartTime = time != nullptr ? time->GetCurTime() : RealTimeNow();
}

void MoviePlayback::SetLoop(bool loop)
{
    m_Loop = loop;
    if (SoundChannelInstance* instance = m_AudioChannel.GetInstance())
        instance->SetLoop(loop);
}

// A new channel instance knows nothing of an earlier SetLoop, so the stored setting is passed on.
void MoviePlayback::SetAudioChannel(const SoundChannel& channel)
{
    m_AudioChannel = channel;
    if (SoundChannelInstance* instance = m_AudioChannel.GetInstance())
        instance->SetLoop(m_Loop);
}

// Only drops the pointer, without calling into a clip that is going away. A different clip leaves
// the link as it is.
void MoviePlayback::ForgetAudioClip(AudioClip* clip)
{
    if (m_Clip == clip)
        m_Clip = nullptr;
}

void MoviePlayback::DetachFromAudioClip()
{
    // The clip may since have been linked to another playback; that link must not be cut.
    if (m_Clip != nullptr && m_Clip->GetMovie() == this)
        m_Clip->SetMoviePlayback(nullptr);
    m_Clip = nullptr;
}

// An estimate in bits per second: a video stream that states no target counts as 500000, and sound
// uses its nominal rate or else its upper one. No video target and 128000 nominal audio give
// 628000.
int MoviePlayback::GetMovieBitrate() const
{
    int bitrate = 0;
    if (m_HasVideo)
        bitrate += m_Codecs->theoraInfo.target_bitrate != 0 ? int(m_Codecs->theoraInfo.target_bitrate) : 500000;
    if (m_HasAudio)
    {
        if (m_Codecs->vorbisInfo.bitrate_nominal > 0)
            bitrate += int(m_Codecs->vorbisInfo.bitrate_nominal);
        else if (m_Codecs->vorbisInfo.bitrate_upper >= 0)
            bitrate += int(m_Codecs->vorbisInfo.bitrate_upper);
    }
    return bitrate;
}

int MoviePlayback::GetMovieWidth() const
{
    // The visible width, not the padded plane width; 0 without a working video decoder.
    return m_HasVideo ? int(m_Codecs->theoraInfo.frame_width) : 0;
}

int MoviePlayback::GetMovieHeight() const
{
    return m_HasVideo ? int(m_Codecs->theoraInfo.frame_height) : 0;
}

int MoviePlayback::GetMovieAudioRate() const
{
    return m_HasAudio ? int(m_Codecs->vorbisInfo.rate) : 0;
}

int MoviePlayback::GetMovieAudioChannelCount() const
{
    return m_HasAudio ? m_Codecs->vorbisInfo.channels : 0;
}
