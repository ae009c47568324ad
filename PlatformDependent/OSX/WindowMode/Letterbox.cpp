/*
 * Fits a picture into an output by comparing their proportions and shrinking one side.
 */
#include "PlatformDependent/OSX/WindowMode/Letterbox.h"

LetterboxRect LetterboxInside(int pictureWidth, int pictureHeight, int outputWidth, int outputHeight)
{
    if (pictureWidth <= 0 || pictureHeight <= 0 || outputWidth <= 0 || outputHeight <= 0)
        return {0, 0, outputWidth, outputHeight};
    // In 64 bits: a product of two sizes overflows 32.
    const long long widthByHeight = (long long)outputWidth * pictureHeight;
    const long long heightByWidth = (long long)outputHeight * pictureWidth;
    int width = outputWidth;
    int height = outputHeight;
    // Cross products compare the ratios without rounding. For 640x480 in 1440x900, 691200 exceeds
    // 576000, so the width becomes 576000 / 480 = 1200 and x is 120.
    if (widthByHeight > heightByWidth)
        width = int(heightByWidth / pictureHeight);
    else if (widthByHeight < heightByWidth)
        height = int(widthByHeight / pictureWidth);
    return {(outputWidth - width) / 2, (outputHeight - height) / 2, width, height};
}
