#pragma once
// A failed late-bound call as the caller sees it: the result code and, when the member
// raised an error, its message.
#include <stdexcept>
#include <string>

#include "platform/automation/Variant.h"

namespace platform::automation {

class AutomationError : public std::runtime_error {
 public:
  AutomationError(HRESULT code, const std::string& description)
      : std::runtime_error(description.empty() ? CodeText(code) : description), code_(code), description_(description) {}
  explicit AutomationError(HRESULT code) : AutomationError(code, std::string()) {}
  HRESULT Code() const { return code_; }
  // The member's own message; empty when the failure came from the layer itself.
  const std::string& Description() const { return description_; }
  static std::string CodeText(HRESULT code);

 private:
  HRESULT code_;
  std::string description_;
};

}  // namespace platform::automation
