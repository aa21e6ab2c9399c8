/*
 * Renders with GLES2 without a window: a context is made current with no surface, and a
 * framebuffer object takes the place of the screen. Creation goes from extension check to display,
 * config, context and frame, and each step undoes the earlier ones when it fails. The frame lives
 * in GL objects owned by that context, so the context must be current before they are made or
 * deleted. A second context can be derived from whichever one is current, sharing its textures
 * with another thread.
 */
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstring>

#include "engine/base/log.h"
#include "engine/render/gl.h"
#include "engine/render/gl_context.h"

namespace engine {
namespace {

// Surfaceless where the display allows it (a worker only makes and frees textures, it never
// draws into a frame), else on a 1x1 pbuffer.
class EglWorkerContext : public WorkerContext {
public:
    // Takes over the context and the surface, which the destructor frees; the display is only
    // borrowed. A surface of EGL_NO_SURFACE means the context runs surfaceless.
    EglWorkerContext(EGLDisplay display, EGLContext context, EGLSurface surface)
        : display_(display), context_(context), surface_(surface) {}
    ~EglWorkerContext() override {
        // EGL puts off destroying a context that is still current on some thread until it is let
        // go there, so release() should run on the worker thread first.
        eglDestroyContext(display_, context_);
        if (surface_ != EGL_NO_SURFACE) eglDestroySurface(display_, surface_);
    }
    // Call this on the thread that will use the context, since EGL binds a context to the calling
    // thread and allows it on one thread at a time.
    bool makeCurrent() override {
        return eglMakeCurrent(display_, surface_, surface_, context_);
    }
    void release() override {
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }

private:
    EGLDisplay display_;
    EGLContext context_;
    EGLSurface surface_;
};

// The error text is optional: a null pointer means the caller only looks at the null result.
void setError(std::string* error, const std::string& text) {
    if (error) *error = text;
}

// Mesa's surfaceless platform needs no display server and no device node: llvmpipe renders
// into memory, so tests and the headless runner work on any machine.
EGLDisplay openSurfacelessDisplay() {
    // The function belongs to an EGL extension, so it is looked up at run time rather than linked.
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) return EGL_NO_DISPLAY;
    return getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
}

}  // namespace

std::unique_ptr<HeadlessContext> HeadlessContext::create(int width, int height,
                                                         std::string* error) {
    if (width <= 0 || height <= 0) {
        setError(error, "headless context: frame size must be positive");
        return nullptr;
    }
    // Asking with EGL_NO_DISPLAY lists the client extensions, which are known before a display
    // exists. An EGL without such a list returns null, hence the null test before the string is
    // built.
    const char* extensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!extensions ||
        std::string(extensions).find("EGL_MESA_platform_surfaceless") == std::string::npos) {
        setError(error, "headless context: EGL has no surfaceless platform (Mesa's EGL missing?)");
        return nullptr;
    }
    EGLDisplay display = openSurfacelessDisplay();
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
        setError(error, "headless context: cannot initialise the surfaceless EGL display");
        return nullptr;
    }
    // The bound API is state of the calling thread and decides what kind of context
    // eglCreateContext makes, so it has to come first.
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        eglTerminate(display);
        setError(error, "headless context: EGL has no OpenGL ES");
        return nullptr;
    }
    const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_SURFACE_TYPE,
                                    EGL_PBUFFER_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // The call can succeed and still match nothing, so the count is tested as well as the result.
    if (!eglChooseConfig(display, configAttribs, &config, 1, &count) || count == 0) {
        // Surfaceless contexts need no surface type; some drivers list their configs only so.
        const EGLint anyAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_NONE};
        if (!eglChooseConfig(display, anyAttribs, &config, 1, &count) || count == 0) {
            eglTerminate(display);
            setError(error, "headless context: no GLES2 config");
            return nullptr;
        }
    }
    const EGLint contextAttribs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttribs);
    if (context == EGL_NO_CONTEXT) {
        eglTerminate(display);
        setError(error, "headless context: cannot create a GLES2 context");
        return nullptr;
    }
    // No surface is passed, so this fails on a driver that cannot run a context without one. From
    // here on GL calls work, which allocate() relies on.
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        eglDestroyContext(display, context);
        eglTerminate(display);
        setError(error, "headless context: cannot make the context current without a surface");
        return nullptr;
    }
    std::unique_ptr<HeadlessContext> ctx(new HeadlessContext());
    // Once both handles are stored the object owns the context, so a failed allocate() below is
    // cleaned up by its destructor when the pointer goes out of scope.
    ctx->display_ = display;
    ctx->context_ = context;
    if (!ctx->allocate(width, height)) {
        setError(error, "headless context: cannot allocate the frame buffers");
        return nullptr;
    }
    return ctx;
}

