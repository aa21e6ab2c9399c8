/*
 * Draws node trees off screen and hands them back as images. A layout is loaded, run as the
 * director's scene, moved to a timeline frame if one is asked for, and then drawn by hand with the
 * current renderer. Contact sheets do not go through the director: each picture becomes a small
 * tile that is drawn at once into its page's render texture and then let go, so a long folder does
 * not pile up decoded pictures.
 */
#include "preview.h"

#include <algorithm>
#include <filesystem>
#include <functional>

#include "engine/base/autorelease_pool.h"
#include "engine/base/log.h"
#include "engine/base/ref_ptr.h"
#include "engine/director/director.h"
#include "engine/layout/layout_loader.h"
#include "engine/layout/timeline.h"
#include "engine/render/gl_context.h"
#include "engine/render/layer_color.h"
#include "engine/render/render_texture.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/render/texture2d.h"
#include "engine/scene/scene.h"
#include "engine/text/label.h"

using namespace engine;

namespace preview {
namespace {

// A hidden node ends the walk for its whole subtree, so nothing that is not drawn gets a caption.
// Parents are passed to `fn` before their children.
void forEachNamed(Node* node, const std::function<void(Node*)>& fn) {
    if (!node->isVisible()) return;
    if (!node->getName().empty()) fn(node);
    for (Node* child : node->getChildren()) forEachNamed(child, fn);
}

// A caption: white text on a dark box, centred on `at` (world points).
Node* caption(const std::string& text, Vec2 at, float size) {
    Label* label = Label::createWithTTF(text, "", size);
    if (!label) return nullptr;
    Size s = label->getContentSize();
    // Leaves a margin of 3 at the sides and 1 above and below: text of 50 by 16 gets a box of 56
    // by 18 with the label at (28, 9).
    LayerColor* box = LayerColor::create({0, 0, 0, 150}, s.width + 6, s.height + 2);
    box->setIgnoreAnchorPointForPosition(false);
    box->setAnchorPoint({0.5f, 0.5f});
    box->setPosition(at);
    label->setPosition({(s.width + 6) / 2, (s.height + 2) / 2});
    box->addChild(label);
    return box;
}

}  // namespace

Image renderLayout(const LayoutShot& shot) {
    Director* director = Director::getInstance();
    Renderer* renderer = Renderer::current();
    if (!renderer) return {};
    Node* root = LayoutLoader::createNode(shot.file);
    if (!root) return {};
    // Sized before doLayout, so that the layout is worked out for this frame's visible area.
    root->setContentSize(director->getVisibleSize());
    root->setPosition(director->getVisibleOrigin());
    LayoutLoader::doLayout(root);
    Scene* scene = Scene::create();
    scene->addChild(root);
    director->runWithScene(scene);
    director->mainLoop(0);  // enters the scene

    if (shot.frame >= 0 || !shot.animation.empty()) {
        Timeline* timeline = LayoutLoader::createTimeline(shot.file);
        if (!timeline) return {};
        root->runAction(timeline);
        int frame = shot.frame;
        // A named animation overrides shot.frame. With a range of 10 to 40 the frame becomes 10,
        // or 40 when lastFrame is set.
        if (!shot.animation.empty()) {
            if (!timeline->isAnimationInfoExists(shot.animation)) {
                logError("preview: %s has no animation \"%s\"", shot.file.c_str(),
                         shot.animation.c_str());
                director->purge();
                return {};
            }
            AnimationInfo info = timeline->getAnimationInfo(shot.animation);
            frame = shot.lastFrame ? info.endIndex : info.startIndex;
        }
        timeline->gotoFrameAndPause(frame);
        // A step of zero time lets the director run once without moving on from the chosen frame.
        director->mainLoop(0);
    }

    if (shot.names) {
        // On top of everything, in world space: the captions need no parent transform.
        Node* overlay = Node::create();
        forEachNamed(root, [&](Node* n) {
            const Size& s = n->getContentSize();
            if (Node* c =
                    caption(n->getName(), n->convertToWorldSpace({s.width / 2, s.height / 2}), 14))
                overlay->addChild(c);
        });
        // An order of 1048576 puts the captions above the layout, which was added with the default
        // order.
        scene->addChild(overlay, 1 << 20);
    }

    // The scene is drawn here and not by the director, so the renderer must be given the
    // director's world size and viewport first.
    renderer->setWorldSize(director->getWinSize());
    renderer->setViewport(director->getViewport());
    renderer->beginFrame({0.2f, 0.2f, 0.2f, 1});
    scene->visit(*renderer, AffineTransform::IDENTITY);
    // Sends out any draws still batched, so that the pixels read next include them.
    renderer->flush();
    GLContext& ctx = renderer->getContext();
    Image image = renderer->readPixels(0, 0, ctx.getWidth(), ctx.getHeight());
    renderer->endFrame();
    // The scene is dropped only after the pixels have been read into `image`.
    director->purge();
    return image;
}

std::vector<std::string> findPictures(const std::string& folder) {
    namespace fs = std::filesystem;
    std::vector<std::string> out;
    std::error_code ec;
    // Errors from opening or advancing the iterator land in `ec` and end the loop: a missing
    // folder gives an empty list, and a later failure keeps what was found so far.
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file()) continue;
        std::string ext = it->path().extension().string();
        // Lower-cased so that "A.PNG" counts as well.
        std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
        if (ext == ".png" || ext == ".jpg" || ext == ".jpeg")
            out.push_back(fs::relative(it->path(), folder).string());
    }
    // Directory order is unspecified; sorting keeps the sheets the same from run to run.
    std::sort(out.begin(), out.end());
    return out;
}

