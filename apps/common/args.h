#pragma once
// Small command-line helpers shared by the programs (header only).

#include <cstdio>
#include <cstdlib>
#include <string>

namespace apps {

// "WxH" with both positive; false otherwise.
inline bool parseSize(const std::string& text, int& w, int& h) {
    int a = 0, b = 0;
    char x = 0, extra = 0;
    if (std::sscanf(text.c_str(), "%d%c%d%c", &a, &x, &b, &extra) != 3 || (x != 'x' && x != 'X'))
        return false;
    if (a <= 0 || b <= 0 || a > 16384 || b > 16384) return false;
    w = a;
    h = b;
    return true;
}

// A whole number >= 0; false otherwise.
inline bool parseCount(const std::string& text, unsigned long long& out) {
    if (text.empty() || text[0] == '-') return false;
    char* end = nullptr;
    out = std::strtoull(text.c_str(), &end, 10);
    return end && *end == '\0';
}

// Walks argv: `next()` gives the value after an option, or reports it missing.
class ArgReader {
public:
    ArgReader(int argc, char** argv) : argc_(argc), argv_(argv) {}
    bool more() const { return i_ + 1 < argc_; }
    std::string take() { return argv_[++i_]; }
    bool value(const std::string& option, std::string& out) {
        if (!more()) {
            std::fprintf(stderr, "%s: %s needs a value\n", argv_[0], option.c_str());
            return false;
        }
        out = take();
        return true;
    }

private:
    int argc_;
    char** argv_;
    int i_ = 0;
};

}  // namespace apps
