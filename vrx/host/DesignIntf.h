// Property editors: the small part of a design environment the components
// need. A unit registers an editor class for properties of a given type on a
// given component class; a designer (or code, or a test) looks the editor up
// for one property of one component and runs its edit action. There is no
// object inspector here: the caller names the property and hands over its
// value object.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "vrx/Export.h"
#include "vrx/host/Classes.h"

VRX_API_BEGIN

namespace vrx {

enum TPropertyAttribute {
  paValueList,      // offers a list of values
  paSubProperties,  // the value has properties of its own
  paDialog,         // Edit opens a dialog
  paMultiSelect,
  paReadOnly
};
using TPropertyAttributes = TSet<TPropertyAttribute>;

// Edits one property (Name) of one component; Value is the property's object.
class TPropertyEditor : public TObject {
 public:
  TPropertyEditor(TComponent* Component, std::string Name, TPersistent* Value)
      : component_(Component), name_(std::move(Name)), value_(Value) {}

  TComponent* GetComponent() const { return component_; }
  const std::string& GetName() const { return name_; }
  TPersistent* GetValue() const { return value_; }

  virtual TPropertyAttributes GetAttributes() const { return {}; }
  // The edit action; the base does nothing.
  virtual void Edit() {}

 private:
  TComponent* component_;
  std::string name_;
  TPersistent* value_;
};

// Properties whose value is an object with properties of its own.
class TClassProperty : public TPropertyEditor {
 public:
  using TPropertyEditor::TPropertyEditor;
  TPropertyAttributes GetAttributes() const override { return {paSubProperties, paReadOnly}; }
};

using TPropertyEditorFactory =
    std::function<std::unique_ptr<TPropertyEditor>(TComponent*, const std::string&, TPersistent*)>;

namespace detail {
void AddPropertyEditor(std::function<bool(const TPersistent*)> isPropertyType,
                       std::function<bool(const TComponent*)> isComponentClass,
                       std::string PropertyName, TPropertyEditorFactory create);
}

// Registers Editor for properties whose value is a PropertyType (or derived)
// on components of ComponentClass (or derived), under PropertyName, or under
// any name when PropertyName is empty. Of several that fit, the one
// registered last is used.
template <class PropertyType, class ComponentClass, class Editor>
void RegisterPropertyEditor(const std::string& PropertyName = "") {
  detail::AddPropertyEditor(
      [](const TPersistent* v) { return dynamic_cast<const PropertyType*>(v) != nullptr; },
      [](const TComponent* c) { return dynamic_cast<const ComponentClass*>(c) != nullptr; },
      PropertyName,
      [](TComponent* c, const std::string& n, TPersistent* v) -> std::unique_ptr<TPropertyEditor> {
        return std::make_unique<Editor>(c, n, v);
      });
}

// The editor for property Name of Component with value Value; null when none
// is registered.
std::unique_ptr<TPropertyEditor> GetPropertyEditor(TComponent* Component, const std::string& Name,
                                                   TPersistent* Value);
// Runs the registered editor's edit action; false when there is none.
bool EditProperty(TComponent* Component, const std::string& Name, TPersistent* Value);

}  // namespace vrx

VRX_API_END
