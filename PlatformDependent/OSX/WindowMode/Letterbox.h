#pragma once
// Where a full screen drawn at another size than the display's shows: the
// largest rectangle of the picture's own proportions, centred, with black
// bars beside or above and below it, never a stretch that changes the
// picture's shape.

struct LetterboxRect
{
    int x;
    int y;
    int width;
    int height;
};

// The whole output for a picture of no size; offsets from the output's
// lower-left (or upper-left: the bars are even) corner.
LetterboxRect LetterboxInside(int pictureWidth, int pictureHeight, int outputWidth, int outputHeight);
