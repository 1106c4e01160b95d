/*
 * Tests for the component base class: ownership lifetime, names unique per owner, the loading
 * bracket, design state, change notification and the class registry. Probe, a TComponent subclass,
 * appends a line to the shared g_events log when it is destroyed or loaded. A test can then
 * compare the exact order of those events with an expected list.
 */
#include "vrx/host/Classes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vrx {
namespace {

// Shared by every test, so each test that compares it clears it first.
std::vector<std::string> g_events;

class Probe : public TComponent {
 public:
  explicit Probe(TComponent* owner, std::string tag = "")
      : TComponent(owner), tag_(std::move(tag)) {}
  // The entry is pushed before the TComponent base destructor runs, so a Probe's own free is
  // logged before anything it owns is freed.
  ~Probe() override { g_events.push_back("free " + tag_); }
  bool loadingSeenInLoaded = false;

 protected:
  void Loaded() override {
    TComponent::Loaded();
    // Read after the base Loaded has run, so it records whether csLoading is still set at that
    // point.
    loadingSeenInLoaded = ComponentState().Contains(csLoading);
    g_events.push_back("loaded " + tag_);
  }

 private:
  std::string tag_;
};

TEST(Component, OwnerFreesOwnedInReverseOrderAndChildLeavesOwner) {
  g_events.clear();
  {
    Probe owner(nullptr, "owner");
    new Probe(&owner, "a");
    auto* b = new Probe(&owner, "b");
    new Probe(b, "b1");
    auto* c = new Probe(&owner, "c");
    delete c;  // leaves the owner's list, so it is not freed twice
    EXPECT_EQ(owner.ComponentCount(), 2);
  }
  // Trace: deleting c logs free c. At scope end owner logs itself, then frees its two remaining
  // children in reverse creation order, b before a, and b logs itself before freeing b1.
  EXPECT_EQ(g_events,
            (std::vector<std::string>{"free c", "free owner", "free b", "free b1", "free a"}));
}

TEST(Component, NamesAreUniquePerOwnerIgnoringCase) {
  TComponent owner(nullptr);
  auto* a = new TComponent(&owner);
  auto* b = new TComponent(&owner);
  a->SetName("Chart1");
  EXPECT_THROW(b->SetName("chart1"), Exception);
  b->SetName("Chart2");
  EXPECT_EQ(owner.FindComponent("CHART2"), b);
  EXPECT_EQ(owner.FindComponent("none"), nullptr);
  // With two owned components, index 2 is out of range.
  EXPECT_THROW(owner.Components(2), EListError);
}

TEST(Component, LoadingBracketCallsLoadedOwnerFirstAndClearsState) {
  g_events.clear();
  Probe owner(nullptr, "owner");
  auto* child = new Probe(&owner, "child");
  bool loadingDuringLoad = false;
  // The callback runs inside the bracket, where the child should carry csLoading. Afterwards both
  // should be clear of it, with Loaded called on the owner before the child.
  LoadComponent(owner, [&] { loadingDuringLoad = child->ComponentState().Contains(csLoading); });
  EXPECT_TRUE(loadingDuringLoad);
  EXPECT_FALSE(owner.ComponentState().Contains(csLoading));
  EXPECT_FALSE(child->ComponentState().Contains(csLoading));
  EXPECT_FALSE(child->loadingSeenInLoaded);
  EXPECT_EQ(g_events, (std::vector<std::string>{"loaded owner", "loaded child"}));
}

TEST(Component, DesigningPropagatesToOwnedComponents) {
  TComponent owner(nullptr);
  owner.SetDesigning(true);
  auto* later = new TComponent(&owner);
  EXPECT_TRUE(later->ComponentState().Contains(csDesigning));
}

TEST(Persistent, ChangedFiresOnChangeAndAssignRefusesByDefault) {
  struct Prop : TPersistent {
    void Touch() { Changed(); }
  } p, q;
  int fired = 0;
  p.OnChange = [&](TObject* sender) { fired += sender == &p; };
  p.Touch();
  EXPECT_EQ(fired, 1);
  EXPECT_THROW(p.Assign(q), EConvertError);
}

TEST(Registry, RegisterComponentsIsQueryableAndCreates) {
  RegisterComponents("VRX", {ComponentClass<TComponent>("TTestThing")});
  auto cls = FindComponentClass("TTestThing");
  ASSERT_TRUE(cls.has_value());
  TComponent owner(nullptr);
  auto made = cls->Create(&owner);
  EXPECT_EQ(owner.ComponentCount(), 1);
  bool listed = false;
  for (const auto& e : RegisteredComponents())
    listed |= e.Page == "VRX" && e.Class.Name == "TTestThing";
  EXPECT_TRUE(listed);
  EXPECT_FALSE(FindComponentClass("TNoSuchThing").has_value());
}

}  // namespace
}  // namespace vrx
