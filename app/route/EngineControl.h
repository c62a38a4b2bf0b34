#pragma once
// What the two engine controls' typed views share: the late-bound object and calls that take
// a named member, so no dispatch number is written outside the identifier header.
#include <initializer_list>
#include <span>
#include <utility>

#include "engine/control/DispatchIds.h"
#include "platform/automation/Client.h"

template <class Member>
class EngineControl {
 public:
  // False when no control was created; every call then raises AutomationError (E_POINTER).
  explicit operator bool() const { return static_cast<bool>(control_); }

 protected:
  EngineControl() = default;
  explicit EngineControl(platform::automation::AutomationObject control) : control_(std::move(control)) {}

  platform::automation::Variant Call(Member m, std::initializer_list<platform::automation::Variant> args = {}) {
    return control_.Call(kvnet::DispId(m), args);
  }
  // For members with outputs: they are written through the by-reference variants in `args`.
  platform::automation::Variant Call(Member m, std::span<platform::automation::Variant> args) {
    return control_.Call(kvnet::DispId(m), args);
  }
  void Put(Member m, platform::automation::Variant value) { control_.Put(kvnet::DispId(m), std::move(value)); }

  platform::automation::AutomationObject control_;
};
