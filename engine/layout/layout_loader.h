#pragma once
// LayoutLoader: builds node trees and timelines from layout files (docs/layout-format.md).
//
// Each file is read and checked once (cached by its full path); every createNode builds a
// new tree and every createTimeline a new timeline, so two loads of one file never share
// state. The usual use:
//   Node* root = LayoutLoader::createNode("HomeLayer.csb");
//   root->setContentSize(visibleSize); LayoutLoader::doLayout(root);
//   Timeline* t = LayoutLoader::createTimeline("HomeLayer.csb");
//   root->runAction(t); t->gotoFrameAndPause(0);
// A missing or malformed file gives null and one log line. Unknown properties are logged
// and skipped; a picture that cannot be loaded leaves its node in place without it.
// Nested layout files ("file" nodes) run their own timeline on their root
// (Timeline::find(node)). Main thread only.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/layout/layout_desc.h"

namespace engine {

class Node;
class Timeline;

class LayoutLoader {
public:
    // A new tree (autoreleased), or null.
    static Node* createNode(const std::string& file);
    // A new timeline for the file (autoreleased, not running), or null.
    static Timeline* createTimeline(const std::string& file);
    // The same from a document held in memory; `name` is used in log lines.
    static Node* createNodeFromText(std::string_view text, const std::string& name);
    static Node* createNode(const std::shared_ptr<const LayoutDesc>& desc);

    // The checked document of `file`, or null (one log line).
    static std::shared_ptr<const LayoutDesc> loadDesc(const std::string& file);
    static void clearCache();
    // The picture files the tree of `file` may show (nested files and timelines included, a
    // sheet's frames not), each once, for loading them ahead of time; empty for a bad file.
    static std::vector<std::string> pictureFiles(const std::string& file);

    // The widget layout pass: places every node of the tree under `root` that carries a
    // placement, parent before children, against its parent's current size. The root
    // itself is not moved.
    static void doLayout(Node* root);

    // Shows `picture` on a sprite, an image view or (as its normal picture) a button.
    // False when the node takes no picture or the picture cannot be loaded.
    static bool setPicture(Node* node, const PictureRef& picture);
};

}  // namespace engine
