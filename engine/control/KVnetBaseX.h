#pragma once
// The network control "kvnet.KVnetBaseX": one TKVnetBase reached by dispatch identifier,
// with its progress events raised on the connected sink.
#include <memory>

#include "engine/network/TKVnetBase.h"
#include "platform/automation/DispatchObject.h"

namespace kvnet {

class TKVnetBaseX : public platform::automation::DispatchObject {
 public:
  // Event identifiers of IKVnetBaseXEvents.
  enum : platform::automation::DISPID {
    ev_OnAttributeCreateProgress = 1,
    ev_OnAttributeLoadProgress = 2,
    ev_OnNWCreateProgress = 3,
    ev_OnNWLoadProgress = 4,
    ev_OnNWExportProgress = 5,
    ev_OnAnalyzeProgress = 201,
  };

  TKVnetBaseX();
  TKVnetBase& Net() { return *net_; }
  int32_t Identifier() const { return handle_; }

 protected:
  ~TKVnetBaseX() override;

 private:
  void InitializeControl();
  void DefineMembers();
  void RaiseProgress(platform::automation::DISPID id, uint8_t progress);
  void RaiseStoppable(platform::automation::DISPID id, platform::automation::Variant progress, bool& stop);
  std::unique_ptr<TKVnetBase> net_;
  int32_t handle_ = 0;
};

}  // namespace kvnet
