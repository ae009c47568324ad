#pragma once
// Tests only: writes Ogg movies with libtheoraenc and libvorbisenc: pictures
// of known YUV (one colour per band of rows), sound from a function of the
// sample frame and channel, and chosen comments. Frames are interleaved
// with the sound of the same time, as a muxer writes them.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace movietest
{
    struct Yuv
    {
        std::uint8_t y, u, v;
    };

    struct MoviePlan
    {
        // Picture; 0 x 0 writes no picture stream. Sizes that are not a
        // multiple of 16 get a larger frame with the picture at (0, 0).
        int width = 32;
        int height = 32;
        int frames = 10;
        int fps = 10;
        int targetBitrate = 0;
        // Rows of the picture in bands of `bandRows`, colours repeating.
        std::vector<Yuv> bands = {{81, 90, 240}};
        int bandRows = 1 << 30;
        // Colour of frame f: band colours shift by f per frame when set.
        bool bandsMoveEachFrame = false;
        std::vector<std::pair<std::string, std::string>> theoraComments;

        // Sound; 0 channels writes no sound stream.
        int channels = 0;
        int rate = 22050;
        // Sample frames written; 0 means as long as the pictures.
        int sampleFrames = 0;
        std::function<float(int frame, int channel)> sample;
        std::vector<std::pair<std::string, std::string>> vorbisComments;
    };

    std::vector<std::uint8_t> EncodeMovie(const MoviePlan& plan);
    // The sample written when no function is given: a 200 Hz sine of
    // amplitude 0.5, phase shifted per channel.
    float DefaultSample(int frame, int channel, int rate);
}
