#include <UnitTest++/UnitTest++.h>
#include "PlatformDependent/OSX/WindowMode/Letterbox.h"

SUITE(LetterboxTests)
{
    TEST(Picture_KeepsItsProportionsCentredInTheOutput)
    {
        struct Case
        {
            int pictureWidth, pictureHeight, outputWidth, outputHeight;
            LetterboxRect expected;
        };
        const Case cases[] = {
            // Narrower than the display: bars beside it.
            {640, 480, 1440, 900, {120, 0, 1200, 900}},
            {640, 480, 1280, 720, {160, 0, 960, 720}},
            // Wider: bars above and below.
            {1920, 800, 1440, 900, {0, 150, 1440, 600}},
            // The same proportions, larger or smaller: the whole output.
            {800, 500, 1440, 900, {0, 0, 1440, 900}},
            {2880, 1800, 1440, 900, {0, 0, 1440, 900}},
            // No picture, no output: the output as it is.
            {0, 480, 1440, 900, {0, 0, 1440, 900}},
            {640, 480, 0, 0, {0, 0, 0, 0}},
            // Sizes whose products pass 32 bits.
            {100000, 1, 65536, 65536, {0, 32768, 65536, 0}},
        };
        for (const Case& c : cases)
        {
            const LetterboxRect rect = LetterboxInside(c.pictureWidth, c.pictureHeight, c.outputWidth, c.outputHeight);
            CHECK_EQUAL(c.expected.x, rect.x);
            CHECK_EQUAL(c.expected.y, rect.y);
            CHECK_EQUAL(c.expected.width, rect.width);
            CHECK_EQUAL(c.expected.height, rect.height);
        }
    }
}
