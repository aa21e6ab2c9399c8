#pragma once
// The device's album picker ("openAlumn" "()V" of "com/common/alumn/AlumnAdapter"). The
// chosen file's path comes back through MainThreadCall (message 1); on the game thread the
// picture is loaded and handed to the result callback as a texture, or null when it could
// not be loaded. One function-local instance.

#include <functional>
#include <string>

namespace engine { class Image; class Texture2D; }

class AlumnAdapter {
public:
    static AlumnAdapter& getInstance();

    void openAlumn();                       // "not fount======" when nobody answers
    void saveToAlumn(engine::Image* image) {}
    // Game thread: the picture at `path` to the result callback (if set).
    void resultReady(const std::string& path);

    std::function<void(engine::Texture2D*)> resultCallback;

private:
    AlumnAdapter() = default;
};
