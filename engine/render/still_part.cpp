#include "engine/render/still_part.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "engine/base/log.h"
#include "engine/render/gl.h"

namespace engine {

namespace {

// A program reading another texture may show that texture's new pixels with the same draws.
bool readsOtherTextures(const GLProgramState* program) {
    if (!program) return false;
    for (const auto& u : program->getUniforms())
        if (u.type == GLProgramState::Uniform::Type::Texture) return true;
    return false;
}

}  // namespace

bool StillPart::Draws::sameAs(const Draws& o) const {
    if (!o.valid || changing || o.changing || !(clearColour == o.clearColour) ||
        !(world == o.world) || !(viewport == o.viewport) || kept.size() != o.kept.size() ||
        quads.size() != o.quads.size())
        return false;
    for (size_t i = 0; i < kept.size(); ++i) {
        const Kept &a = kept[i], &b = o.kept[i];
        if (a.clip != b.clip) return false;
        if (a.clip) {
            if (a.clipKind != b.clipKind || a.alphaThreshold != b.alphaThreshold ||
                a.inverted != b.inverted)
                return false;
            continue;
        }
        if (a.texture.get() != b.texture.get() || a.textureRevision != b.textureRevision ||
            a.smoothed != b.smoothed || !(a.blend == b.blend) || a.program.get() != b.program.get() ||
            a.programVersion != b.programVersion || a.first != b.first || a.count != b.count)
            return false;
    }
    return quads.empty() || std::memcmp(quads.data(), o.quads.data(), quads.size() * sizeof(Quad)) == 0;
}

bool StillPart::Draws::layerable() const {
    for (const Kept& k : kept)
        if (k.clip || k.program || !(k.blend == BlendFunc::ALPHA_PREMULTIPLIED)) return false;
    return true;
}

void StillPart::Draws::clear() {
    kept.clear();
    quads.clear();
    changing = false;
    valid = false;
    seen = Rect::ZERO;
}

StillPart::~StillPart() {
    reset();
}

void StillPart::reset() {
    phase_ = Phase::Off;
    startPending_ = false;
    clipDepth_ = 0;
    for (Draws* d : {&start_, &part_, &lastStart_, &lastPart_}) d->clear();
    picture_.reset();
    startPicture_.reset();
    layer_.reset();
    layerValid_ = false;
    if (layerFramebuffer_) glDeleteFramebuffers(1, &layerFramebuffer_);
    layerFramebuffer_ = 0;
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
    startPending_ = false;
    clipDepth_ = 0;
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
    Texture2D* texture = state.texture;
    const unsigned revision = texture ? texture->getRevision() : 0;
    const bool smoothed = texture && texture->isSmoothed();
    const unsigned version = state.program ? state.program->getVersion() : 0;
    Kept* back = d.kept.empty() ? nullptr : &d.kept.back();
    // Draws of one state in a row make one entry, as they make one batch.
    if (!back || back->clip || back->texture.get() != texture || back->textureRevision != revision ||
        back->smoothed != smoothed || !(back->blend == state.blend) ||
        back->program.get() != state.program || back->programVersion != version) {
        Kept k;
        k.texture = RefPtr<Texture2D>(texture);
        k.textureRevision = revision;
        k.smoothed = smoothed;
        k.blend = state.blend;
        k.program = RefPtr<GLProgramState>(state.program);
        k.programVersion = version;
        k.first = d.quads.size();
        d.kept.push_back(std::move(k));
        back = &d.kept.back();
        if (readsOtherTextures(state.program)) d.changing = true;
    }
    d.quads.insert(d.quads.end(), quads, quads + count);
    back->count += count;
    // Where it shows: a quad clear at every corner paints nothing "over" what is below.
    for (size_t q = 0; q < count; ++q) {
        const Vertex* v = &quads[q].bl;
        if (v[0].color.a == 0 && v[1].color.a == 0 && v[2].color.a == 0 && v[3].color.a == 0 &&
            !state.program && state.blend == BlendFunc::ALPHA_PREMULTIPLIED)
            continue;
        float l = v[0].x, r = v[0].x, b = v[0].y, t = v[0].y;
        for (int i = 1; i < 4; ++i) {
            l = std::min(l, v[i].x);
            r = std::max(r, v[i].x);
            b = std::min(b, v[i].y);
            t = std::max(t, v[i].y);
        }
        const Rect quad(l, b, r - l, t - b);
        d.seen = d.seen.size.width > 0 ? d.seen.unionWithRect(quad) : quad;
    }
}

void StillPart::keepClip(Clip kind, float alphaThreshold, bool inverted) {
    Kept k;
    k.clip = true;
    k.clipKind = kind;
    k.alphaThreshold = alphaThreshold;
    k.inverted = inverted;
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
            case Clip::Begin: renderer.beginClipStencil(k.alphaThreshold, k.inverted); break;
            case Clip::EndStencil: renderer.endClipStencil(); break;
            case Clip::Pop: renderer.popClip(); break;
        }
    }
}

void StillPart::release(Renderer& renderer) {
    if (phase_ == Phase::Off) return;
    const Phase phase = phase_;
    phase_ = Phase::Off;
    picture_.reset();
    if (phase == Phase::Start) {
        replay(renderer, start_);
        lastStart_.clear();
        return;
    }
    if (startPending_) replay(renderer, lastStart_);
    replay(renderer, part_);
    lastPart_.clear();
    layerValid_ = false;
}

void StillPart::start(Renderer& renderer) {
    if (phase_ != Phase::Start) return;
    phase_ = Phase::Off;  // what is sent now is drawn, not kept
    startPending_ = start_.sameAs(lastStart_);
    if (!startPending_) {
        picture_.reset();
        startPicture_.reset();
        replay(renderer, start_);
        std::swap(start_, lastStart_);
        lastStart_.valid = true;
    }
    phase_ = Phase::Part;
}

