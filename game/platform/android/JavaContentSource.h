#pragma once
// The packaged content read through an object of the Java side (on the device: the asset
// manager behind the ContentReader interface of android/). The object is kept as a global
// reference; each call runs on the calling thread, attached to the VM when needed.

#include <jni.h>

#include <memory>

#include "engine/platform/content_source.h"

class JavaContentSource : public engine::ContentSource {
public:
    // Null when `reader` lacks one of the ContentReader methods (logged once).
    static std::shared_ptr<JavaContentSource> create(JNIEnv* env, jobject reader);
    ~JavaContentSource() override;

    bool isFile(const std::string& name) const override;
    bool isFolder(const std::string& name) const override;
    std::optional<std::vector<uint8_t>> read(const std::string& name) const override;
    int countFiles(const std::string& name) const override;

private:
    JavaContentSource() = default;
    JNIEnv* env() const;
    // Calls a (Ljava/lang/String;)Z method; false when it threw.
    bool ask(jmethodID method, const std::string& name) const;

    JavaVM* vm_ = nullptr;
    jobject reader_ = nullptr;
    jmethodID isFile_ = nullptr, isFolder_ = nullptr, read_ = nullptr, countFiles_ = nullptr;
};
