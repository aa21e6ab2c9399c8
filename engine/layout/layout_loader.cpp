/*
 * Builds node trees and timelines from parsed layouts. A file name goes through loadDesc, which
 * parses once per resolved path and shares the result; createNode then loads the sheets the layout
 * names and lets a Builder walk the description from the root down. A nested file comes back
 * through loadDesc and createNode, so builds can be several files deep, and a shared list of the
 * files in progress stops a layout from containing itself. createTimeline works from the same
 * cached description. The cache and that list are plain statics without a lock, so loading and
 * building belong on one thread.
 */
#include "engine/layout/layout_loader.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "engine/base/frame_trace.h"
#include "engine/base/log.h"
#include "engine/layout/audio_component.h"
#include "engine/layout/button.h"
#include "engine/layout/checkbox.h"
#include "engine/layout/image_view.h"
#include "engine/layout/loading_bar.h"
#include "engine/layout/panel.h"
#include "engine/layout/picture.h"
#include "engine/layout/placement.h"
#include "engine/layout/scroll_view.h"
#include "engine/layout/text.h"
#include "engine/layout/timeline.h"
#include "engine/particles/particle_system.h"
#include "engine/platform/file_utils.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_frame.h"
#include "engine/text/label.h"

namespace engine {
namespace {

// Keyed by resolved path, not by the name the caller used. The shared pointers let clearCache()
// run while others still hold a description.
std::unordered_map<std::string, std::shared_ptr<const LayoutDesc>>& cache() {
    static std::unordered_map<std::string, std::shared_ptr<const LayoutDesc>> c;
    return c;
}

// Files being built right now, outermost first: a file met again inside itself is cut off.
std::vector<std::string>& nesting() {
    static std::vector<std::string> files;
    return files;
}

TextHAlignment hAlign(TextHAlign a) {
    return a == TextHAlign::Left ? TextHAlignment::LEFT : a == TextHAlign::Center ? TextHAlignment::CENTER
                                                                                  : TextHAlignment::RIGHT;
}
TextVAlignment vAlign(TextVAlign a) {
    return a == TextVAlign::Top ? TextVAlignment::TOP : a == TextVAlign::Center ? TextVAlignment::CENTER
                                                                                : TextVAlignment::BOTTOM;
}

// Builds the tree of one description. It keeps a reference to that description, which must outlive
// it; a nested file gets a Builder and a picture map of its own.
class Builder {
public:
    explicit Builder(const LayoutDesc& desc) : desc_(desc) {}

    Node* build(const NodeDesc& d, const Size& parentSize);

private:
    Node* make(const NodeDesc& d);
    Node* makeNested(const NodeDesc& d);
    void applyText(Text* t, const NodeDesc& d);
    void applyCommon(Node* n, const NodeDesc& d);
    void applyWidget(Widget* w, const NodeDesc& d);

    // Screens name the same picture many times; one lookup per picture and load.
    SpriteFrame* picture(const PictureRef& p);

