#pragma once
// The routing engine's network control, `KVnet` ("kvnet.KVnetBaseX"), as the program calls
// it: one method per member it uses, sending the member's identifier and argument types.
// Results are the member's codes; a call that fails raises AutomationError, which the
// caller may skip as one step.
#include <QString>
#include <cstdint>
#include <functional>

#include "app/route/EngineControl.h"

class NetControl : public EngineControl<kvnet::NetMember> {
 public:
  NetControl() = default;
  explicit NetControl(platform::automation::AutomationObject control);
  NetControl(NetControl&& o) noexcept = default;
  NetControl& operator=(NetControl&& o) noexcept;
  ~NetControl();

  // Creates the control by its ProgID; raises AutomationError when it cannot be created.
  static NetControl Create();

  void NWUnLoad();
  void SetEncryptionKey(int32_t key);     // property put
  int32_t Identifier();                   // what CalcControl::SetNet takes
  void SetCoord(int32_t coord);           // property put; 10 = longitude and latitude
  void SetGISformat(int32_t format);      // property put; 0 = MIF
  void SetUnits(int32_t units);           // property put; 0 = km, 1 = miles
  void SetDirectory(const QString& folder);  // property put, the text passed by reference
  int32_t NWLoad();
  void SetSpeed(int16_t roadClass, float speed);
  int32_t AttributeLoad(bool oneway);
  int32_t RoadNameLoad(int32_t id, bool cache);
  void SetMode(int16_t mode);  // property put
  // The outputs keep their values when the control leaves them untouched (a refusal).
  int32_t Coordinate2Location(double lon, double lat, int32_t& link, double& percent, int32_t& side, double& dist,
                              double& lonNew, double& latNew);
  int32_t Coordinate2LocationSimple(double lon, double lat, int32_t& link, double& percent);
  int32_t CloseLink(int32_t link, int16_t code);

  // Connects `handler` to the load-progress event (percent), which the control raises from
  // inside NWLoad; an empty handler disconnects.
  void OnNWLoadProgress(std::function<void(uint8_t progress)> handler);

 private:
  void Disconnect() noexcept;
  platform::automation::Ref<platform::automation::IDispatch> sink_;
};
