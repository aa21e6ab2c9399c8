#pragma once
// The web browser call: opens an address in the desktop's browser (xdg-open, started
// directly, never through a shell, so an address cannot run commands). Returns false, with
// one log line, for an empty address or when the opener cannot be started. Does not wait.

#include <string>

namespace engine {

bool openURL(const std::string& url);

}  // namespace engine