    const LayoutDesc& desc_;
    std::unordered_map<std::string, RefPtr<SpriteFrame>> pictures_;
};

SpriteFrame* Builder::picture(const PictureRef& p) {
    if (p.empty()) return nullptr;
    // The line break keeps sheet and name apart: sheet "ab" with name "c" gives "ab\nc", while "a"
    // with "bc" gives "a\nbc". Joined directly, both would be "abc".
    std::string key = p.sheet + '\n' + p.name;
    auto it = pictures_.find(key);
    if (it != pictures_.end()) return it->second.get();
    SpriteFrame* f = loadPictureFrame(p);
    // A null result is stored too, so a missing picture named twenty times is looked up once per
    // build.
    pictures_.emplace(std::move(key), f);
    return f;
}

// Makes the node, applies the shared properties, then adds its children depth first. The order
// matters: size, anchor, position and scale must be set before the bounding box is taken for the
// placement, and the node must have its size before its children are built against it.
Node* Builder::build(const NodeDesc& d, const Size& parentSize) {
    Node* n = make(d);
    // A node that could not be made becomes a plain one, so it still gets its name and position
    // and its children are still built.
    if (!n) n = Node::create();
    applyCommon(n, d);
    // The root of a file without a size of its own has the design size, before its
    // children measure their margins against it.
    if (&d == &desc_.root && !d.hasSize && desc_.hasDesignSize) n->setContentSize(desc_.designSize);
    // Goes by the class of the node made, not by the kind in the file, so a nested layout whose
    // root is a widget gets these settings as well.
    if (auto* w = dynamic_cast<Widget*>(n)) applyWidget(w, d);
    if (d.audio.present) {
        AudioComponent* a = AudioComponent::create();
        a->setFile(d.audio.file);
        a->setLoop(d.audio.loop);
        a->setVolume(d.audio.volume);
        n->addComponent(a);
    }
    if (d.placement.any()) n->addComponent(Placement::create(d.placement, n->getBoundingBox(), parentSize));
    // Children are measured against the holder's size but added through n itself. The size is read
    // once, before the first child goes in, so all siblings get the same parent size.
    Node* holder = ScrollView::childParentOf(n);
    Size size = holder->getContentSize();
    for (const NodeDesc& c : d.children) n->addChild(build(c, size), c.zOrder);
    return n;
}

// Creates the node for one kind and sets what is special to it. Null means nothing could be made,
// and build() puts a plain node in its place.
Node* Builder::make(const NodeDesc& d) {
    switch (d.kind) {
        case NodeKind::Node: return Node::create();
        case NodeKind::Sprite: {
            Sprite* s = Sprite::create();
            // The file's size counts only when there is no frame; applyCommon does not set a size
            // on sprites later.
            if (SpriteFrame* f = picture(d.picture)) s->setSpriteFrame(f);
            else if (d.hasSize) s->setContentSize(d.size);
            s->setFlippedX(d.flipX);
            s->setFlippedY(d.flipY);
            return s;
        }
        case NodeKind::Panel:
        case NodeKind::ScrollView: {
            Layout* l = d.kind == NodeKind::Panel ? Layout::create() : ScrollView::create();
            if (d.hasSize) l->setContentSize(d.size);
            if (d.hasBgColor) l->setBackGroundColor(d.bgColor);
            l->setBackGroundColorOpacity(d.bgOpacity);
            if (SpriteFrame* f = picture(d.picture)) l->setBackGroundImage(Sprite::createWithSpriteFrame(f));
            if (d.hasClipping) l->setClippingEnabled(d.clipping);
            if (auto* s = dynamic_cast<ScrollView*>(l)) {
                // Without an inner size the scrolled area is as large as the view: a 300 x 200
                // view gets a 300 x 200 inner container.
                s->setInnerContainerSize(d.hasInnerSize ? d.innerSize : d.size);
                s->setDirection(d.scrollDirection == 0   ? ScrollView::Direction::VERTICAL
                                : d.scrollDirection == 1 ? ScrollView::Direction::HORIZONTAL
                                                         : ScrollView::Direction::BOTH);
                s->setBounceEnabled(d.bounce);
                s->setScrollBarEnabled(d.scrollBar);
                s->setScrollBarOpacity(d.scrollBarOpacity);
            }
            return l;
        }
        case NodeKind::Button: {
            Button* b = Button::create();
            b->setNormalFrame(picture(d.normal));
            b->setPressedFrame(picture(d.pressed));
            b->setDisabledFrame(picture(d.disabled));
            // The file's size is used only when no normal frame was set. Fitting to content is
            // switched off first so that the given size holds.
            if (!b->getRendererNormal() && d.hasSize) {
                b->ignoreContentAdaptWithSize(false);
                b->setContentSize(d.size);
            }
            if (d.hasTitle) {
                if (!d.text.font.empty()) b->setTitleFontName(d.text.font);
                b->setTitleFontSize(d.text.fontSize);
                b->setTitleColor(d.text.textColor);
                b->setTitleText(d.text.string);
            }
            return b;
        }
        case NodeKind::CheckBox: {
            CheckBox* c = CheckBox::create();
            // The order must match the values of CheckBox::Part, because the loop index is cast to
            // it: index 2, the cross, becomes the part with value 2.
            const PictureRef* parts[5] = {&d.background, &d.backgroundSelected, &d.cross, &d.backgroundDisabled,
                                          &d.crossDisabled};
            for (int i = 0; i < 5; ++i) {
                if (!parts[i]->empty()) c->setPartFrame(static_cast<CheckBox::Part>(i), picture(*parts[i]));
            }
            if (!c->getRendererBackground() && d.hasSize) c->setContentSize(d.size);
            c->setSelected(d.selected);
            return c;
        }
        case NodeKind::ImageView: {
            ImageView* v = ImageView::create();
            // Set before the size and the frame, so that both are handled under the mode the file
            // asks for.
            v->ignoreContentAdaptWithSize(d.ignoreSize);
            if (d.hasSize) v->setContentSize(d.size);
            v->setSpriteFrame(picture(d.picture));
            v->setFlippedX(d.flipX);
            v->setFlippedY(d.flipY);
            return v;
        }
        case NodeKind::Text: {
            Text* t = Text::create(d.text.string, d.text.font, d.text.fontSize);
            if (t) applyText(t, d);
            return t;
        }
        case NodeKind::BMFont: {
            TextBMFont* t = TextBMFont::create(d.text.string, d.text.fnt, d.text.font, d.text.fontSize);
            if (t) applyText(t, d);
            return t;
        }
        case NodeKind::LoadingBar: {
            LoadingBar* b = LoadingBar::create();
            b->setSpriteFrame(picture(d.picture));
            if (!b->getVirtualRenderer()->getTexture() && d.hasSize) b->setContentSize(d.size);
            b->setDirection(d.barFromRight ? LoadingBar::Direction::RIGHT : LoadingBar::Direction::LEFT);
            b->setPercent(d.percent);
            return b;
        }
        case NodeKind::Particle: {
            if (d.plist.empty()) {
                logWarn("layout %s: particle '%s' names no plist", desc_.fileName.c_str(), d.name.c_str());
                return nullptr;
            }
            return ParticleSystem::create(d.plist);   // logs a missing or bad plist itself
        }
        case NodeKind::File: return makeNested(d);
    }
    return nullptr;
}

void Builder::applyText(Text* t, const NodeDesc& d) {
    const TextDesc& x = d.text;
    // Text colour has no alpha in the file, so it is fully opaque here; fading comes from the node
    // opacity set in applyCommon.
    t->setTextColor({x.textColor.r, x.textColor.g, x.textColor.b, 255});
    t->setTextHorizontalAlignment(hAlign(x.hAlign));
    t->setTextVerticalAlignment(vAlign(x.vAlign));
    t->setTextAreaSize(x.dimensions);
}

Node* Builder::makeNested(const NodeDesc& d) {
    if (d.file.empty()) {
        logWarn("layout %s: file node '%s' names no file", desc_.fileName.c_str(), d.name.c_str());
        return nullptr;
    }
    auto nested = LayoutLoader::loadDesc(d.file);
    if (!nested) return nullptr;
    // Null here also covers a file that is already being built further out.
    Node* root = LayoutLoader::createNode(nested);
    if (!root) return nullptr;
    // loadDesc has just cached this description, so the timeline is made from it without a second
    // parse.
    Timeline* t = LayoutLoader::createTimeline(d.file);
    // With no animation named, the nested tree rests at frame 0 of its timeline.
    if (!d.animation.empty()) t->play(d.animation, d.loop);
    else t->gotoFrameAndPause(0);
    Timeline::holdFor(root, t);
    return root;
}

// Runs on the finished node, so for a nested file the outer node's values replace those of the
// nested root, defaults included: a nested root with opacity 128 becomes 255 if the outer node
// gives none. Anchor and size are replaced only when given.
void Builder::applyCommon(Node* n, const NodeDesc& d) {
    // A file node without a name keeps the name its nested root already has.
    if (d.kind != NodeKind::File || !d.name.empty()) n->setName(d.name);
    n->setTag(d.tag);
    if (d.hasAnchor) n->setAnchorPoint(d.anchor);
    // Pictured kinds took their size from the picture (or the file) already.
    bool sized = d.kind == NodeKind::Node || d.kind == NodeKind::Particle || d.kind == NodeKind::File;
    if (sized && d.hasSize) n->setContentSize(d.size);
    n->setIgnoreAnchorPointForPosition(d.ignoreAnchor);
    n->setPosition(d.position);
    n->setScaleX(d.scale.x);
    n->setScaleY(d.scale.y);
    n->setRotation(d.rotation);
    n->setSkewX(d.skew.x);
    n->setSkewY(d.skew.y);
    n->setVisible(d.visible);
    n->setCascadeOpacityEnabled(d.cascadeOpacity);
    n->setCascadeColorEnabled(d.cascadeColor);
    n->setOpacity(d.opacity);
    n->setColor(d.color);
    n->setLocalZOrder(d.zOrder);
}

void Builder::applyWidget(Widget* w, const NodeDesc& d) {
    // Touch is left at the widget's own default unless the file states it.
    if (d.hasTouchEnabled) w->setTouchEnabled(d.touchEnabled);
    w->setSwallowTouches(d.swallowTouches);
    w->setEnabled(d.enabled);
    // For a disabled widget the file's bright value is skipped, so it cannot override the look
    // that setEnabled(false) leaves.
    if (d.enabled) w->setBright(d.bright);
}

}  // namespace

namespace {
// Gathers picture names in the order first met, without duplicates, including those in picture
// keyframes and nested files. Pictures with a sheet are left out, as they are found inside that
// sheet.
void collectPictures(const NodeDesc& d, std::vector<std::string>& out, int depth) {
    auto add = [&](const PictureRef& p) {
        if (!p.empty() && p.sheet.empty() && std::find(out.begin(), out.end(), p.name) == out.end())
            out.push_back(p.name);
    };
    for (const PictureRef* p : {&d.picture, &d.normal, &d.pressed, &d.disabled, &d.background,
                                &d.backgroundSelected, &d.cross, &d.backgroundDisabled,
                                &d.crossDisabled})
        add(*p);
    for (const TrackDesc& track : d.tracks)
        if (track.property == TrackProperty::Picture)
            for (const KeyframeDesc& k : track.frames) add(k.value.picture);
    // A file nesting itself would never end; real layouts nest one or two deep.
    if (d.kind == NodeKind::File && depth < 8)
        if (auto nested = LayoutLoader::loadDesc(d.file)) collectPictures(nested->root, out, depth + 1);
    // Children stay at the same depth, since depth counts nested files, not tree levels. A layout
    // nesting itself once is walked at depths 0 to 8, nine times in all, and then stops.
    for (const NodeDesc& child : d.children) collectPictures(child, out, depth);
}
}  // namespace

std::vector<std::string> LayoutLoader::pictureFiles(const std::string& file) {
    std::vector<std::string> out;
    if (auto desc = loadDesc(file)) collectPictures(desc->root, out, 0);
    return out;
}

// Returns the shared description, or null if the file is missing or does not parse. Failures are
// not cached, so a later call tries again. A cached file is returned without touching the disk, so
// changes to it show only after clearCache().
std::shared_ptr<const LayoutDesc> LayoutLoader::loadDesc(const std::string& file) {
    auto& fu = FileUtils::getInstance();
    std::string full = fu.fullPathForFilename(file);
    if (auto it = cache().find(full); it != cache().end()) return it->second;
    if (file.empty() || !fu.isFileExist(full)) {
        logWarn("layout %s: no such file; nothing loaded", file.c_str());
        return nullptr;
    }
    auto desc = parseLayout(fu.getStringFromFile(full), file);
    if (desc) cache()[full] = desc;
    return desc;
}

void LayoutLoader::clearCache() { cache().clear(); }

Node* LayoutLoader::createNode(const std::string& file) {
    FrameTrace::Zone zone("layout", file);
    return createNode(loadDesc(file));
}

// Text is parsed on each call and not cached; the name serves log lines and the check for
// self-nesting.
Node* LayoutLoader::createNodeFromText(std::string_view text, const std::string& name) {
    return createNode(parseLayout(text, name));
}

Node* LayoutLoader::createNode(const std::shared_ptr<const LayoutDesc>& desc) {
    if (!desc) return nullptr;
    auto& files = nesting();
    // If a nests b and b nests a, the list holds a and b when the inner a arrives, so null is
    // returned and build() leaves a plain node there. The same file used twice side by side is
    // fine, because its name is removed after each build.
    if (std::find(files.begin(), files.end(), desc->fileName) != files.end()) {
        logWarn("layout %s: nests itself; the inner copy is left empty", desc->fileName.c_str());
        return nullptr;
    }
    files.push_back(desc->fileName);
    // Sheets must be in the frame cache before the build, or pictures named without a sheet would
    // not be found there.
    for (const std::string& sheet : desc->sheets) SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet);
    Builder b(*desc);
    // Stands in for the parent the root does not have yet: a design size of 960 x 640 is used as
    // it is, otherwise the root's own size.
    Size parentSize = desc->hasDesignSize ? desc->designSize : desc->root.size;
    Node* root = b.build(desc->root, parentSize);
    files.pop_back();
    return root;
}

