#pragma once
// The drawn box of a content picture: the part of it that is not fully transparent, with one
// clear texel around it, read from the content's index "picture_margins.txt" (written by the
// content pipeline for each PNG of every set whose clear margins are worth leaving out: one
// line, or a line per band of rows where the picture's outline is far from a rectangle).
// A sprite draws only that box of its picture; the picture's file, pixels and size stay whole,
// so everything that reads them (hit tests, stencils, audits, render targets) is unchanged.
// A missing or unreadable index, or a line that does not match its picture, means the
// picture is drawn whole, with one log line.

#include <optional>
#include <vector>

#include "engine/base/math_types.h"
#include "engine/render/renderer.h"

namespace engine {

class Image;
class Texture2D;

namespace picture_margins {

// The drawn box of `texture`'s picture in points of the texture (top-left origin); none when
// the whole picture is drawn (no entry, not a content picture, or the entry's size is not the
// texture's). The index is read once per content root. A texture made in code under a
// picture's path (a recoloured copy) is taken to be clear where the picture is.
std::optional<Rect> drawnBox(const Texture2D& texture);
// The parts a sprite draws of it (the bands of rows, each cut to its own columns, or the
// drawn box alone); none when the whole picture is drawn. Same points and rules.
std::vector<Rect> drawnBoxes(const Texture2D& texture);

// True when `blend` keeps the destination where the default program draws a clear texel
// ((0, 0, 0, 0) premultiplied): there, leaving the margins undrawn cannot change a pixel.
bool blendKeepsClear(const BlendFunc& blend);

// The boxes of fully opaque pixels of `texture`'s picture (the largest first), one pixel
// inside, from the index "picture_opaque.txt" (a line per box, written for the art marked as
// drawn opaque over what is below: counters, tables, fridges, bowls); none for pictures it
// does not list. Same points and rules.
std::vector<Rect> opaqueBoxes(const Texture2D& texture);

// The drawn box of a picture the content does not list (premultiplied RGBA, any channel
// order): its pixels that are not fully clear, with one clear pixel around them, in pixels
// (top-left origin); {0, 0, 1, 1} (one clear pixel) when every pixel is clear; {0, 0, 0, 0}
// when that would leave out less than a twentieth of it, or when they reach an edge of the
// picture.
Rect measureDrawnBox(const Image& image);

// Forgets the indexes read so far, so the next call reads it again (a rebuilt content folder).
void reset();

}  // namespace picture_margins
}  // namespace engine
