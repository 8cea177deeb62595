#include <gtest/gtest.h>

#include "tests/sdk/facade/SdkTestSupport.h"

namespace Mireo::VidavIzudid::Test {
namespace {}  // namespace
}  // namespace Mireo::VidavIzudid::Test
