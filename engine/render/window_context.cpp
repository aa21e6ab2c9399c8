/*
 * Opens an SDL window with an OpenGL ES 2 context and wraps both in one object that owns them.
 * create runs in a fixed order of video subsystem, driver check, GL attributes, window and
 * context, and a failed step returns null with the reason in error. The other methods pass the two
 * stored handles on to SDL, so they rely on create having succeeded.
 */
#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>

#include "engine/render/gl.h"
#include "engine/render/gl_context.h"

namespace engine {

std::unique_ptr<WindowContext> WindowContext::create(const std::string& title, int width,
                                                     int height, bool fullscreen,
                                                     std::string* error) {
    auto fail = [&](const std::string& what) -> std::unique_ptr<WindowContext> {
        // SDL_GetError is read here, before any later SDL call can replace its message. The caller
        // may pass null for error and then learns of the failure from the null result alone.
        if (error) *error = "window: " + what + ": " + SDL_GetError();
        return nullptr;
    };
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return fail("no display (SDL video cannot start; is DISPLAY or WAYLAND_DISPLAY set?)");
    // Without a display SDL falls back to drivers that show nothing; a window nobody can see
    // is a fault, unless someone asked for such a driver by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) &&
        !std::getenv("SDL_VIDEODRIVER")) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        if (error)
            *error =
                "window: no display (set DISPLAY or WAYLAND_DISPLAY, or use the headless runner)";
        return nullptr;
    }
    // SDL reads these attributes when the window and context are made, so they must be set before
    // both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // the renderer brings a stencil where it clips
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!window) return fail("cannot open a window");
    SDL_GLContext context = SDL_GL_CreateContext(window);
    // No WindowContext exists yet to own the window, so it is destroyed by hand.
    if (!context) {
        SDL_DestroyWindow(window);
        return fail("cannot create an OpenGL ES 2 context");
    }
    std::unique_ptr<WindowContext> ctx(new WindowContext());
    ctx->window_ = window;
    ctx->context_ = context;
    SDL_GL_MakeCurrent(window, context);
    return ctx;
}

WindowContext::~WindowContext() {
    // The context goes before the window it was created for.
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
}

// Gives drawable pixels, not window units: with high DPI on, a window 800 units wide can report
// 1600.
int WindowContext::getWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &w, &h);
    return w;
}

int WindowContext::getHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &w, &h);
    return h;
}

void WindowContext::makeCurrent() {
    SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_), static_cast<SDL_GLContext>(context_));
}

void WindowContext::present() {
    SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_));
}

// Takes window units, so the numbers may differ from what getWidth and getHeight then report.
void WindowContext::resize(int width, int height) {
    SDL_SetWindowSize(static_cast<SDL_Window*>(window_), width, height);
}

// The swap interval belongs to the current context, so makeCurrent must have picked this one.
void WindowContext::setVsync(bool on) {
    SDL_GL_SetSwapInterval(on ? 1 : 0);
}

}  // namespace engine
