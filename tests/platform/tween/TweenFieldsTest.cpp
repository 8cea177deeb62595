/*
 * Checks how ease and curve fields of a component are filled from JSON templates. The fixture
 * registers the component's fields, and a library built on that registry validates templates and
 * instantiates them. Good data is compared field by field, and bad data must raise an error that
 * tells the designer what was expected and in which source.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/runtime/World.h"
#include "platform/templates/TemplateLibrary.h"
#include "platform/templates/TypeRegistry.h"
#include "platform/tween/TweenFields.h"

namespace Platform {
namespace {

using nlohmann::json;
using ::testing::HasSubstr;

struct Popup : Component {
  Ease m_easeType = Ease::OutQuad;
  Curve m_showCurve;
};

class TweenFieldsTest : public ::testing::Test {
 protected:
  TweenFieldsTest() {
    types.Register<Popup>("Popup").Field("m_easeType", &Popup::m_easeType).Field("m_showCurve", &Popup::m_showCurve);
  }
  TypeRegistry types;
  World world;
};

TEST_F(TweenFieldsTest, DesignerDataSetsEasesByNameAndCurvesAsKeys) {
  TemplateLibrary lib(types);
  lib.Add("popup", json::parse(R"({"name": "Popup", "components": [{"type": "Popup", "m_easeType": "InOutBack",
      "m_showCurve": {"keys": [{"time": 0, "value": 0}, {"time": 1, "value": 1, "inTangent": 2}]}}]})"));
  lib.Add("numbered", json::parse(R"({"name": "N", "components": [{"type": "Popup", "m_easeType": 0}]})"));
  lib.Validate();
  Popup* p = lib.Instantiate("popup")->GetComponent<Popup>();
  EXPECT_EQ(p->m_easeType, Ease::InOutBack);
  // Keys read as time, value, in tangent, out tangent; tangents left out of the JSON become 0.
  EXPECT_EQ(p->m_showCurve, Curve({{0, 0, 0, 0}, {1, 1, 2, 0}}));
  EXPECT_EQ(lib.Instantiate("numbered")->GetComponent<Popup>()->m_easeType, Ease::Linear);
}

TEST_F(TweenFieldsTest, BadValuesNameTheFieldAndWhatWasExpected) {
  struct Bad {
    const char* component;
    const char* message;
  };
  const Bad table[] = {
      {R"({"type": "Popup", "m_easeType": "OutBounceHard"})", "an ease name"},
      {R"({"type": "Popup", "m_easeType": 99})", "an ease name"},
      {R"({"type": "Popup", "m_showCurve": {"keys": [{"time": 0}]}})", "key 0 has no 'value'"},
  };
  for (const Bad& b : table) {
    // A fresh library per case keeps an earlier bad template from causing the error.
    TemplateLibrary lib(types);
    lib.Add("bad", json{{"name", "Bad"}, {"components", json::array({json::parse(b.component)})}}, "bad.json");
    try {
      lib.Validate();
      // Reached when Validate accepts the data; the failure is recorded and the loop goes on to
      // the remaining cases.
      ADD_FAILURE() << "accepted " << b.component;
    } catch (const TemplateError& e) {
      EXPECT_THAT(e.what(), HasSubstr(b.message));
      EXPECT_THAT(e.what(), HasSubstr("bad.json"));
    }
  }
}

}  // namespace
}  // namespace Platform
