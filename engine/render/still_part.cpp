#include "engine/render/still_part.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "engine/render/gl.h"

namespace engine {

namespace {

// Drawing again more than this share of the view costs about as much as drawing it all.
constexpr float kMostRedrawn = 0.5f;

// A program reading another texture may show that texture's new pixels with the same draws.
bool readsOtherTextures(const GLProgramState* program) {
    if (!program) return false;
    for (const auto& u : program->getUniforms())
        if (u.type == GLProgramState::Uniform::Type::Texture) return true;
    return false;
}

float area(const Rect& r) {
    return r.size.width * r.size.height;
}

Rect unite(const Rect& a, const Rect& b) {
    return area(a) <= 0 ? b : area(b) <= 0 ? a : a.unionWithRect(b);
}

void grow(Rect& bounds, const Quad* quads, size_t count) {
    for (size_t q = 0; q < count; ++q) {
        const Vertex* v = &quads[q].bl;
        float l = v[0].x, r = v[0].x, b = v[0].y, t = v[0].y;
        for (int i = 1; i < 4; ++i) {
            l = std::min(l, v[i].x);
            r = std::max(r, v[i].x);
            b = std::min(b, v[i].y);
            t = std::max(t, v[i].y);
        }
        bounds = unite(bounds, Rect(l, b, r - l, t - b));
    }
}

bool sameQuads(const Quad* a, const Quad* b, size_t count) {
    return count == 0 || std::memcmp(a, b, count * sizeof(Quad)) == 0;
}

}  // namespace

bool StillPart::Kept::sameStateAs(const Kept& o) const {
    if (clip != o.clip) return false;
    if (clip)
        return clipKind == o.clipKind && alphaThreshold == o.alphaThreshold && inverted == o.inverted &&
               within == o.within;
    return texture.get() == o.texture.get() && textureRevision == o.textureRevision &&
           smoothed == o.smoothed && blend == o.blend && program.get() == o.program.get() &&
           programVersion == o.programVersion;
}

bool StillPart::Draws::changedFrom(const Draws& o, Rect& changed) const {
    if (!o.valid || changing || o.changing || !(clearColour == o.clearColour) ||
        !(world == o.world) || !(viewport == o.viewport) || kept.size() != o.kept.size())
        return false;
    for (size_t i = 0; i < kept.size(); ++i) {
        const Kept &a = kept[i], &b = o.kept[i];
        if (a.clip != b.clip || (a.clip && !a.sameStateAs(b))) return false;
        if (a.clip) continue;
        if (a.sameStateAs(b) && a.count == b.count && sameQuads(&quads[a.first], &o.quads[b.first], a.count))
            continue;
        // A draw's pixels change only where its quads lie, in this frame or the last; a
        // program of its own may move them elsewhere.
        if (a.program || b.program) return false;
        grow(changed, &quads[a.first], a.count);
        grow(changed, &o.quads[b.first], b.count);
    }
    return true;
}

void StillPart::Draws::clear() {
    kept.clear();
    quads.clear();
    changing = false;
    valid = false;
}

StillPart::~StillPart() {
    reset();
}

void StillPart::reset() {
    phase_ = Phase::Off;
    clipDepth_ = 0;
    for (Draws* d : {&start_, &part_, &lastStart_, &lastPart_}) d->clear();
    picture_ = {};
    startPicture_ = {};
    redrawn_ = startRedrawn_ = Rect::ZERO;
}

void StillPart::addMark() {
    ++marks_;
}

void StillPart::removeMark() {
    if (marks_ > 0) --marks_;
    if (marks_ == 0) reset();
}

void StillPart::beginFrame(const Color4F& clearColour, const Size& world, const Rect& viewport) {
    phase_ = marks_ > 0 ? Phase::Start : Phase::Off;
    clipDepth_ = 0;
    startBalanced_ = true;
    for (Draws* d : {&start_, &part_}) {
        d->clear();
        d->clearColour = clearColour;
        d->world = world;
        d->viewport = viewport;
    }
}

void StillPart::keepQuads(const Quad* quads, size_t count, const DrawState& state) {
    if (count == 0) return;
    Draws& d = phase_ == Phase::Start ? start_ : part_;
    Kept k;
    k.texture = RefPtr<Texture2D>(state.texture);
    k.textureRevision = state.texture ? state.texture->getRevision() : 0;
    k.smoothed = state.texture && state.texture->isSmoothed();
    k.blend = state.blend;
    k.program = RefPtr<GLProgramState>(state.program);
    k.programVersion = state.program ? state.program->getVersion() : 0;
    // Draws of one state in a row make one entry, as they make one batch.
    if (d.kept.empty() || !d.kept.back().sameStateAs(k)) {
        k.first = d.quads.size();
        d.kept.push_back(std::move(k));
        if (readsOtherTextures(state.program)) d.changing = true;
    }
    d.quads.insert(d.quads.end(), quads, quads + count);
    d.kept.back().count += count;
}

void StillPart::keepClip(Clip kind, float alphaThreshold, bool inverted, const Rect& within) {
    Kept k;
    k.clip = true;
    k.clipKind = kind;
    k.alphaThreshold = alphaThreshold;
    k.inverted = inverted;
    k.within = within;
    (phase_ == Phase::Start ? start_ : part_).kept.push_back(std::move(k));
    if (kind == Clip::Begin) ++clipDepth_;
    if (kind == Clip::Pop && clipDepth_ > 0) --clipDepth_;
}

void StillPart::replay(Renderer& renderer, const Draws& draws) {
    for (const Kept& k : draws.kept) {
        if (!k.clip) {
            renderer.drawQuads(&draws.quads[k.first], k.count,
                               {k.texture.get(), k.blend, k.program.get()});
            continue;
        }
        switch (k.clipKind) {
            case Clip::Begin: renderer.beginClipStencil(k.alphaThreshold, k.inverted, k.within); break;
            case Clip::EndStencil: renderer.endClipStencil(); break;
            case Clip::Pop: renderer.popClip(); break;
        }
    }
}

void StillPart::release(Renderer& renderer) {
    if (phase_ == Phase::Off) return;
    phase_ = Phase::Off;
    replay(renderer, start_);
    replay(renderer, part_);
    for (Draws* d : {&lastStart_, &lastPart_}) d->clear();
    picture_.valid = startPicture_.valid = false;
    redrawn_ = startRedrawn_ = Rect::ZERO;
}

void StillPart::start() {
    if (phase_ != Phase::Start) return;
    phase_ = Phase::Part;
    startBalanced_ = clipDepth_ == 0;
}

void StillPart::end(Renderer& renderer) {
    if (phase_ == Phase::Off) return;
    if (phase_ == Phase::Start) startBalanced_ = clipDepth_ == 0;  // no start mark: all is start
    phase_ = Phase::Off;
    // Where this frame's draws differ from the last frame's (world), the start's alone and
    // with the part's.
    Rect startChanged;
    const bool startAlike = startBalanced_ && start_.changedFrom(lastStart_, startChanged);
    Rect changed = startChanged;
    const bool alike = startAlike && clipDepth_ == 0 && part_.changedFrom(lastPart_, changed);
    const Rect startNow = pixelsOf(startChanged), now = pixelsOf(changed);
    if (drawFromCopy(renderer, picture_, redrawn_, alike, now, {&start_, &part_})) {
        // The start's copy stays true to the start if it learns where the start changed.
        if (startAlike)
            startRedrawn_ = unite(startRedrawn_, startNow);
        else
            startPicture_.valid = false;
    } else {
        // Under a part that changes all over (a glow fading in), the screen is still mostly
        // one quad.
        if (!drawFromCopy(renderer, startPicture_, startRedrawn_, startAlike, startNow, {&start_})) {
            replay(renderer, start_);
            startPicture_.valid = false;
            startRedrawn_ = Rect::ZERO;
            if (startAlike && few(startNow)) copyFrame(renderer, startPicture_, pixelsOf(nullptr));
        }
        replay(renderer, part_);
        picture_.valid = false;
        redrawn_ = Rect::ZERO;
        if (alike && few(now)) copyFrame(renderer, picture_, pixelsOf(nullptr));
    }
    std::swap(start_, lastStart_);
    std::swap(part_, lastPart_);
    lastStart_.valid = lastPart_.valid = true;
}

bool StillPart::few(const Rect& pixels) const {
    return area(pixels) <= kMostRedrawn * area(pixelsOf(nullptr));
}

bool StillPart::drawFromCopy(Renderer& renderer, Copy& copy, Rect& redrawn, bool alike,
                             const Rect& now, std::initializer_list<const Draws*> runs) {
    const Rect stale = unite(redrawn, now);
    if (!alike || !copy.valid || !few(stale)) return false;
    drawCopy(renderer, copy.texture.get());
    redrawn = stale;
    if (area(stale) <= 0) return true;
    // Where draws changed since the copy: every kept draw again, over the clear colour.
    const Rect& vp = start_.viewport;
    renderer.setScissor(Rect(vp.origin + stale.origin, stale.size));
    renderer.clear(start_.clearColour, false);
    for (const Draws* run : runs) replay(renderer, *run);
    renderer.clearScissor();
    // Moving draws wander: once the pixels drawn again are twice what changed this frame,
    // the copy takes them up (a copy costs far less than drawing them again).
    if (area(stale) > 2 * area(now) && copyFrame(renderer, copy, stale)) redrawn = Rect::ZERO;
    return true;
}

Rect StillPart::pixelsOf(const Rect& world) const {
    const Size& w = start_.world;
    const Rect& vp = start_.viewport;
    if (w.width <= 0 || w.height <= 0 || area(world) <= 0) return Rect::ZERO;
    const float sx = vp.size.width / w.width, sy = vp.size.height / w.height;
    const float l = std::max(0.0f, std::floor(world.getMinX() * sx)),
                r = std::min(vp.size.width, std::ceil(world.getMaxX() * sx)),
                b = std::max(0.0f, std::floor(world.getMinY() * sy)),
                t = std::min(vp.size.height, std::ceil(world.getMaxY() * sy));
    return l < r && b < t ? Rect(l, b, r - l, t - b) : Rect::ZERO;
}

Rect StillPart::pixelsOf(std::nullptr_t) const {
    const Rect& vp = start_.viewport;
    return Rect(0, 0, vp.size.width, vp.size.height);
}

// `copy` holds the view's pixels, GL's rows bottom-up: drawn texel for pixel over the view.
void StillPart::drawCopy(Renderer& renderer, Texture2D* copy) {
    const Size& w = start_.world;
    const TexCoords uv{{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    renderer.drawQuad(makeQuad(AffineTransform::IDENTITY, Rect(0, 0, w.width, w.height), uv,
                               Color4B::WHITE),
                      {copy, BlendFunc::DISABLE, nullptr});
}

bool StillPart::copyFrame(Renderer& renderer, Copy& into, const Rect& pixels) {
    const Rect& vp = start_.viewport;
    const int w = int(vp.size.width), h = int(vp.size.height);
    if (w <= 0 || h <= 0 || start_.world.width <= 0 || start_.world.height <= 0) return false;
    const bool whole = pixels.size.width >= w && pixels.size.height >= h;
    if (!whole && !into.valid) return false;  // a part of nothing
    RefPtr<Texture2D>& texture = into.texture;
    // Kept while the view keeps its size: a new texture costs an allocation of the view's size.
    if (!texture || texture->getPixelsWide() != w || texture->getPixelsHigh() != h) {
        texture = RefPtr<Texture2D>(Texture2D::createEmpty(w, h));
        into.valid = false;
        if (!texture) return false;
        texture->setAliasTexParameters();  // shown texel for pixel
    }
    renderer.flush();  // the frame holds the draws before it is copied
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture->getName());
    const GLint x = GLint(pixels.origin.x), y = GLint(pixels.origin.y);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, x, y, GLint(vp.origin.x) + x, GLint(vp.origin.y) + y,
                        GLsizei(pixels.size.width), GLsizei(pixels.size.height));
    into.valid = true;
    return true;
}

}  // namespace engine
