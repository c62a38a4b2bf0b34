#pragma once
// The network control "kvnet.KVnetBaseX": one TKVnetBase reached by dispatch identifier,
// with its progress events raised on the connected sink.
#include <memory>

#include "engine/control/DispatchIds.h"
#include "engine/network/TKVnetBase.h"
#include "platform/automation/DispatchObject.h"

namespace kvnet {

class TKVnetBaseX : public platform::automation::DispatchObject {
 public:
  TKVnetBaseX();
  TKVnetBase& Net() { return *net_; }
  int32_t Identifier() const { return handle_; }

 protected:
  ~TKVnetBaseX() override;

 private:
  void InitializeControl();
  void DefineMembers();
  void RaiseProgress(NetEvent id, uint8_t progress);
  void RaiseStoppable(NetEvent id, platform::automation::Variant progress, bool& stop);
  std::unique_ptr<TKVnetBase> net_;
  int32_t handle_ = 0;
};

}  // namespace kvnet
