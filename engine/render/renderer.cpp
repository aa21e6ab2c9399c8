#include "engine/render/renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/base/frame_trace.h"
#include "engine/base/log.h"
#include "engine/base/ref_ptr.h"
#include "engine/render/gl.h"
#include "engine/render/gl_context.h"
#include "engine/render/gl_program.h"
#include "engine/render/image.h"
#include "engine/render/quad_area.h"
#include "engine/render/sprite_frame.h"
#include "engine/render/still_part.h"
#include "engine/render/texture2d.h"

namespace engine {
namespace {

Renderer* gCurrent = nullptr;
constexpr int kMaxClipLevels = 8;
// Mesa's software rasteriser draws two triangles that make a screen-aligned rectangle as one
// rectangle, through its span path, but finds such pairs only in draws of at most 1020
// indices; longer batches go to the GL in pieces of this many quads.
constexpr size_t kQuadsPerDraw = 170;
// 16-bit indices reach this many quads; a longer batch moves its attribute pointers on.
constexpr size_t kQuadsPerIndexRange = 16384;

// Vertex stages that pass on only what their fragment stage reads: every varying costs the
// rasteriser a set of interpolation coefficients per primitive, and the vertex stage's output
// grows with it.
const char* kPlainVertex = R"(
attribute vec2 a_position;
attribute vec2 a_texCoord;
uniform mat4 u_projection;
varying vec2 v_texCoord;
void main() {
    gl_Position = u_projection * vec4(a_position, 0.0, 1.0);
    v_texCoord = a_texCoord;
}
)";
const char* kSolidVertex = R"(
attribute vec2 a_position;
attribute vec4 a_color;
uniform mat4 u_projection;
varying vec4 v_color;
void main() {
    gl_Position = u_projection * vec4(a_position, 0.0, 1.0);
    v_color = a_color;
}
)";

const char* kTexturedFragment = R"(
precision mediump float;
varying vec2 v_texCoord;
varying vec4 v_color;
uniform sampler2D u_texture;
void main() { gl_FragColor = texture2D(u_texture, v_texCoord) * v_color; }
)";

// Quads in plain white at full opacity need no colour: a shader that only samples lets the
// software rasteriser copy texels straight through its fastest path. (Smoothed pictures off
// whole pixels, as moving sprites are, go through that span path too; there it costs up to
// half as much again as the rasteriser's general shader path, which would round their soft
// edges differently, by up to a fifth of the range: the pixels stay as they are.)
const char* kPlainFragment = R"(
precision mediump float;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
void main() { gl_FragColor = texture2D(u_texture, v_texCoord); }
)";

// Colour quads (layers, fades) sample nothing.
const char* kSolidFragment = R"(
precision mediump float;
varying vec4 v_color;
void main() { gl_FragColor = v_color; }
)";

// Stencil shapes count only where their picture is more than faintly opaque.
const char* kAlphaTestFragment = R"(
precision mediump float;
varying vec2 v_texCoord;
varying vec4 v_color;
uniform sampler2D u_texture;
uniform float u_alphaThreshold;
void main() {
    vec4 c = texture2D(u_texture, v_texCoord);
    if (c.a <= u_alphaThreshold) discard;
    gl_FragColor = c * v_color;
}
)";

void ortho(float* m, float w, float h) {
    std::memset(m, 0, 16 * sizeof(float));
    m[0] = 2.0f / w;
    m[5] = 2.0f / h;
    m[10] = -1;
    m[12] = -1;
    m[13] = -1;
    m[15] = 1;
}

struct ClipLevel {
    bool inverted = false;
    bool active = true;  // false past the stencil's depth: such a clip does nothing
};

struct TargetFrame {
    unsigned framebuffer = 0;
    Rect viewport;
    float projection[16];
    std::vector<ClipLevel> clips;
    bool writingStencil = false;
    float alphaThreshold = 1;
    unsigned lentStencil = 0;  // of a render target: the stencil its clips borrowed, or 0
    Rect drawn;  // world points: the bounds of every quad drawn here since the push (no size: none)
    Rect stencilWithin;  // world points: where the stencil being written is drawn (no size: everywhere)
};

// A stencil of one size that render targets borrow while their clips draw.
struct SpareStencil {
    unsigned name = 0;
    int width = 0, height = 0;
    bool lent = false;
};
constexpr size_t kSpareStencilsKept = 4;

}  // namespace

struct Renderer::Impl {
    GLContext& context;
    Size worldSize;
    Rect viewport;
    bool viewportSet = false;
    TargetFrame target;              // what draws go to now
    std::vector<TargetFrame> saved;  // outer targets

    RefPtr<GLProgram> textured, plain, solid, alphaTest;
    bool allWhite = true;       // every vertex of the batch is opaque white
    bool allOpaque = true;      // every vertex of the batch has alpha 255
    bool allPixelExact = true;  // every quad shows its texels one to one on whole pixels

