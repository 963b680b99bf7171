// Sets (or, with nullptr, removes) one environment variable for the life of
// the object and restores the old state afterwards (test helper).
#pragma once
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/environment.h"

class EnvOverride {
 public:
  EnvOverride(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    Apply(value);
  }
  ~EnvOverride() { Apply(old_ ? old_->c_str() : nullptr); }
  EnvOverride(const EnvOverride&) = delete;
  EnvOverride& operator=(const EnvOverride&) = delete;

 private:
  void Apply(const char* value) {
    Platform::SetEnvironmentValue(name_.c_str(), value);
  }
  std::string name_;
  std::optional<std::string> old_;
};
