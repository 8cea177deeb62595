#pragma once
// The controller of one ad unit: its placement queues, filled by the waterfall source,
// and the presenters it hands out.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/crosspromo/AdQueue.h"
#include "framework/crosspromo/CrossPromoTypes.h"

namespace Vantor::CrossPromo {

class IAd;

class IAdUnitController {
 public:
  virtual ~IAdUnitController() = default;
  virtual bool IsAvailable() const = 0;
  virtual void Initialize() = 0;
  virtual void Deinitialize() = 0;
  virtual std::shared_ptr<IAd> GetAdForPlacement(const std::string& placement) = 0;
  virtual void SetWaterfallsData(const std::vector<WaterfallEntry>& entries) = 0;
  virtual bool IsAdAvailableForPlacement(const std::string& placement) = 0;
  virtual void AdvanceQueue(const std::string& placement) = 0;
  virtual AdUnit SupportedAdUnit() const = 0;
};

// What a controller needs from its service besides the queues' needs.
class IAdControllerHost : public IAdQueueHost {
 public:
  virtual int AdsDownloadedInAdvance(AdUnit unit) = 0;
};

class AdUnitControllerBase : public IAdUnitController {
 public:
  explicit AdUnitControllerBase(IAdControllerHost& host) : m_host(host) {}

  bool IsAvailable() const override { return m_isAvailable; }
  bool IsAdAvailableForPlacement(const std::string& placement) override;
  // Throws std::invalid_argument naming "placement" for an empty placement.
  void AdvanceQueue(const std::string& placement) override;
  void Initialize() override {}
  void Deinitialize() override {}
  std::shared_ptr<IAd> GetAdForPlacement(const std::string&) override { return nullptr; }
  void SetWaterfallsData(const std::vector<WaterfallEntry>& entries) override;

  // The queue of a placement, or none.
  std::shared_ptr<AdQueue> QueueOf(const std::string& placement) const;
  const std::map<std::string, std::shared_ptr<AdQueue>>& placementQueues() const { return m_placementQueues; }

 protected:
  IAdControllerHost& m_host;
  std::map<std::string, std::shared_ptr<AdQueue>> m_placementQueues;
  bool m_isAvailable = false;
};

}  // namespace Vantor::CrossPromo