    // True when `q` lies axis-aligned on whole pixels of the current target and shows one
    // texel per pixel: smoothed and nearest sampling then give the same pixels.
    bool pixelExact(const Quad& q, const Texture2D& tex) const {
        constexpr float e = 1e-3f;
        auto same = [](float a, float b) { return std::abs(a - b) < e; };
        auto whole = [](float a) { return std::abs(a - std::round(a)) < e; };
        if (!same(q.bl.y, q.br.y) || !same(q.tl.y, q.tr.y) || !same(q.bl.x, q.tl.x) ||
            !same(q.br.x, q.tr.x) || !same(q.bl.v, q.br.v) || !same(q.bl.u, q.tl.u))
            return false;
        const Rect& vp = target.viewport;
        float sx = target.projection[0] * 0.5f * vp.size.width;
        float sy = target.projection[5] * 0.5f * vp.size.height;
        float tw = float(tex.getPixelsWide()), th = float(tex.getPixelsHigh());
        return same(std::abs(q.br.x - q.bl.x) * sx, std::abs(q.br.u - q.bl.u) * tw) &&
               same(std::abs(q.tl.y - q.bl.y) * sy, std::abs(q.tl.v - q.bl.v) * th) &&
               whole(vp.origin.x + q.bl.x * sx) && whole(vp.origin.y + q.bl.y * sy) &&
               whole(q.bl.u * tw) && whole(q.bl.v * th);
    }
    GLuint white = 0;
    GLuint vbo = 0, ibo = 0;
    size_t indexCapacity = 0;  // quads the index buffer covers

    // The frame has no stencil: the rasteriser's span path takes only framebuffers without
    // depth and stencil. While a clip draws on the frame, this stencil is attached to the
    // frame's framebuffer. A window's own framebuffer cannot take one: a window frame with a
    // clip goes on in `windowFrame`, a copy of it, which endFrame copies onto the window.
    GLuint stencil = 0;
    int stencilWidth = 0, stencilHeight = 0;
    bool stencilAttached = false;
    RefPtr<Texture2D> windowFrame;
    GLuint windowFrameFbo = 0;
    bool onWindowFrame = false;
    // Render targets have no stencil of their own either (most never clip): while a clip
    // draws into one, a stencil of its size is lent to it, and taken back when its last clip
    // ends or the target is left.
    std::vector<SpareStencil> spareStencils;

    GLuint frameFramebuffer() const {
        return onWindowFrame ? windowFrameFbo : context.getFramebuffer();
    }

    // The pending batch: quads of one state.
    std::vector<Vertex> vertices;
    RefPtr<Texture2D> texture;
    GLProgramState* programState = nullptr;
    RefPtr<GLProgramState> programStateRef;
    unsigned programVersion = 0;
    std::vector<GLProgramState::Uniform> uniforms;  // values when the batch began
    BlendFunc blend;

    Stats current, last;
    std::vector<uint8_t> readBuffer;
    StillPart still;
    bool scissored = false;  // setScissor's box holds
    Rect scissorPixels;      // that box in pixels of the target
    Rect scissorWorld;       // and in its world points
    std::vector<RefPtr<Texture2D>> pendingDraws;  // textures to fill before the next frame

    void drawPending() {
        std::vector<RefPtr<Texture2D>> due = std::move(pendingDraws);
        pendingDraws.clear();
        for (auto& t : due) t->drawPending();
    }

    explicit Impl(GLContext& c) : context(c) {}

    void ensureIndices(size_t quads) {
        if (quads <= indexCapacity) return;
        size_t cap =
            std::min(std::max({quads, indexCapacity * 2, size_t(1024)}), kQuadsPerIndexRange);
        std::vector<uint16_t> idx(cap * 6);
        for (uint32_t q = 0; q < cap; ++q) {
            uint16_t v = uint16_t(q * 4), *p = &idx[q * 6];
            p[0] = v;
            p[1] = v + 1;
            p[2] = v + 2;
            p[3] = v + 2;
            p[4] = v + 1;
            p[5] = v + 3;
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, idx.size() * 2, idx.data(), GL_STATIC_DRAW);
        indexCapacity = cap;
    }

    void applyUniform(GLProgram* program, const GLProgramState::Uniform& u) {
        int loc = program->getUniformLocation(u.name);
        if (loc < 0) return;
        using T = GLProgramState::Uniform::Type;
        switch (u.type) {
            case T::Int:
                glUniform1i(loc, u.i);
                break;
            case T::Float:
                glUniform1f(loc, u.v[0]);
                break;
            case T::Vec2:
                glUniform2f(loc, u.v[0], u.v[1]);
                break;
            case T::Vec3:
                glUniform3f(loc, u.v[0], u.v[1], u.v[2]);
                break;
            case T::Vec4:
                glUniform4f(loc, u.v[0], u.v[1], u.v[2], u.v[3]);
                break;
            case T::Texture:
                glActiveTexture(GL_TEXTURE0 + u.i);
                glBindTexture(GL_TEXTURE_2D, u.texture ? u.texture->getName() : white);
                glActiveTexture(GL_TEXTURE0);
                glUniform1i(loc, u.i);
                break;
        }
    }

