/*
 * Registers small shape classes under string names and checks what can be looked up, created and
 * listed from those names. The fixture registers the whole set before each test and its teardown
 * removes nothing, so tests that share a process register the same names again. Each test then
 * asks by full, short or former name, or by a base type given at registration, and compares the
 * answer with that set.
 */
#include <gtest/gtest.h>

#include "framework/core/Log.h"
#include "framework/core/ReflectionUtility.h"
#include "platform/runtime/Console.h"

using namespace Vantor;

namespace {

class IShape {
 public:
  virtual ~IShape() = default;
  virtual std::string Name() const = 0;
};
class IOther {
 public:
  virtual ~IOther() = default;
};
class Square : public IShape {
 public:
  std::string Name() const override { return "square"; }
};
class Circle : public IShape, public IOther {
 public:
  std::string Name() const override { return "circle"; }
};
class Broken : public IShape {
 public:
  // Throws so that creation fails after the name has resolved; the test expects a null result and
  // this text in the console history, with no exception reaching the caller.
  Broken() { throw std::runtime_error("Broken requires a module that is not installed."); }
  std::string Name() const override { return "broken"; }
};
// Leaves Name pure, so it cannot be constructed and is registered with isAbstract set.
class AbstractShape : public IShape {};

class ReflectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ReflectionUtility::Register<Square, IShape>("Tests.Shapes.Square", {.formerNames = {"Tests.OldSquare"}});
    ReflectionUtility::Register<Circle, IShape, IOther>("Tests.Shapes.Circle");
    // The same class under a second name with a shorter base list, which separates what C++
    // inheritance allows from what the registration declares.
    ReflectionUtility::Register<Circle, IShape>("Tests.Other.Circle2");
    ReflectionUtility::Register<Broken, IShape>("Tests.Shapes.Broken");
    ReflectionUtility::Register<AbstractShape, IShape>("Tests.Shapes.AbstractShape", {.isAbstract = true});
    // This name and the next end in the same last part, so "Same" is ambiguous while both full
    // names stay distinct.
    ReflectionUtility::Register<Square, IShape>("Tests.Twice.Same");
    ReflectionUtility::Register<Circle, IShape>("Tests.Again.Same");
    Platform::Console::SetEchoToStderr(false);
  }
  void TearDown() override { Platform::Console::SetEchoToStderr(true); }
};

TEST_F(ReflectionTest, NamesResolveToFactories) {
  struct Case {
    const char* name;
    const char* made;  // nullptr: none
  } cases[] = {
      {"Tests.Shapes.Square", "square"},
      {"Square", "square"},           // short name
      {"Tests.OldSquare", "square"},  // former name
      {"Circle", "circle"},
      {"Same", nullptr},  // two types share the short name
      {"Tests.Shapes.Triangle", nullptr},
      {"", nullptr},
      {"Tests.Shapes.AbstractShape", nullptr},
      {"Tests.Shapes.Broken", nullptr},
  };
  for (auto& c : cases) {
    auto shape = ReflectionUtility::CreateInstance<IShape>(c.name);
    if (c.made) {
      // ASSERT leaves the test here on null, before the next line would dereference it.
      ASSERT_NE(shape, nullptr) << c.name;
      EXPECT_EQ(shape->Name(), c.made);
    } else {
      EXPECT_EQ(shape, nullptr) << c.name;
    }
  }
  EXPECT_TRUE(Platform::Console::Contains("Broken requires a module that is not installed."));
  EXPECT_EQ(ReflectionUtility::GetTypeIncludingFormerNames("Tests.OldSquare"), "Tests.Shapes.Square");
  EXPECT_EQ(ReflectionUtility::GetTypeIncludingFormerNames("Nope"), std::nullopt);
}

TEST_F(ReflectionTest, OnlyRegisteredBasesCanBeAskedFor) {
  EXPECT_EQ(ReflectionUtility::CreateInstance<IOther>("Tests.Shapes.Square"), nullptr);
  EXPECT_NE(ReflectionUtility::CreateInstance<IOther>("Tests.Shapes.Circle"), nullptr);
  // Circle2 is a Circle too, but was registered only as an IShape.
  EXPECT_EQ(ReflectionUtility::CreateInstance<IOther>("Tests.Other.Circle2"), nullptr);
  EXPECT_TRUE(ReflectionUtility::Implements<IShape>("Square"));
  EXPECT_FALSE(ReflectionUtility::Implements<IOther>("Square"));
}

TEST_F(ReflectionTest, InheritingTypesInRegistrationOrder) {
  auto others = ReflectionUtility::GetInheritingTypes<IOther>();
  // Comparing the whole list also catches a second entry for Circle when an earlier test in the
  // process has already registered it.
  EXPECT_EQ(others, (std::vector<std::string>{"Tests.Shapes.Circle"}));
  auto shapes = ReflectionUtility::GetInheritingTypes<IShape>();
  // Abstract types are left out by default, since they cannot be created; passing true includes
  // them.
  EXPECT_EQ(std::count(shapes.begin(), shapes.end(), "Tests.Shapes.AbstractShape"), 0);
  auto withAbstract = ReflectionUtility::GetInheritingTypes<IShape>(true);
  EXPECT_EQ(std::count(withAbstract.begin(), withAbstract.end(), "Tests.Shapes.AbstractShape"), 1);
  // The core's outputs are there before anyone registers anything.
  auto outputs = ReflectionUtility::GetInheritingTypes<ILoggerOutput>();
  EXPECT_NE(std::find(outputs.begin(), outputs.end(), "Vantor.Logging.EngineConsoleOutput"), outputs.end());
}

}  // namespace
