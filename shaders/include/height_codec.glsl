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