    void flush() {
        if (vertices.empty()) return;
        size_t quads = vertices.size() / 4;
        GLProgram* program = !texture ? solid.get() : allWhite ? plain.get() : textured.get();
        if (target.writingStencil) {
            if (target.alphaThreshold < 1) program = alphaTest.get();
        } else if (programState) {
            program = programState->getGLProgram();
        }
        glUseProgram(program->getProgram());
        int loc = program->getUniformLocation("u_projection");
        if (loc >= 0) glUniformMatrix4fv(loc, 1, GL_FALSE, target.projection);
        if ((loc = program->getUniformLocation("u_texture")) >= 0) glUniform1i(loc, 0);
        if (program == alphaTest.get())
            glUniform1f(program->getUniformLocation("u_alphaThreshold"), target.alphaThreshold);
        if (programState && !target.writingStencil)
            for (const auto& u : uniforms) applyUniform(program, u);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture ? texture->getName() : white);
        // Smoothing costs a software rasteriser (and a phone's GPU) several lookups per pixel;
        // where it cannot change a pixel, sample the nearest texel instead.
        bool nearest = texture && texture->isSmoothed() && allPixelExact && !programState;
        if (nearest) {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        }

        // An opaque quad "over" anything is just its own colour: a colour quad, or a picture
        // without a see-through pixel drawn at full opacity. Skipping the blend gives the same
        // pixels for less work per pixel.
        bool over =
            blend == BlendFunc::ALPHA_PREMULTIPLIED || blend == BlendFunc::ALPHA_NON_PREMULTIPLIED;
        bool opaque = allOpaque && over && !programState && (!texture || texture->isOpaque());
        if (blend == BlendFunc::DISABLE || opaque) {
            glDisable(GL_BLEND);
        } else {
            glEnable(GL_BLEND);
            glBlendFunc(blend.src, blend.dst);
        }

        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBufferData(GL_ARRAY_BUFFER, vertices.size() * sizeof(Vertex), vertices.data(),
                     GL_STREAM_DRAW);
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        glEnableVertexAttribArray(2);
        ensureIndices(std::min(quads, kQuadsPerIndexRange));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
        for (size_t base = 0; base < quads; base += kQuadsPerIndexRange) {
            const size_t offset = base * 4 * sizeof(Vertex);
            glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                                  reinterpret_cast<void*>(offset + offsetof(Vertex, x)));
            glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                                  reinterpret_cast<void*>(offset + offsetof(Vertex, u)));
            glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                                  reinterpret_cast<void*>(offset + offsetof(Vertex, color)));
            const size_t end = std::min(quads, base + kQuadsPerIndexRange);
            for (size_t first = base; first < end; first += kQuadsPerDraw) {
                const size_t n = std::min(end - first, kQuadsPerDraw);
                glDrawElements(GL_TRIANGLES, GLsizei(n * 6), GL_UNSIGNED_SHORT,
                               reinterpret_cast<void*>((first - base) * 6 * sizeof(uint16_t)));
            }
        }
        ++current.drawCalls;
        current.quads += unsigned(quads);
        if (nearest) {
            ++current.nearestDraws;
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        }
        vertices.clear();
        texture.reset();
        programStateRef.reset();
        programState = nullptr;
        uniforms.clear();
        allWhite = true;
        allOpaque = true;
        allPixelExact = true;
    }

    // The pixels of `world` (world points of the current target): whole pixels, widened.
    Rect pixelBox(const Rect& world) const {
        const Rect& vp = target.viewport;
        const float sx = target.projection[0] * 0.5f * vp.size.width,
                    sy = target.projection[5] * 0.5f * vp.size.height;
        const float l = std::floor(vp.origin.x + world.getMinX() * sx),
                    r = std::ceil(vp.origin.x + world.getMaxX() * sx);
        const float b = std::floor(vp.origin.y + world.getMinY() * sy),
                    t = std::ceil(vp.origin.y + world.getMaxY() * sy);
        return Rect(l, b, std::max(0.0f, r - l), std::max(0.0f, t - b));
    }

    // The scissor in force: setScissor's box, and (with `stencilBox`) the box a stencil
    // being drawn keeps to; both at once meet.
    void applyScissor(bool stencilBox) {
        const bool stencil = stencilBox && stencilScissored();
        if (!scissored && !stencil) {
            glDisable(GL_SCISSOR_TEST);
            return;
        }
        Rect box = scissored ? scissorPixels : pixelBox(target.stencilWithin);
        if (scissored && stencil) {
            const Rect s = pixelBox(target.stencilWithin);
            const float l = std::max(box.getMinX(), s.getMinX()), r = std::min(box.getMaxX(), s.getMaxX()),
                        b = std::max(box.getMinY(), s.getMinY()), t = std::min(box.getMaxY(), s.getMaxY());
            box = Rect(l, b, std::max(0.0f, r - l), std::max(0.0f, t - b));
        }
        glEnable(GL_SCISSOR_TEST);
        glScissor(GLint(box.origin.x), GLint(box.origin.y), GLsizei(box.size.width),
                  GLsizei(box.size.height));
    }

    bool stencilScissored() const {
        return target.writingStencil && !target.clips.empty() && target.clips.back().active &&
               target.stencilWithin.size.width > 0;
    }

    void applyClipState() {
        applyScissor(true);
        auto& clips = target.clips;
        int active = 0;
        for (const auto& c : clips) active += c.active ? 1 : 0;
        if (clips.empty() || active == 0) {
            glDisable(GL_STENCIL_TEST);
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            glStencilMask(0xFF);
            return;
        }
        glEnable(GL_STENCIL_TEST);
        int level = std::min<int>(int(clips.size()), kMaxClipLevels) - 1;
        GLuint mask = 1u << level;
        if (target.writingStencil && clips.back().active) {
            glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
            glStencilMask(mask);
            glStencilFunc(GL_NEVER, mask, mask);
            glStencilOp(clips.back().inverted ? GL_ZERO : GL_REPLACE, GL_KEEP, GL_KEEP);
        } else {
            // Content passes only where this level and every outer level let it through.
            int shown = 0;
            for (const auto& c : clips) shown += c.active ? 1 : 0;
            GLuint le = (1u << std::min(shown, kMaxClipLevels)) - 1;
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            glStencilMask(0);
            glStencilFunc(GL_EQUAL, le, le);
            glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        }
    }

    // `world` cut to the stencil's scissor box (whole pixels, as pixelBox widens it).
    Rect scissoredWorld(const Rect& world) const {
        const Rect& vp = target.viewport;
        const float sx = target.projection[0] * 0.5f * vp.size.width,
                    sy = target.projection[5] * 0.5f * vp.size.height;
        const Rect px = pixelBox(target.stencilWithin);
        const float l = (px.getMinX() - vp.origin.x) / sx, r = (px.getMaxX() - vp.origin.x) / sx;
        const float b = (px.getMinY() - vp.origin.y) / sy, t = (px.getMaxY() - vp.origin.y) / sy;
        const float cl = std::max(l, world.getMinX()), cr = std::min(r, world.getMaxX()),
                    cb = std::max(b, world.getMinY()), ct = std::min(t, world.getMaxY());
        return cl < cr && cb < ct ? Rect(cl, cb, cr - cl, ct - cb) : Rect::ZERO;
    }

    // Widens the current target's drawn bounds by `quads`, cut to its world rectangle.
    void noteDrawn(const Quad* quads, size_t count, const Rect& world) {
        float l = world.getMaxX(), r = world.getMinX(), b = world.getMaxY(), t = world.getMinY();
        if (target.drawn.size.width > 0) {
            l = target.drawn.getMinX(), r = target.drawn.getMaxX();
            b = target.drawn.getMinY(), t = target.drawn.getMaxY();
        }
        for (size_t q = 0; q < count; ++q)
            for (const Vertex* v : {&quads[q].bl, &quads[q].br, &quads[q].tl, &quads[q].tr}) {
                l = std::min(l, v->x), r = std::max(r, v->x);
                b = std::min(b, v->y), t = std::max(t, v->y);
            }
        l = std::max(l, world.getMinX()), r = std::min(r, world.getMaxX());
        b = std::max(b, world.getMinY()), t = std::min(t, world.getMaxY());
        if (l < r && b < t) target.drawn = Rect(l, b, r - l, t - b);
    }

    void bindTarget() {
        glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
        glViewport(GLint(target.viewport.origin.x), GLint(target.viewport.origin.y),
                   GLsizei(target.viewport.size.width), GLsizei(target.viewport.size.height));
        applyClipState();
    }

    void setFrameTarget() {
        target.framebuffer = frameFramebuffer();
        target.viewport = viewportSet
                              ? viewport
                              : Rect(0, 0, float(context.getWidth()), float(context.getHeight()));
        ortho(target.projection, worldSize.width > 0 ? worldSize.width : float(context.getWidth()),
              worldSize.height > 0 ? worldSize.height : float(context.getHeight()));
    }

    // Moves the window frame's drawing into `windowFrame`, of the window's size, with what it
    // holds so far.
    void moveToWindowFrame() {
        if (context.getFramebuffer() || onWindowFrame) return;
        const int w = context.getWidth(), h = context.getHeight();
        if (!windowFrame || windowFrame->getPixelsWide() != w ||
            windowFrame->getPixelsHigh() != h) {
            releaseWindowFrame();
            windowFrame = RefPtr<Texture2D>(Texture2D::createEmpty(std::max(w, 1), std::max(h, 1)));
            if (!windowFrame) return;
            windowFrame->setAliasTexParameters();  // copied back texel for pixel
            glGenFramebuffers(1, &windowFrameFbo);
            glBindFramebuffer(GL_FRAMEBUFFER, windowFrameFbo);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                                   windowFrame->getName(), 0);
            if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
                logError("renderer: no framebuffer for the window's clips; they show everything");
                releaseWindowFrame();
                bindTarget();
                return;
            }
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, windowFrame->getName());
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, w, h);
        onWindowFrame = true;
        target.framebuffer = windowFrameFbo;
        bindTarget();
    }

    void releaseWindowFrame() {
        if (windowFrameFbo) glDeleteFramebuffers(1, &windowFrameFbo);
        windowFrameFbo = 0;
        windowFrame.reset();
        onWindowFrame = false;
    }

    // The window frame onto the window, pixel for pixel (no part of what the scene drew).
    void copyWindowFrame() {
        if (!onWindowFrame) return;
        flush();
        onWindowFrame = false;
        TargetFrame kept = target;
        kept.framebuffer = 0;
        const float w = float(windowFrame->getPixelsWide()),
                    h = float(windowFrame->getPixelsHigh());
        target = TargetFrame{};
        target.viewport = Rect(0, 0, w, h);
        ortho(target.projection, w, h);
        bindTarget();
        const TexCoords uv{{0, 0}, {1, 0}, {0, 1}, {1, 1}};  // GL rows run bottom-up in both
        const Stats scene = current;
        Quad q = makeQuad(AffineTransform::IDENTITY, Rect(0, 0, w, h), uv, Color4B::WHITE);
        vertices.insert(vertices.end(), &q.bl, &q.bl + 4);
        texture = windowFrame;
        blend = BlendFunc::DISABLE;
        flush();
        current.area = scene.area;
        current.quads = scene.quads;
        target = kept;
        bindTarget();
    }

    // Gives the frame's framebuffer the stencil (true) or takes it away again. Only draws on
    // the frame come here: render targets keep a stencil of their own.
    void attachStencil(bool on) {
        if (on == stencilAttached || !frameFramebuffer()) return;
        const int w = context.getWidth(), h = context.getHeight();
        if (on && (!stencil || stencilWidth != w || stencilHeight != h)) {
            if (stencil) glDeleteRenderbuffers(1, &stencil);
            glGenRenderbuffers(1, &stencil);
            glBindRenderbuffer(GL_RENDERBUFFER, stencil);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, w, h);
            stencilWidth = w;
            stencilHeight = h;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, frameFramebuffer());
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  on ? stencil : 0);
        stencilAttached = on;
        if (on && glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            logError("renderer: the frame takes no stencil; clipping shows everything");
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
            stencilAttached = false;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    }

    // Lends the current render target (bound) a stencil of its size.
    void lendStencil() {
        if (target.lentStencil) return;
        const int w = int(target.viewport.size.width), h = int(target.viewport.size.height);
        SpareStencil* spare = nullptr;
        for (SpareStencil& s : spareStencils)
            if (!s.lent && s.width == w && s.height == h) spare = &s;
        if (!spare) {
            // Keep a few sizes; a new one replaces an idle one of another size.
            auto idle = std::find_if(spareStencils.begin(), spareStencils.end(),
                                     [](const SpareStencil& s) { return !s.lent; });
            if (spareStencils.size() >= kSpareStencilsKept && idle != spareStencils.end()) {
                glDeleteRenderbuffers(1, &idle->name);
                spareStencils.erase(idle);
            }
            SpareStencil made{0, w, h, false};
            glGenRenderbuffers(1, &made.name);
            glBindRenderbuffer(GL_RENDERBUFFER, made.name);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, w, h);
            spareStencils.push_back(made);
            spare = &spareStencils.back();
        }
        glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  spare->name);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            logError("renderer: a %dx%d render target takes no stencil; clipping shows everything",
                     w, h);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
            return;
        }
        spare->lent = true;
        target.lentStencil = spare->name;
    }

    // Takes back the stencil lent to `t` (its framebuffer is bound afterwards).
    void takeBackStencil(TargetFrame& t) {
        if (!t.lentStencil) return;
        glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
        for (SpareStencil& s : spareStencils)
            if (s.name == t.lentStencil) s.lent = false;
        t.lentStencil = 0;
    }
};