Timeline* LayoutLoader::createTimeline(const std::string& file) {
    auto desc = loadDesc(file);
    if (!desc) return nullptr;
    Timeline* t = Timeline::create(desc);
    // Picture keyframes are applied through setPicture; its result is dropped, so a frame that
    // cannot be loaded leaves the old picture showing.
    t->setPictureSetter([](Node* n, const PictureRef& p) { setPicture(n, p); });
    return t;
}

// Applies placements from the top down, so a child is placed before its own children. The root's
// own placement is not applied.
void LayoutLoader::doLayout(Node* root) {
    if (!root) return;
    // Copies: placing a node must not disturb the walk.
    std::vector<Node*> children(root->getChildren().begin(), root->getChildren().end());
    for (Node* c : children) {
        if (Placement* p = Placement::of(c)) p->apply();
        doLayout(c);
    }
}

// Changes the picture of a sprite, an image view or a button, where it is the normal frame. Any
// other node, or a picture that does not load, gives false and leaves the node unchanged.
bool LayoutLoader::setPicture(Node* node, const PictureRef& picture) {
    if (!node) return false;
    auto* sprite = dynamic_cast<Sprite*>(node);
    auto* view = dynamic_cast<ImageView*>(node);
    auto* button = dynamic_cast<Button*>(node);
    if (!sprite && !view && !button) return false;
    SpriteFrame* f = loadPictureFrame(picture);
    if (!f) return false;
    if (sprite) sprite->setSpriteFrame(f);
    else if (view) view->setSpriteFrame(f);
    else button->setNormalFrame(f);
    return true;
}

}  // namespace engine
