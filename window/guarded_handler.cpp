/*
 * Turns an exception from a handler into one showError call: a std::exception gives its what(),
 * anything else a translated fixed text.
 */
#include "window/guarded_handler.h"

#include <exception>

#include "i18n/tr.h"

namespace txrv::window {

void RunGuarded(const std::function<void()>& handler,
                const std::function<void(std::string_view message)>& showError) {
    try {
        handler();
    } catch (const std::exception& e) {
        showError(e.what());
    } catch (...) {
        showError(i18n::Tr("Unknown error"));
    }
}

}  // namespace txrv::window