// `columns` and `perPage` must be positive: the first is a divisor, and a `perPage` of 0 would
// never advance the page loop.
std::vector<Image> contactSheets(const std::string& folder,
                                 const std::vector<std::string>& pictures, int cell, int columns,
                                 int perPage) {
    std::vector<Image> pages;
    const int label = 28;
    for (size_t first = 0; first < pictures.size(); first += size_t(perPage)) {
        size_t count = std::min(pictures.size() - first, size_t(perPage));
        // Rounds up to whole rows. With the defaults, 50 pictures make a page of 48 in 8 rows (960
        // by 1504) and a page of 2 in 1 row (960 by 188).
        int rows = int((count + size_t(columns) - 1) / size_t(columns));
        int w = columns * cell, h = rows * (cell + label);
        // The reference keeps the page alive while the pool is drained after each tile.
        RefPtr<RenderTexture> page(RenderTexture::create(w, h));
        if (!page) return pages;
        page->clear(0.93f, 0.93f, 0.93f, 1);
        for (size_t i = 0; i < count; ++i) {
            int col = int(i) % columns, row = int(i) / columns;
            float cx = col * cell + cell / 2.0f;
            // World y grows upwards, so rows count down from the page's top: on a 1504 high page,
            // i = 7 is column 1, row 1, with cx = 240 and top = 1316.
            float top = h - row * (cell + label);
            const std::string& rel = pictures[first + i];
            Node* tile = Node::create();
            Image img;
            Texture2D* tex = img.initWithImageFile(folder + "/" + rel)
                                 ? Texture2D::createWithImage(img, rel)
                                 : nullptr;
            if (tex) {
                Sprite* s = Sprite::createWithTexture(tex);
                // Shrinks but never enlarges. In a cell of 160, a 640 by 320 picture gets 152 /
                // 640 = 0.2375 and is drawn 152 by 76.
                float fit = std::min(
                    1.0f, float(cell - 8) / float(std::max(img.getWidth(), img.getHeight())));
                s->setScale(fit);
                s->setPosition({cx, top - cell / 2.0f});
                tile->addChild(s);
            } else {
                // An unreadable picture keeps its cell and caption and gets a slanted red bar, 120
                // by 8 in a cell of 160.
                LayerColor* cross = LayerColor::create({220, 40, 40, 255}, cell - 40, 8);
                cross->setIgnoreAnchorPointForPosition(false);
                cross->setAnchorPoint({0.5f, 0.5f});
                cross->setPosition({cx, top - cell / 2.0f});
                cross->setRotation(45);
                tile->addChild(cross);
            }
            Label* text = Label::createWithTTF(rel, "", 10);
            if (text) {
                text->setDimensions(float(cell - 4), float(label));
                text->setTextColor({30, 30, 30, 255});
                text->setPosition({cx, top - cell - label / 2.0f});
                tile->addChild(text);
            }
            page->renderNode(tile);
            // The tile is already drawn, so it can be freed before the next picture is decoded.
            // The drain covers the whole pool, so callers must retain any pooled object they still
            // need.
            AutoreleasePool::instance().drain();
        }
        pages.push_back(page->newImage());
        AutoreleasePool::instance().drain();
    }
    return pages;
}

}  // namespace preview
