#pragma once
// Pictures named by layouts and by the game: a sprite-frame name (from a loaded sheet), a
// frame of a given sheet, or a picture file. Lookups go frame cache first, then file.

#include <string>

#include "engine/layout/layout_desc.h"

namespace engine {

class SpriteFrame;

// The frame for `picture`, or null (with one log line) when it cannot be loaded.
SpriteFrame* loadPictureFrame(const PictureRef& picture);
SpriteFrame* loadPictureFrame(const std::string& frameNameOrFile);

}  // namespace engine
