/*
 * Builds a complete Ogg movie in memory from a plan, with either stream optional. Both encoders
 * are set up first, then their headers are paged out in the order Ogg demands, and one loop over
 * the frames encodes each picture followed by the sound up to the end of that frame. Packets pass
 * from an encoder into its ogg stream and leave it as pages appended to one shared byte vector.
 * The last pass of the loop marks the end of each stream, after which the remaining pages are
 * flushed and the library states are freed.
 */
#include "Runtime/Video/testing/MovieTestEncoder.h"
#include <ogg/ogg.h>
#include <theora/theoraenc.h>
#include <vorbis/vorbisenc.h>
#include <cmath>
#include <cstring>

namespace movietest
{
    namespace
    {
        // The page only points into the stream's own buffers, so its bytes are copied before the
        // next call on that stream.
        void Append(std::vector<std::uint8_t>& out, const ogg_page& page)
        {
            out.insert(out.end(), page.header, page.header + page.header_len);
            out.insert(out.end(), page.body, page.body + page.body_len);
        }

        // Forces out whatever is queued, even a partly filled page. Used where a page must end:
        // after headers and at the end of a stream.
        void Flush(std::vector<std::uint8_t>& out, ogg_stream_state& stream)
        {
            ogg_page page;
            while (ogg_stream_flush(&stream, &page) > 0)
                Append(out, page);
        }

        // Takes only the pages libogg considers full enough; the rest stays queued for later
        // packets or the closing Flush.
        void Pages(std::vector<std::uint8_t>& out, ogg_stream_state& stream)
        {
            ogg_page page;
            while (ogg_stream_pageout(&stream, &page) > 0)
                Append(out, page);
        }
    }

    float DefaultSample(int frame, int channel, int rate)
    {
        // At a rate of 22050 one period is 110.25 frames. The channel number is added as radians,
        // so frame 0 is 0 on channel 0 and about 0.42 on channel 1.
        return 0.5F * float(std::sin(2.0 * M_PI * 200.0 * double(frame) / double(rate) + double(channel)));
    }

