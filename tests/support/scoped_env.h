/*
 * The constructor saves the old value before overwriting it, and the destructor puts it back or,
 * if there was none, removes the variable.
 */
#pragma once

// An environment variable set for the life of the object, then restored.

#include <stdlib.h>

#include <optional>
#include <string>

namespace txrv::testing {

class ScopedEnv {
  public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        // Copied at once, since the pointer from getenv may not survive the Set that follows.
        if (const char* old = getenv(name)) previous_ = old;
        Set(name, value.c_str());
    }
    ~ScopedEnv() {
        if (previous_) {
            Set(name_, previous_->c_str());
        } else {
            Unset(name_);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
#ifdef _WIN32
    static void Set(const char* name, const char* value) { _putenv_s(name, value); }
    static void Unset(const char* name) { _putenv_s(name, ""); }  // an empty value removes it
#else
    static void Set(const char* name, const char* value) { setenv(name, value, 1); }
    static void Unset(const char* name) { unsetenv(name); }
#endif

    // Only the pointer is kept, so the name must outlive this object.
    const char* name_;
    std::optional<std::string> previous_;
};

}  // namespace txrv::testing
