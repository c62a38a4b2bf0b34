#pragma once
// The routing engine's calculation control, `KVcalc` ("kvnet.KVcalcX"), as the program calls
// it: one method per member it uses, sending the member's identifier and argument types.
// Results are the member's codes; a call that fails raises AutomationError, which the
// caller may skip as one step.
#include <QString>
#include <cstdint>

#include "app/route/EngineControl.h"

class CalcControl : public EngineControl<kvnet::CalcMember> {
 public:
  CalcControl() = default;
  explicit CalcControl(platform::automation::AutomationObject control);

  // Creates the control by its ProgID; raises AutomationError when it cannot be created.
  static CalcControl Create();

  int32_t SetNet(int32_t netIdentifier);  // NetControl::Identifier of the network to bind
  void SetFastest();
  float OptimumAlpha();
  void SetAlpha(float alpha);  // property put
  int32_t ExtraVarCreate();
  int32_t LocationListSet(int32_t index, int32_t link, double percent);
  int32_t ViaListSet(int32_t index, const QString& name, double stayMinutes);
  int32_t LocationListGetNewPos(int32_t index);
  // `startTime` is a date (days since 1899-12-30); `listnum` is sent by reference. The
  // outputs keep their values when the control leaves them untouched.
  int32_t RouteList(const QString& filename, int32_t tspmode, int32_t listmode, int32_t listnum, int32_t concatmode,
                    double offroadspeed, double startTime, int32_t timeformat, bool vialist, int32_t roadNameId,
                    double& distance, double& time);
};