void StillPart::end(Renderer& renderer) {
    if (phase_ == Phase::Start) start(renderer);
    if (phase_ != Phase::Part) return;
    phase_ = Phase::Off;
    const bool partSame = part_.sameAs(lastPart_);
    const Rect view(0, 0, part_.world.width, part_.world.height);
    if (startPending_ && partSame && picture_) {
        drawView(renderer, picture_.get(), BlendFunc::DISABLE, view);
        return;
    }
    if (startPending_ && startPicture_) {
        drawView(renderer, startPicture_.get(), BlendFunc::DISABLE, view);
    } else if (startPending_) {
        // The screen under the part stands still: from the next frame on, one opaque quad.
        replay(renderer, lastStart_);
        if (renderer.getClipDepth() == 0) copyFrame(renderer, startPicture_);
    }
    if (startPending_ && partSame) {
        // The whole frame so far stands still: from the next frame on, one opaque quad.
        replay(renderer, part_);
        if (renderer.getClipDepth() == 0) copyFrame(renderer, picture_);
        return;
    }
    picture_.reset();
    if (partSame && layerValid_) {
        if (part_.seen.size.width > 0)
            drawView(renderer, layer_.get(), BlendFunc::ALPHA_PREMULTIPLIED, part_.seen);
        return;
    }
    replay(renderer, part_);
    layerValid_ = partSame && part_.layerable() && renderer.getClipDepth() == 0 &&
                  makeLayer(renderer, part_);
    if (!partSame) {
        std::swap(part_, lastPart_);
        lastPart_.valid = true;
    }
}

// `texture` holds the view's pixels, GL's rows bottom-up: the part of it under `world`,
// grown to whole pixels of the view, is drawn texel for pixel over the frame.
void StillPart::drawView(Renderer& renderer, Texture2D* texture, const BlendFunc& blend,
                         const Rect& world) {
    const Size& w = part_.world;
    const Rect& vp = part_.viewport;
    if (w.width <= 0 || w.height <= 0 || vp.size.width <= 0 || vp.size.height <= 0) return;
    const float sx = vp.size.width / w.width, sy = vp.size.height / w.height;
    constexpr float e = 1e-3f;
    const float l = std::max(0.0f, std::floor(world.getMinX() * sx + e)),
                r = std::min(vp.size.width, std::ceil(world.getMaxX() * sx - e)),
                b = std::max(0.0f, std::floor(world.getMinY() * sy + e)),
                t = std::min(vp.size.height, std::ceil(world.getMaxY() * sy - e));
    if (l >= r || b >= t) return;
    const float u0 = l / vp.size.width, u1 = r / vp.size.width, v0 = b / vp.size.height,
                v1 = t / vp.size.height;
    const TexCoords uv{{u0, v0}, {u1, v0}, {u0, v1}, {u1, v1}};
    const Rect pixels(l / sx, b / sy, (r - l) / sx, (t - b) / sy);
    renderer.drawQuad(makeQuad(AffineTransform::IDENTITY, pixels, uv, Color4B::WHITE),
                      {texture, blend, nullptr});
}

namespace {

// A texture of the view's size, shown texel for pixel; kept while its size fits.
bool viewSized(RefPtr<Texture2D>& texture, int w, int h) {
    if (texture && texture->getPixelsWide() == w && texture->getPixelsHigh() == h) return true;
    texture = RefPtr<Texture2D>(Texture2D::createEmpty(w, h));
    if (!texture) return false;
    texture->setAliasTexParameters();
    return true;
}

}  // namespace

bool StillPart::copyFrame(Renderer& renderer, RefPtr<Texture2D>& into) {
    const Rect& vp = part_.viewport;
    const int w = int(vp.size.width), h = int(vp.size.height);
    if (w <= 0 || h <= 0 || part_.world.width <= 0 || part_.world.height <= 0) return false;
    if (!viewSized(into, w, h)) return false;
    renderer.flush();  // the frame holds the draws before it is copied
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, into->getName());
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, GLint(vp.origin.x), GLint(vp.origin.y), w, h);
    return true;
}

bool StillPart::makeLayer(Renderer& renderer, const Draws& part) {
    const Rect& vp = part.viewport;
    const int w = int(vp.size.width), h = int(vp.size.height);
    if (w <= 0 || h <= 0 || part.world.width <= 0 || part.world.height <= 0) return false;
    // The layer's pixels must be the frame's: the same points per pixel both ways.
    const float density = vp.size.width / part.world.width;
    if (std::abs(vp.size.height / part.world.height - density) > 1e-4f * density) return false;
    const Texture2D* before = layer_.get();
    if (!viewSized(layer_, w, h)) return false;
    if (layer_.get() != before || !layerFramebuffer_) {
        if (!layerFramebuffer_) glGenFramebuffers(1, &layerFramebuffer_);
        GLint bound = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        glBindFramebuffer(GL_FRAMEBUFFER, layerFramebuffer_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                               layer_->getName(), 0);
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(bound));
        if (!complete) {
            logWarn("renderer: no framebuffer for a still layer; it is drawn as it is");
            layer_.reset();
            return false;
        }
    }
    if (part.seen.size.width <= 0) return true;  // nothing shows: nothing to draw
    renderer.pushRenderTarget({layerFramebuffer_, w, h, density});
    renderer.clear({0, 0, 0, 0}, false);
    replay(renderer, part);
    renderer.popRenderTarget();
    return true;
}

}  // namespace engine
