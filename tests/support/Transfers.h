#pragma once
// Ending the HTTP work a test leaves in flight before its services go.
#include "framework/core/ThreadUtility.h"
#include "platform/http/HttpClient.h"

namespace Testing {

// Shuts the running transfers down and runs their callbacks on the main thread. A cancelled
// impression may try again, which the next round cancels, so nothing waits on a transfer
// that will never report; ten rounds at most.
inline void EndTransfers() {
  for (int round = 0; round < 10; ++round) {
    Platform::HttpClient::Default().Shutdown();
    Vantor::ThreadUtility::InvokeAwaitingCallbacks();
    if (Platform::HttpClient::Default().activeTransfers() == 0) break;
  }
}

}  // namespace Testing
