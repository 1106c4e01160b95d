/*
 * Checks the property-editor registry, which finds an editor from a value's type, the component
 * that owns it and the property name. Small TPersistent and TComponent types act as values and
 * owners, and derived types show that subclasses match too. Each editor writes to the shared
 * lastEdit string, so a test can tell which editor ran and which name it was given. A later
 * registration for one name overrides only that name.
 */
#include <gtest/gtest.h>

#include <string>

#include "vrx/host/DesignIntf.h"

namespace vrx {
namespace {

struct Thing : TPersistent {};
struct SpecialThing : Thing {};
struct Other : TPersistent {};
struct Widget : TComponent {
  using TComponent::TComponent;
  Thing thing, second;
  Other other;
};
struct FancyWidget : Widget {
  using Widget::Widget;
};
struct Gadget : TComponent {
  using TComponent::TComponent;
  Thing thing;
};

// Each Edit overwrites this with an editor prefix plus GetName(), so one string shows both the
// editor class and the property name it was made for.
std::string lastEdit;

struct ThingEditor : TClassProperty {
  using TClassProperty::TClassProperty;
  TPropertyAttributes GetAttributes() const override { return {paSubProperties, paDialog}; }
  void Edit() override { lastEdit = "thing:" + GetName(); }
};
struct SecondEditor : TPropertyEditor {
  using TPropertyEditor::TPropertyEditor;
  void Edit() override { lastEdit = "second:" + GetName(); }
};

TEST(PropertyEditors, FoundByValueTypeComponentClassAndNameLastRegisteredFirst) {
  Widget w(nullptr);
  FancyWidget fancy(nullptr);
  Gadget g(nullptr);
  SpecialThing special;
  // With nothing registered, the lookup gives null and EditProperty reports false.
  EXPECT_EQ(GetPropertyEditor(&w, "Thing", &w.thing), nullptr);  // nothing registered yet
  EXPECT_FALSE(EditProperty(&w, "Thing", &w.thing));

  RegisterPropertyEditor<Thing, Widget, ThingEditor>();
  auto e = GetPropertyEditor(&w, "Thing", &w.thing);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->GetComponent(), &w);
  EXPECT_EQ(e->GetValue(), &w.thing);
  EXPECT_TRUE(e->GetAttributes().Contains(paDialog));
  EXPECT_TRUE(EditProperty(&w, "Thing", &w.thing));
  EXPECT_EQ(lastEdit, "thing:Thing");
  // derived component classes and derived value types fit too
  EXPECT_TRUE(EditProperty(&fancy, "Other name", &special));
  EXPECT_EQ(lastEdit, "thing:Other name");
  // other value types and other component classes do not
  EXPECT_EQ(GetPropertyEditor(&w, "Other", &w.other), nullptr);
  EXPECT_EQ(GetPropertyEditor(&g, "Thing", &g.thing), nullptr);
  EXPECT_EQ(GetPropertyEditor(nullptr, "Thing", &w.thing), nullptr);
  EXPECT_EQ(GetPropertyEditor(&w, "Thing", nullptr), nullptr);

  // A later registration for one name takes that name over, and only that one.
  RegisterPropertyEditor<Thing, Widget, SecondEditor>("Second");
  // The later "Second" registration wins for that name, while "Thing" still reaches ThingEditor.
  EXPECT_TRUE(EditProperty(&w, "Second", &w.second));
  EXPECT_EQ(lastEdit, "second:Second");
  EXPECT_TRUE(EditProperty(&w, "Thing", &w.thing));
  EXPECT_EQ(lastEdit, "thing:Thing");
  EXPECT_TRUE(GetPropertyEditor(&w, "Second", &w.second)->GetAttributes().Empty());
}

}  // namespace
}  // namespace vrx