// Replaces the frame with a new one of the given size and leaves its framebuffer bound. The old
// pixels are lost. It needs this context current, and returns false when neither kind of colour
// buffer gives a complete framebuffer.
bool HeadlessContext::allocate(int width, int height) {
    release();
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    bool ok = false;
    if (glPrefersBgra()) {
        // A BGRA texture as the frame keeps the software rasteriser on its fast path.
        glGenTextures(1, &colourTexture_);
        glBindTexture(GL_TEXTURE_2D, colourTexture_);
        // GLES2 wants the internal format and the pixel format to be the same, so BGRA is given
        // twice. The null pointer reserves storage without filling it.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_BGRA_EXT, width, height, 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE,
                     nullptr);
        // The default minifying filter expects mipmaps, which this texture lacks; without this
        // line it could not be sampled.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colourTexture_,
                               0);
        ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        if (!ok) {
            // Deleting a texture attached to the bound framebuffer also detaches it, so the
            // attachment is free for the renderbuffer below. The zeroed name keeps release() from
            // deleting it again.
            glDeleteTextures(1, &colourTexture_);
            colourTexture_ = 0;
        }
    }
    // Reached when BGRA is not preferred or its framebuffer was incomplete, so a frame has either
    // a texture or a renderbuffer, not both.
    if (!ok) {
        glGenRenderbuffers(1, &colour_);
        glBindRenderbuffer(GL_RENDERBUFFER, colour_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
        ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    width_ = width;
    height_ = height;
    // A context first made current without a surface starts with an empty viewport, and a resize
    // changes the frame, so it is set here on each allocation.
    glViewport(0, 0, width, height);
    return ok;
}

// Zero stands for "no object", so calling this twice, or before the first allocation, does
// nothing. The names mean something only in their own context, which must be current.
void HeadlessContext::release() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (colour_) glDeleteRenderbuffers(1, &colour_);
    if (colourTexture_) glDeleteTextures(1, &colourTexture_);
    fbo_ = colour_ = colourTexture_ = 0;
}

HeadlessContext::~HeadlessContext() {
    if (!display_) return;
    // Another context may be current on this thread, and deleting by name there would hit that
    // context's objects instead.
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_);
    release();
    // Unbinding first lets the context be destroyed at once instead of lingering while it is
    // current. The thread is left with no context.
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display_, context_);
    // The display is shared by every context of the process; terminating it would pull the
    // rug from under another live context, and EGL releases it at exit.
}

void HeadlessContext::makeCurrent() {
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_);
}

// Leaves this context current on the calling thread, because sharing starts from the current one.
std::unique_ptr<WorkerContext> HeadlessContext::makeWorkerContext() {
    makeCurrent();
    return WorkerContext::shareCurrent();
}

// Must run on the thread where the context to share is current, and returns null if there is none.
// The new context is not made current here; the worker does that on its own thread.
std::unique_ptr<WorkerContext> WorkerContext::shareCurrent() {
    EGLDisplay display = eglGetCurrentDisplay();
    EGLContext shared = eglGetCurrentContext();
    if (display == EGL_NO_DISPLAY || shared == EGL_NO_CONTEXT) return nullptr;
    // The version starts at 2 so that a failed version query still leaves a usable value.
    EGLint configId = 0, version = 2;
    if (!eglQueryContext(display, shared, EGL_CONFIG_ID, &configId)) return nullptr;
    eglQueryContext(display, shared, EGL_CONTEXT_CLIENT_VERSION, &version);
    // Looks up the config of the current context by its id, so that both contexts are made from
    // the same one and can share objects.
    const EGLint pick[] = {EGL_CONFIG_ID, configId, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglChooseConfig(display, pick, &config, 1, &count) || count == 0) return nullptr;
    const EGLint contextAttribs[] = {EGL_CONTEXT_CLIENT_VERSION, version, EGL_NONE};
    EGLContext worker = eglCreateContext(display, config, shared, contextAttribs);
    if (worker == EGL_NO_CONTEXT) return nullptr;
    EGLSurface surface = EGL_NO_SURFACE;
    const char* extensions = eglQueryString(display, EGL_EXTENSIONS);
    // Without surfaceless support a context needs some surface to become current, so one pixel is
    // enough.
    if (!extensions || !std::strstr(extensions, "EGL_KHR_surfaceless_context")) {
        const EGLint size[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        surface = eglCreatePbufferSurface(display, config, size);
        if (surface == EGL_NO_SURFACE) {  // a window's config may have no pbuffers
            eglDestroyContext(display, worker);
            return nullptr;
        }
    }
    return std::make_unique<EglWorkerContext>(display, worker, surface);
}

void HeadlessContext::present() {
    // There is no surface to swap, so presenting means waiting until the GL work issued so far is
    // complete.
    glFinish();
}

void HeadlessContext::resize(int width, int height) {
    // A size of zero or less, as well as an unchanged size, keeps the present frame and its
    // pixels.
    if (width <= 0 || height <= 0 || (width == width_ && height == height_)) return;
    makeCurrent();
    if (!allocate(width, height))
        logError("headless context: cannot resize the frame to %dx%d", width, height);
}

}  // namespace engine
