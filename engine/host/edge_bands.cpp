#include "engine/host/edge_bands.h"

#include <cstdint>
#include <string>

#include "engine/render/image.h"

namespace engine {
namespace {

bool isBlack(const uint8_t* px, int threshold) {
    return px[0] <= threshold && px[1] <= threshold && px[2] <= threshold;
}

// How many lines, from the first one inwards, are black all along. Line i has `length`
// pixels; pixel j of it sits at `start(i) + j * step` bytes.
template <typename Start>
int blackLines(const uint8_t* data, int lines, int length, long step, Start start, int threshold) {
    int n = 0;
    for (; n < lines; ++n) {
        const uint8_t* p = data + start(n);
        for (int j = 0; j < length; ++j, p += step) {
            if (!isBlack(p, threshold)) return n;
        }
    }
    return n;
}

void add(std::string& out, int count, const char* what, const char* where) {
    if (count == 0) return;
    if (!out.empty()) out += ", ";
    out += std::to_string(count) + " black " + what + (count == 1 ? "" : "s") + " at the " + where;
}

}  // namespace

std::string EdgeBands::describe() const {
    std::string out;
    add(out, top, "row", "top");
    add(out, bottom, "row", "bottom");
    add(out, left, "column", "left");
    add(out, right, "column", "right");
    return out;
}

EdgeBands findBlackEdgeBands(const Image& image, int threshold) {
    EdgeBands b;
    if (image.empty()) return b;
    const int w = image.getWidth(), h = image.getHeight();
    const long row = long(w) * 4;
    const uint8_t* d = image.getData();
    b.top = blackLines(d, h, w, 4, [&](int i) { return long(i) * row; }, threshold);
    if (b.top == h) return b;  // all black: one band, told once
    b.bottom = blackLines(d, h, w, 4, [&](int i) { return long(h - 1 - i) * row; }, threshold);
    b.left = blackLines(d, w, h, row, [&](int i) { return long(i) * 4; }, threshold);
    b.right = blackLines(d, w, h, row, [&](int i) { return long(w - 1 - i) * 4; }, threshold);
    return b;
}

}  // namespace engine
