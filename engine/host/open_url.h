#pragma once
// The web browser call: opens an http(s) address in the desktop's browser (xdg-open, started
// directly, never through a shell, so an address cannot run commands). Any other scheme is
// refused with one log line. The request goes through engine::outbound first, so a sandboxed
// run only records it. Returns false when refused or when the opener cannot be started.
// Does not wait.

#include <string>

namespace engine {

bool openURL(const std::string& url);

}  // namespace engine
