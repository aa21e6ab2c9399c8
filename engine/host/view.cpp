/*
 * Keeps one view and the host's factory for it in function-local statics. ensure() hands back the
 * existing view or else runs the factory, which is expected to call install() before it returns
 * true, since the result is then read back from the static.
 */
#include "engine/host/view.h"

#include <memory>

#include "engine/base/log.h"

namespace engine {
namespace {

std::unique_ptr<View>& theView() {
    static std::unique_ptr<View> v;
    return v;
}
std::function<bool(const std::string&)>& theFactory() {
    static std::function<bool(const std::string&)> f;
    return f;
}

}  // namespace

View* View::get() {
    return theView().get();
}

View* View::ensure(const std::string& name) {
    if (theView()) return theView().get();
    if (!theFactory()) {
        logWarn("View: no host can make the view \"%s\"", name.c_str());
        return nullptr;
    }
    if (!theFactory()(name)) return nullptr;
    return theView().get();
}

Size View::getFrameSize() const {
    return frameSize_ ? frameSize_() : Size{};
}

void View::setFactory(std::function<bool(const std::string&)> factory) {
    theFactory() = std::move(factory);
}

View* View::install(const std::string& name, std::function<Size()> frameSize) {
    // Any earlier view is destroyed here, and pointers got from get() or ensure() die with it.
    theView() = std::unique_ptr<View>(new View());
    theView()->name_ = name;
    theView()->frameSize_ = std::move(frameSize);
    return theView().get();
}

void View::reset() {
    theView().reset();
    theFactory() = nullptr;
}

}  // namespace engine
