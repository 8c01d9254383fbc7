// Paint height is 16 bits spread over two channels of an RGBA8 target: the high byte in alpha,
// the low byte in blue. A blank (1, 1, 1, 0) clear therefore reads as 255 / 65535, below one
// 8-bit step and flat, so both ways of clearing a height target mean "no paint".
// Read height targets with texelFetch: filtering the two bytes separately mixes a high byte with
// a neighbour's low byte and makes steps appear.

float decodeHeight(vec4 texel) {
    vec2 bytes = floor(texel.ab * 255.0 + 0.5);
    return (bytes.x * 256.0 + bytes.y) / 65535.0;
}

// The height h (0..1) written into a texel, keeping its red and green channels.
vec4 encodeHeight(float h, vec4 texel) {
    float v = floor(clamp(h, 0.0, 1.0) * 65535.0 + 0.5);
    float high = floor(v / 256.0);
    float low = v - high * 256.0;
    return vec4(texel.r, texel.g, low / 255.0, high / 255.0);
}

// The reserved green byte of a layer's height texel holds the height the last dab added there,
// in steps of kAddedHeightStep, so that dilution can thin a dab's deposit toward the height
// under it from that texel alone. Dilution consumes it (sets it to 0), so a deposit is thinned
// at most once.
const float kAddedHeightStep = 64.0 / 65535.0;

vec4 withAddedHeight(vec4 texel, float added) {
    texel.g = clamp(floor(max(added, 0.0) / kAddedHeightStep + 0.5), 0.0, 255.0) / 255.0;
    return texel;
}

// Thins the last deposit by rate (0 keeps it, 1 takes it back whole).
vec4 thinAddedHeight(vec4 texel, float rate) {
    float added = floor(texel.g * 255.0 + 0.5) * kAddedHeightStep;
    float h = decodeHeight(texel) - added * clamp(rate, 0.0, 1.0);
    vec4 out_ = encodeHeight(h, texel);
    out_.g = 0.0;
    return out_;
}

// A value as an 8-bit target stores it, for passes that chain several steps in one.
vec4 asStored(vec4 v) { return floor(clamp(v, 0.0, 1.0) * 255.0 + 0.5) / 255.0; }
