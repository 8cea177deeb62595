#pragma once
// Keeps the installation's lifetime ad revenue (US dollars, preference
// "QZ_LIFETIME_REVENUE") and logs the once-only "ad_revenue_over_" events as it passes
// each floor (strictly greater).
#include <string>
#include <vector>

#include "platform/runtime/Component.h"

namespace Mireo::VidavIzudid {

class AdImpressionTracker : public Platform::Component {
 public:
  static constexpr const char* kObjectName = "AdImpressionTracker";
  static constexpr const char* kLifetimeRevenueKey = "QZ_LIFETIME_REVENUE";

  void OnCreate() override { Load(); }
  void Load();
  // Revenue may be absent (the floors are still checked).
  void IncreaseLifetimeRevenue(const double* revenue);

  double lifetimeRevenue() const { return m_lifetimeRevenue; }
  int actualFloor() const { return m_actualFloor; }
  const std::vector<double>& revenueFloors() const { return m_revenueFloors; }
  // "ad_revenue_over_0_1" for 0.1, "ad_revenue_over_1" for 1.0.
  static std::string FloorEventName(double floor);

 private:
  std::vector<double> m_revenueFloors{0.1, 0.2, 0.3, 0.4, 0.5, 1.0, 2.0};
  int m_actualFloor = 0;
  double m_lifetimeRevenue = 0;
};

}  // namespace Mireo::VidavIzudid