Quad makeQuad(const AffineTransform& t, const Rect& r, const TexCoords& uv, Color4B color) {
    float x0 = r.getMinX(), y0 = r.getMinY(), x1 = r.getMaxX(), y1 = r.getMaxY();
    Quad q;
    q.bl = {t.a * x0 + t.c * y0 + t.tx, t.b * x0 + t.d * y0 + t.ty, uv.bl.x, uv.bl.y, color};
    q.br = {t.a * x1 + t.c * y0 + t.tx, t.b * x1 + t.d * y0 + t.ty, uv.br.x, uv.br.y, color};
    q.tl = {t.a * x0 + t.c * y1 + t.tx, t.b * x0 + t.d * y1 + t.ty, uv.tl.x, uv.tl.y, color};
    q.tr = {t.a * x1 + t.c * y1 + t.tx, t.b * x1 + t.d * y1 + t.ty, uv.tr.x, uv.tr.y, color};
    return q;
}

TexCoords texCoordsForPixels(const Rect& p, float w, float h) {
    float u0 = p.getMinX() / w, u1 = p.getMaxX() / w, v0 = p.getMinY() / h, v1 = p.getMaxY() / h;
    return {{u0, v1}, {u1, v1}, {u0, v0}, {u1, v0}};
}

Renderer::Renderer(GLContext& context) : impl_(std::make_unique<Impl>(context)) {
    context.makeCurrent();
    Impl& m = *impl_;
    m.textured = RefPtr<GLProgram>(
        GLProgram::createWithSources(GLProgram::defaultVertexSource(), kTexturedFragment));
    m.plain = RefPtr<GLProgram>(GLProgram::createWithSources(kPlainVertex, kPlainFragment));
    m.solid = RefPtr<GLProgram>(GLProgram::createWithSources(kSolidVertex, kSolidFragment));
    m.alphaTest = RefPtr<GLProgram>(
        GLProgram::createWithSources(GLProgram::defaultVertexSource(), kAlphaTestFragment));
    if (!m.textured || !m.plain || !m.solid || !m.alphaTest)
        logError("renderer: the built-in shader programs do not compile");
    glGenBuffers(1, &m.vbo);
    glGenBuffers(1, &m.ibo);
    glGenTextures(1, &m.white);
    glBindTexture(GL_TEXTURE_2D, m.white);
    const uint8_t white[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    m.vertices.reserve(4 * 4096);
    m.setFrameTarget();
    m.bindTarget();
    gCurrent = this;
}

Renderer::~Renderer() {
    Impl& m = *impl_;
    m.context.makeCurrent();
    // Cached GL objects belong to this context; a later renderer must not find dead ones.
    SpriteFrameCache::getInstance().removeSpriteFrames();
    TextureCache::getInstance().removeAllTextures();
    GLProgramCache::getInstance().removeAll();
    m.vertices.clear();
    m.texture.reset();
    m.programStateRef.reset();
    m.uniforms.clear();
    m.still.reset();
    for (auto& t : m.pendingDraws) t->setPendingDraw(nullptr);  // its GL objects go now
    m.pendingDraws.clear();
    m.attachStencil(false);
    m.releaseWindowFrame();
    if (m.stencil) glDeleteRenderbuffers(1, &m.stencil);
    for (TargetFrame& t : m.saved) m.takeBackStencil(t);
    m.takeBackStencil(m.target);
    for (const SpareStencil& s : m.spareStencils) glDeleteRenderbuffers(1, &s.name);
    Texture2D::freeSpares();  // the window frame's copy among them
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
    glDeleteTextures(1, &m.white);
    if (gCurrent == this) gCurrent = nullptr;
}

Renderer* Renderer::current() {
    return gCurrent;
}
GLContext& Renderer::getContext() const {
    return impl_->context;
}

void Renderer::setWorldSize(const Size& size) {
    impl_->still.release(*this);
    flush();
    impl_->worldSize = size;
    if (impl_->saved.empty()) {
        impl_->setFrameTarget();
        impl_->bindTarget();
    }
}
const Size& Renderer::getWorldSize() const {
    return impl_->worldSize;
}

void Renderer::setViewport(const Rect& pixels) {
    impl_->still.release(*this);
    flush();
    impl_->viewport = pixels;
    impl_->viewportSet = true;
    if (impl_->saved.empty()) {
        impl_->setFrameTarget();
        impl_->bindTarget();
    }
}
const Rect& Renderer::getViewport() const {
    return impl_->saved.empty() ? impl_->target.viewport : impl_->saved.front().viewport;
}

void Renderer::beginFrame(const Color4F& clearColour) {
    Impl& m = *impl_;
    m.context.makeCurrent();
    m.still.release(*this);
    flush();
    m.drawPending();
    m.current = {};
    // A frame left with a render target or a clip open.
    for (TargetFrame& t : m.saved) m.takeBackStencil(t);
    m.takeBackStencil(m.target);
    m.saved.clear();
    m.attachStencil(false);
    m.onWindowFrame = false;
    clearScissor();
    m.target = TargetFrame{};
    m.setFrameTarget();
    m.bindTarget();
    // The clear covers the whole frame, letterbox bars included. Only colour: nothing tests
    // depth, and each clipping level clears its own stencil bit when it begins.
    glViewport(0, 0, m.context.getWidth(), m.context.getHeight());
    clear(clearColour, false);
    m.bindTarget();
    // The world the projection shows (with none set, one point per pixel of the frame).
    const Size world{2 / m.target.projection[0], 2 / m.target.projection[5]};
    m.still.beginFrame(clearColour, world, m.target.viewport);
}

void Renderer::endFrame() {
    impl_->still.release(*this);
    flush();
    impl_->copyWindowFrame();
    impl_->last = impl_->current;
    impl_->context.present();
}

const Renderer::Stats& Renderer::getFrameStats() const {
    return impl_->last;
}
const Renderer::Stats& Renderer::getCurrentStats() const {
    return impl_->current;
}
void Renderer::flush() {
    impl_->still.release(*this);
    impl_->flush();
}

void Renderer::finish() {
    flush();
    glFinish();
}

void Renderer::drawQuad(const Quad& quad, const DrawState& state) {
    drawQuads(&quad, 1, state);
}

void Renderer::drawBeforeUse(Texture2D* texture, std::function<void()> draw) {
    if (!texture || !draw) return;
    texture->setPendingDraw(std::move(draw));
    impl_->pendingDraws.emplace_back(texture);
}

void Renderer::drawQuads(const Quad* quads, size_t count, const DrawState& state) {
    if (count == 0) return;
    Impl& m = *impl_;
    if (state.texture && state.texture->hasPendingDraw()) state.texture->drawPending();
    if (m.still.keeping()) {
        m.still.keepQuads(quads, count, state);
        return;
    }
    // A fully transparent quad drawn "over" changes nothing (touch layers, faded-out nodes):
    // skipping it saves a full-size fill. Stencil shapes still count, custom programs may
    // output anything, so those always go through.
    if (count == 1 && !state.program && !m.target.writingStencil &&
        (state.blend == BlendFunc::ALPHA_PREMULTIPLIED ||
         state.blend == BlendFunc::ALPHA_NON_PREMULTIPLIED) &&
        quads->bl.color.a == 0 && quads->br.color.a == 0 && quads->tl.color.a == 0 &&
        quads->tr.color.a == 0)
        return;
    bool same = !m.vertices.empty() && m.texture.get() == state.texture && m.blend == state.blend &&
                m.programState == state.program &&
                (!state.program || state.program->getVersion() == m.programVersion);
    if (!same) {
        m.flush();
        m.texture = RefPtr<Texture2D>(state.texture);
        m.blend = state.blend;
        m.programState = state.program;
        m.programStateRef = RefPtr<GLProgramState>(state.program);
        if (state.program) {
            m.programVersion = state.program->getVersion();
            m.uniforms = state.program->getUniforms();
        }
    }
    // The target's world rectangle: what lies outside it is never rasterised (nor what lies
    // outside the scissor).
    Rect world = m.scissored ? m.scissorWorld
                             : Rect(0, 0, 2 / m.target.projection[0], 2 / m.target.projection[5]);
    if (m.stencilScissored()) world = m.scissoredWorld(world);
    for (size_t q = 0; q < count; ++q) {
        const Quad& d = quads[q];
        m.current.area += visibleArea(d, world);
        if (m.allPixelExact) m.allPixelExact = state.texture && m.pixelExact(d, *state.texture);
    }
    if (!m.saved.empty() && !m.target.writingStencil) m.noteDrawn(quads, count, world);
    const Vertex* v = &quads[0].bl;
    if (m.allWhite || m.allOpaque) {
        for (size_t i = 0; i < count * 4; ++i) {
            m.allOpaque = m.allOpaque && v[i].color.a == 255;
            m.allWhite = m.allWhite && v[i].color == Color4B::WHITE;
        }
    }
    m.vertices.insert(m.vertices.end(), v, v + count * 4);
}

void Renderer::clear(const Color4F& c, bool depthAndStencil) {
    Impl& m = *impl_;
    m.still.release(*this);
    flush();
    m.applyScissor(false);  // the whole target, or setScissor's box
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilMask(0xFF);
    glDepthMask(GL_TRUE);
    glClearColor(c.r * c.a, c.g * c.a, c.b * c.a, c.a);
    glClearStencil(0);
    glClearDepthf(1);
    glClear(GL_COLOR_BUFFER_BIT |
            (depthAndStencil ? GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT : 0));
    m.applyClipState();
    if (!m.saved.empty() && c.a > 0)
        m.target.drawn = Rect(0, 0, 2 / m.target.projection[0], 2 / m.target.projection[5]);
}

Rect Renderer::getTargetDrawnBounds() const {
    return impl_->saved.empty() ? Rect::ZERO : impl_->target.drawn;
}

void Renderer::beginClipStencil(float alphaThreshold, bool inverted, const Rect& within) {
    Impl& m = *impl_;
    if (m.still.keeping()) {
        m.still.keepClip(StillPart::Clip::Begin, alphaThreshold, inverted, within);
        return;
    }
    flush();
    m.applyScissor(false);  // the level is reset everywhere (setScissor's box holds still)
    int level = int(m.target.clips.size());
    ClipLevel clip{inverted, level < kMaxClipLevels};
    if (!clip.active)
        logWarn("renderer: clipping nested deeper than %d levels is ignored", kMaxClipLevels);
    if (clip.active && m.saved.empty()) {
        m.moveToWindowFrame();
        m.attachStencil(true);
    } else if (clip.active) {
        m.lendStencil();
    }
    m.target.clips.push_back(clip);
    if (clip.active) {
        // Reset this level's bit everywhere: 1 where content may show by default (inverted).
        glEnable(GL_STENCIL_TEST);
        glStencilMask(1u << level);
        glClearStencil(inverted ? 0xFF : 0);
        glClear(GL_STENCIL_BUFFER_BIT);
        m.target.writingStencil = true;
        m.target.alphaThreshold = alphaThreshold;
        m.target.stencilWithin = within;
    }
    m.applyClipState();
}

void Renderer::endClipStencil() {
    if (impl_->still.keeping()) {
        impl_->still.keepClip(StillPart::Clip::EndStencil);
        return;
    }
    flush();
    impl_->target.writingStencil = false;
    impl_->applyClipState();
}

void Renderer::popClip() {
    Impl& m = *impl_;
    if (m.still.keeping()) {
        m.still.keepClip(StillPart::Clip::Pop);
        return;
    }
    flush();
    if (m.target.clips.empty()) return;
    m.target.clips.pop_back();
    m.target.writingStencil = false;
    if (m.target.clips.empty() && m.saved.empty()) m.attachStencil(false);
    if (m.target.clips.empty() && m.target.lentStencil) {
        m.takeBackStencil(m.target);
        m.bindTarget();
    }
    m.applyClipState();
}

int Renderer::getClipDepth() const {
    return int(impl_->target.clips.size()) + impl_->still.keptClipDepth();
}

void Renderer::setScissor(const Rect& pixels) {
    Impl& m = *impl_;
    m.still.release(*this);
    flush();
    const Rect& vp = m.target.viewport;
    const float sx = vp.size.width * m.target.projection[0] / 2,
                sy = vp.size.height * m.target.projection[5] / 2;  // pixels per point
    m.scissored = true;
    m.scissorPixels = pixels;
    m.scissorWorld = Rect((pixels.origin.x - vp.origin.x) / sx, (pixels.origin.y - vp.origin.y) / sy,
                          pixels.size.width / sx, pixels.size.height / sy);
    m.applyScissor(true);
}

void Renderer::clearScissor() {
    Impl& m = *impl_;
    flush();
    m.scissored = false;
    m.applyScissor(true);
}

void Renderer::keepStillParts(bool on) {
    if (on)
        impl_->still.addMark();
    else
        impl_->still.removeMark();
}

void Renderer::startStillPart() {
    impl_->still.start();
}

void Renderer::endStillPart() {
    impl_->still.end(*this);
}

void Renderer::pushRenderTarget(const RenderTargetInfo& info) {
    Impl& m = *impl_;
    m.still.release(*this);
    flush();
    m.saved.push_back(m.target);
    m.target = TargetFrame{};
    m.target.framebuffer = info.framebuffer;
    m.target.viewport = Rect(0, 0, float(info.width), float(info.height));
    const float d = info.density > 0 ? info.density : 1;
    ortho(m.target.projection, std::max(info.width, 1) / d, std::max(info.height, 1) / d);
    m.bindTarget();
}

void Renderer::popRenderTarget() {
    Impl& m = *impl_;
    m.still.release(*this);
    flush();
    if (m.saved.empty()) return;
    m.takeBackStencil(m.target);  // left with a clip open
    m.target = m.saved.back();
    m.saved.pop_back();
    if (m.target.lentStencil) {  // the same target drawn into within itself took it away
        glBindFramebuffer(GL_FRAMEBUFFER, m.target.framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  m.target.lentStencil);
    }
    m.bindTarget();
}

Image Renderer::readPixels(int x, int y, int width, int height) {
    if (width <= 0 || height <= 0) return {};
    {
        FrameTrace::Zone zone("read back: wait");
        finish();  // sends kept still draws too
    }
    FrameTrace::Zone zone("read back");
    // One buffer kept for every read-back: fresh pages for each capture cost more than the copy.
    std::vector<uint8_t>& buffer = impl_->readBuffer;
    if (buffer.size() < size_t(width) * height * 4) buffer.resize(size_t(width) * height * 4);
    readPixelsAsDrawn(x, y, width, height, buffer.data());
    return straightImage(buffer.data(), width, height, glPrefersBgra());
}

bool Renderer::readsBgra() {
    return glPrefersBgra();
}

void Renderer::readPixelsAsDrawn(int x, int y, int width, int height, uint8_t* out) {
    if (width <= 0 || height <= 0) return;
    flush();
    // Reading in the frame's own BGRA order is a plain copy for the driver.
    glReadPixels(x, y, width, height, glPrefersBgra() ? GL_BGRA_EXT : GL_RGBA, GL_UNSIGNED_BYTE,
                 out);
}

Image straightImage(const uint8_t* data, int width, int height, bool bgra) {
    const int ri = bgra ? 2 : 0, bi = bgra ? 0 : 2;
    // 255 / a in 16.16 fixed point, so un-premultiplying needs no division per pixel.
    static const auto inverse = [] {
        std::array<uint32_t, 256> t{};
        for (int a = 1; a < 256; ++a) t[a] = uint32_t((255u << 16) / a);
        return t;
    }();
    Image image(width, height);
    uint8_t* out = image.getData();
    size_t row = size_t(width) * 4;
    for (int r = 0; r < height; ++r) {  // GL rows run bottom-up
        const uint8_t* src = &data[size_t(height - 1 - r) * row];
        uint8_t* dst = out + size_t(r) * row;
        for (int i = 0; i < width; ++i, src += 4, dst += 4) {
            uint32_t a = src[3];
            dst[3] = uint8_t(a);
            if (a == 255) {
                dst[0] = src[ri];
                dst[1] = src[1];
                dst[2] = src[bi];
            } else if (a == 0) {
                dst[0] = dst[1] = dst[2] = 0;
            } else {
                uint32_t k = inverse[a];
                dst[0] = uint8_t(std::min<uint32_t>(255, (src[ri] * k + 0x8000) >> 16));
                dst[1] = uint8_t(std::min<uint32_t>(255, (src[1] * k + 0x8000) >> 16));
                dst[2] = uint8_t(std::min<uint32_t>(255, (src[bi] * k + 0x8000) >> 16));
            }
        }
    }
    return image;
}

Image Renderer::readScreen() {
    Impl& m = *impl_;
    m.still.release(*this);
    flush();
    glBindFramebuffer(GL_FRAMEBUFFER, m.frameFramebuffer());
    Image shot = readPixels(0, 0, m.context.getWidth(), m.context.getHeight());
    glBindFramebuffer(GL_FRAMEBUFFER, m.target.framebuffer);
    uint8_t* p = shot.getData();
    for (size_t i = 3; i < shot.getDataLen(); i += 4) p[i] = 255;  // the screen is opaque
    return shot;
}

bool Renderer::saveScreenshot(const std::string& path) {
    Image shot = readScreen();
    return !shot.empty() && shot.saveToFile(path, true);
}

}  // namespace engine
