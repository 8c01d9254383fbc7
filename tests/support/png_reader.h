#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/image/image.h"

namespace testing_support {

// A PNG as it is stored, without conversion: its bit depth, colour type and samples (top row
// first, 16-bit samples as numbers), for tests that check what an encoder wrote.
struct RawPng {
    bool ok = false;
    std::string error;
    int width = 0;
    int height = 0;
    int bitDepth = 0;
    int channels = 0;
    bool grey = false;
    std::vector<std::uint16_t> samples;  // width * height * channels
    std::uint16_t at(int x, int yFromTop, int channel = 0) const {
        return samples[(static_cast<std::size_t>(yFromTop) * width + x) * channels + channel];
    }
};

RawPng readRawPng(const std::string& path);

// A PNG file decoded as the program decodes it; an empty image when it is missing or broken.
platform::Image readPng(const std::string& path);

// The largest difference of the red, green and blue channels between two pixels of an image.
int channelDifference(const platform::Image& image, int x1, int y1, int x2, int y2);

// How two images differ: the largest difference of one channel, and how many pixels differ at
// all (images of different sizes: largest 256, one pixel).
struct ImageDifference {
    int largest = 0;
    long long pixels = 0;
};
ImageDifference imageDifference(const platform::Image& a, const platform::Image& b);

}  // namespace testing_support
