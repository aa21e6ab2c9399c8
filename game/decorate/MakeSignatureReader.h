#pragma once
// MakeSignatureReader: the pen colours and tag background colours, by index, from the colour
// file "PNG/3jelly gum dorp/decoration/pencil/MakeSignature.plist" (arrays "penColor" and
// "bgColor" of "r,g,b" strings, 0..255). One instance, loaded on first use, never released.
// Any index outside a list, a missing list or a missing file gives black.

#include <string>

#include "engine/base/math_types.h"
#include "engine/platform/value.h"

class MakeSignatureReader {
public:
    static const char* const kFile;
    static MakeSignatureReader* getInstance();

    engine::Color3B getPenColor(int index) const { return colorAt("penColor", index); }
    engine::Color3B getBgColor(int index) const { return colorAt("bgColor", index); }

    // Reloads the colour file (tests and content checks point the search paths elsewhere).
    void load(const std::string& file = kFile);

private:
    MakeSignatureReader() { load(); }
    engine::Color3B colorAt(const std::string& key, int index) const;
    engine::ValueMap colours_;
};
