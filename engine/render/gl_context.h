#pragma once
// GL contexts: where the renderer's frames go. A HeadlessContext renders into an off-screen
// framebuffer of the frame size (EGL on Mesa's surfaceless platform; tests, benchmarks and
// the headless runner use it). A WindowContext owns an SDL2 window with an OpenGL ES 2
// context. Both are found at run time; create() returns null and fills `error` when the
// platform has no such context (no EGL device, no display).
//
// Frames have colour only: Mesa's software rasteriser draws rectangles through a much faster
// path into frames without depth and stencil; the renderer brings its own stencil for the
// frames that clip.
//
// One context is current at a time, on the main thread. The context outlives every
// renderer, texture and program made while it was current. A context may also lend a
// WorkerContext: a second context sharing its textures, current on one other thread.

#include <memory>
#include <string>

namespace engine {

// A context that shares textures with the one that made it, for one worker thread. A texture
// made in it may be used by the game's context once the worker has finished it (glFinish)
// and the game thread binds it afresh. Destroyed on any thread once released.
class WorkerContext {
public:
    // Shares the EGL context current on the calling thread (a context the platform made, as
    // Android's view does); null without one or when the driver refuses.
    static std::unique_ptr<WorkerContext> shareCurrent();
    virtual ~WorkerContext() = default;
    virtual bool makeCurrent() = 0;  // on the worker thread; false when the driver refuses
    virtual void release() = 0;      // on the worker thread, before it ends
};

class GLContext {
public:
    virtual ~GLContext() = default;
    virtual int getWidth() const = 0;  // frame size in pixels
    virtual int getHeight() const = 0;
    // The framebuffer object that holds the frame (0 for a window's own framebuffer).
    virtual unsigned getFramebuffer() const = 0;
    virtual void makeCurrent() = 0;
    virtual void present() = 0;  // shows the frame (a swap; nothing headless)
    // Re-sizes the frame (a window follows its own size; headless re-allocates its buffers).
    virtual void resize(int width, int height) = 0;
    // A context sharing this one's textures, for a worker thread; null when the platform
    // offers none (the game thread then makes every texture itself).
    virtual std::unique_ptr<WorkerContext> makeWorkerContext() { return nullptr; }
};

class HeadlessContext : public GLContext {
public:
    // A current GLES2 context with a width x height RGBA8 frame.
    static std::unique_ptr<HeadlessContext> create(int width, int height,
                                                   std::string* error = nullptr);
    ~HeadlessContext() override;
    int getWidth() const override { return width_; }
    int getHeight() const override { return height_; }
    unsigned getFramebuffer() const override { return fbo_; }
    void makeCurrent() override;
    // Waits until the frame is rasterised: nothing shows it, and without the wait a driver
    // that rasterises later (llvmpipe) queues frame after frame and its time goes uncounted.
    void present() override;
    void resize(int width, int height) override;
    std::unique_ptr<WorkerContext> makeWorkerContext() override;

private:
    HeadlessContext() = default;
    bool allocate(int width, int height);
    void release();
    void* display_ = nullptr;  // EGLDisplay
    void* context_ = nullptr;  // EGLContext
    int width_ = 0, height_ = 0;
    unsigned fbo_ = 0, colour_ = 0, colourTexture_ = 0;
};

class WindowContext : public GLContext {
public:
    // Opens an SDL2 window (resizable; fullscreen desktop when asked) with a GLES2 context.
    // Null and a clear `error` when there is no display.
    static std::unique_ptr<WindowContext> create(const std::string& title, int width, int height,
                                                 bool fullscreen, std::string* error = nullptr);
    ~WindowContext() override;
    int getWidth() const override;  // drawable size in pixels
    int getHeight() const override;
    unsigned getFramebuffer() const override { return 0; }
    void makeCurrent() override;
    void present() override;
    void resize(int width, int height) override;
    void setVsync(bool on);
    void* getSDLWindow() const { return window_; }  // SDL_Window*, for the host's event loop

private:
    WindowContext() = default;
    void* window_ = nullptr;   // SDL_Window*
    void* context_ = nullptr;  // SDL_GLContext
};

}  // namespace engine
