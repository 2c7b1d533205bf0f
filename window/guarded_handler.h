#pragma once

#include <functional>
#include <string_view>

namespace txrv::window {

// Runs a window's handler: an exception ends the handler alone, its message (Windows-1250)
// goes to showError, and the window goes on. Nothing leaves into the toolkit's event loop.
void RunGuarded(const std::function<void()>& handler,
                const std::function<void(std::string_view message)>& showError);

}  // namespace txrv::window
