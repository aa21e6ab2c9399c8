// libFuzzer entry for the pen colour file: any bytes as the colour plist, then every colour
// the writing screen may ask for.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "game/decorate/MakeSignatureReader.h"
#include "quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    quietLog();
    static const std::string file = "/tmp/glimmer-signature-fuzz-" + std::to_string(::getpid()) + ".plist";
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    MakeSignatureReader* reader = MakeSignatureReader::getInstance();
    reader->load(file);
    for (int i = -1; i < 12; ++i) {
        (void)reader->getPenColor(i);
        (void)reader->getBgColor(i);
    }
    return 0;
}
