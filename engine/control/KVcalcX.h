#pragma once
// The calculation control "kvnet.KVcalcX": one TKVcalc reached by dispatch identifier,
// bound to a network control of the same library through SetNet.
#include <memory>

#include "engine/calc/TKVcalc.h"
#include "engine/control/DispatchIds.h"
#include "platform/automation/DispatchObject.h"

namespace kvnet {

class TKVcalcX : public platform::automation::DispatchObject {
 public:
  TKVcalcX();
  TKVcalc& Calc() { return *calc_; }
  // The window handle of this control (a calculation control has no Identifier member).
  int32_t WindowHandle() const { return handle_; }
  // Binds the network control of that handle: 0, -1 no control, -2 not a network.
  int32_t SetNet(int32_t handle);

 protected:
  ~TKVcalcX() override;

 private:
  void InitializeControl();
  void DefineMembers();
  std::unique_ptr<TKVcalc> calc_;
  int32_t handle_ = 0;
};

}  // namespace kvnet