    std::vector<std::uint8_t> EncodeMovie(const MoviePlan& plan)
    {
        std::vector<std::uint8_t> out;
        const bool video = plan.width > 0 && plan.height > 0;
        const bool audio = plan.channels > 0;

        th_info info;
        th_comment theoraComment;
        th_enc_ctx* encoder = nullptr;
        ogg_stream_state theoraStream;
        // Theora frames are whole 16 x 16 blocks: a width of 33 becomes 48, while 32 stays 32.
        const int frameWidth = (plan.width + 15) & ~15, frameHeight = (plan.height + 15) & ~15;
        if (video)
        {
            th_info_init(&info);
            info.frame_width = std::uint32_t(frameWidth);
            info.frame_height = std::uint32_t(frameHeight);
            info.pic_width = std::uint32_t(plan.width);
            info.pic_height = std::uint32_t(plan.height);
            info.pic_x = 0;
            info.pic_y = 0;
            info.colorspace = TH_CS_UNSPECIFIED;
            info.pixel_fmt = TH_PF_420;
            info.target_bitrate = plan.targetBitrate;
            // Without a target bitrate the encoder works by quality, and 63 is the highest, which
            // keeps decoded colours close to the plan.
            info.quality = plan.targetBitrate > 0 ? 0 : 63;
            info.fps_numerator = std::uint32_t(plan.fps);
            info.fps_denominator = 1;
            info.aspect_numerator = 1;
            info.aspect_denominator = 1;
            // The shift also caps the distance between keyframes, here at 1 << 6 = 64 frames.
            info.keyframe_granule_shift = 6;
            encoder = th_encode_alloc(&info);
            th_comment_init(&theoraComment);
            // Copied by value so that data() gives a writable char*, the parameter type
            // th_comment_add_tag has in common libtheora releases.
            for (auto comment : plan.theoraComments)
                th_comment_add_tag(&theoraComment, comment.first.data(), comment.second.data());
            // Streams sharing one Ogg file need different serial numbers; the sound uses 0x7200.
            ogg_stream_init(&theoraStream, 0x7100);
        }

        vorbis_info vorbisInfo;
        vorbis_comment vorbisComment;
        vorbis_dsp_state dsp;
        vorbis_block block;
        ogg_stream_state vorbisStream;
        ogg_packet headers[3];
        if (audio)
        {
            vorbis_info_init(&vorbisInfo);
            vorbis_encode_init_vbr(&vorbisInfo, plan.channels, plan.rate, 0.6F);
            vorbis_comment_init(&vorbisComment);
            for (const auto& comment : plan.vorbisComments)
                vorbis_comment_add_tag(&vorbisComment, comment.first.c_str(), comment.second.c_str());
            // The dsp state keeps a pointer to vorbisInfo, so that must stay in place until the
            // dsp is cleared.
            vorbis_analysis_init(&dsp, &vorbisInfo);
            vorbis_block_init(&dsp, &block);
            ogg_stream_init(&vorbisStream, 0x7200);
            vorbis_analysis_headerout(&dsp, &vorbisComment, &headers[0], &headers[1], &headers[2]);
        }

        // First pages: each stream's first header alone, Theora first.
        ogg_packet packet;
        std::vector<ogg_packet> theoraHeaders;
        std::vector<std::vector<unsigned char>> theoraHeaderBytes;
        if (video)
        {
            while (th_encode_flushheader(encoder, &theoraComment, &packet) > 0)
            {
                // The packet's memory belongs to the encoder and is reused by the next header, so
                // the bytes are kept here and the saved packets are pointed at them afterwards.
                theoraHeaderBytes.emplace_back(packet.packet, packet.packet + packet.bytes);
                theoraHeaders.push_back(packet);
            }
            for (size_t i = 0; i < theoraHeaders.size(); ++i)
                theoraHeaders[i].packet = theoraHeaderBytes[i].data();
            // Ogg wants the first page of every stream ahead of all other pages, so only one
            // header goes in before the flush.
            ogg_stream_packetin(&theoraStream, &theoraHeaders[0]);
            Flush(out, theoraStream);
        }
        if (audio)
        {
            ogg_stream_packetin(&vorbisStream, &headers[0]);
            Flush(out, vorbisStream);
        }
        if (video)
        {
            for (size_t i = 1; i < theoraHeaders.size(); ++i)
                ogg_stream_packetin(&theoraStream, &theoraHeaders[i]);
            // Flushing here makes the first picture data start on a new page.
            Flush(out, theoraStream);
        }
        if (audio)
        {
            ogg_stream_packetin(&vorbisStream, &headers[1]);
            ogg_stream_packetin(&vorbisStream, &headers[2]);
            Flush(out, vorbisStream);
        }

        // An explicit length wins, then the length of the pictures (10 frames at 10 fps and 22050
        // Hz give 22050), then one second for sound alone.
        const int totalSamples = audio ? (plan.sampleFrames > 0 ? plan.sampleFrames : (video ? plan.frames * plan.rate / plan.fps : plan.rate)) : 0;
        // Sound without pictures is written in a single pass, which is then also the last one.
        const int frames = video ? plan.frames : 1;
        std::vector<std::uint8_t> planes[3];
        int samplesWritten = 0;
        for (int f = 0; f < frames; ++f)
        {
            if (video)
            {
                // Refilled for each frame with black and neutral chroma, which is what the padding
                // outside the picture keeps.
                planes[0].assign(size_t(frameWidth) * size_t(frameHeight), 16);
                planes[1].assign(size_t(frameWidth / 2) * size_t(frameHeight / 2), 128);
                planes[2].assign(size_t(frameWidth / 2) * size_t(frameHeight / 2), 128);
                for (int row = 0; row < plan.height; ++row)
                {
                    // With two bands of 16 rows that move, row 0 of frame 1 uses band 1 and row 16
                    // uses (1 + 1) % 2 = 0. `bands` must not be empty and `bandRows` must not be
                    // 0, since both are divisors.
                    const size_t band = (size_t(row / plan.bandRows) + (plan.bandsMoveEachFrame ? size_t(f) : 0)) % plan.bands.size();
                    const Yuv colour = plan.bands[band];
                    std::memset(&planes[0][size_t(row) * size_t(frameWidth)], colour.y, size_t(plan.width));
                    // One chroma row serves two picture rows and takes the colour of the even one;
                    // an odd width rounds up to cover its last column.
                    if (row % 2 == 0)
                    {
                        std::memset(&planes[1][size_t(row / 2) * size_t(frameWidth / 2)], colour.u, size_t((plan.width + 1) / 2));
                        std::memset(&planes[2][size_t(row / 2) * size_t(frameWidth / 2)], colour.v, size_t((plan.width + 1) / 2));
                    }
                }
                th_ycbcr_buffer buffer;
                for (int p = 0; p < 3; ++p)
                {
                    buffer[p].width = p == 0 ? frameWidth : frameWidth / 2;
                    buffer[p].height = p == 0 ? frameHeight : frameHeight / 2;
                    buffer[p].stride = buffer[p].width;
                    buffer[p].data = planes[p].data();
                }
                th_encode_ycbcr_in(encoder, buffer);
                // The flag on the last frame makes libtheora mark the final packet as the end of
                // the stream.
                while (th_encode_packetout(encoder, f == frames - 1 ? 1 : 0, &packet) > 0)
                    ogg_stream_packetin(&theoraStream, &packet);
                Pages(out, theoraStream);
            }
            if (audio)
            {
                // Computed from the start each time so that no remainder is lost: 100 samples over
                // 3 frames end at 33, 66 and 100. The product is 64-bit to keep long sounds from
                // overflowing.
                const int until = f == frames - 1 ? totalSamples : std::min(totalSamples, int((long long)(f + 1) * totalSamples / frames));
                const int count = until - samplesWritten;
                if (count > 0)
                {
                    float** input = vorbis_analysis_buffer(&dsp, count);
                    for (int i = 0; i < count; ++i)
                        for (int c = 0; c < plan.channels; ++c)
                            input[c][i] = plan.sample ? plan.sample(samplesWritten + i, c) : DefaultSample(samplesWritten + i, c, plan.rate);
                    vorbis_analysis_wrote(&dsp, count);
                    samplesWritten = until;
                }
                // Writing zero samples tells libvorbis that the sound is over, so the blocks still
                // held back come out below.
                if (f == frames - 1)
                    vorbis_analysis_wrote(&dsp, 0);
                while (vorbis_analysis_blockout(&dsp, &block) == 1)
                {
                    vorbis_analysis(&block, nullptr);
                    vorbis_bitrate_addblock(&block);
                    while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1)
                        ogg_stream_packetin(&vorbisStream, &packet);
                }
                Pages(out, vorbisStream);
            }
        }
        if (video)
        {
            Flush(out, theoraStream);
            ogg_stream_clear(&theoraStream);
            th_encode_free(encoder);
            th_comment_clear(&theoraComment);
            th_info_clear(&info);
        }
        if (audio)
        {
            Flush(out, vorbisStream);
            ogg_stream_clear(&vorbisStream);
            // Freed in reverse order of setup, with the info last because the dsp state refers to
            // it.
            vorbis_block_clear(&block);
            vorbis_dsp_clear(&dsp);
            vorbis_comment_clear(&vorbisComment);
            vorbis_info_clear(&vorbisInfo);
        }
        return out;
    }
}
