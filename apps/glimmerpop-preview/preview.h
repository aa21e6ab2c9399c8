#pragma once
// What glimmerpop-preview draws: a layout file at a frame size and timeline frame (with the
// node names written over it on request), and a contact sheet of every picture under a
// folder with its path. Needs a current GL renderer (a HeadlessHost provides one).

#include <string>
#include <vector>

#include "engine/render/image.h"

namespace preview {

struct LayoutShot {
    std::string file;        // the layout, resolved through the search paths
    int frame = -1;          // timeline frame; -1: the file as built
    std::string animation;   // a named animation ...
    bool lastFrame = false;  // ... at its last frame instead of its first
    bool names = false;      // write each named node's name at its centre
};

// The layout drawn over the whole frame; an empty image (and one log line) when the file
// cannot be loaded or the animation does not exist.
engine::Image renderLayout(const LayoutShot& shot);

// Every .png/.jpg/.jpeg under `folder`, in path order, relative to it.
std::vector<std::string> findPictures(const std::string& folder);
// Pages of at most `perPage` pictures: each cell a thumbnail fitted into `cell` pixels with
// its path written below. Pictures that cannot be read show as a red cross.
std::vector<engine::Image> contactSheets(const std::string& folder,
                                         const std::vector<std::string>& pictures, int cell = 160,
                                         int columns = 6, int perPage = 48);

}  // namespace preview
