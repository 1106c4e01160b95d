/*
 * Keeps one process-wide list of editor registrations, appended by RegisterPropertyEditor through
 * AddPropertyEditor, and answers lookups by scanning it newest first; EditProperty builds the
 * found editor and runs its Edit.
 */
#include "vrx/host/DesignIntf.h"

#include <vector>

namespace vrx {

namespace {

struct Registration {
  std::function<bool(const TPersistent*)> isPropertyType;
  std::function<bool(const TComponent*)> isComponentClass;
  std::string propertyName;
  TPropertyEditorFactory create;
};

// A function-local static is built on first use, so registrations made during static
// initialization of other units still find the vector constructed.
std::vector<Registration>& Registry() {
  static std::vector<Registration> r;
  return r;
}

}  // namespace

void detail::AddPropertyEditor(std::function<bool(const TPersistent*)> isPropertyType,
                               std::function<bool(const TComponent*)> isComponentClass,
                               std::string PropertyName, TPropertyEditorFactory create) {
  Registry().push_back({std::move(isPropertyType), std::move(isComponentClass),
                        std::move(PropertyName), std::move(create)});
}

std::unique_ptr<TPropertyEditor> GetPropertyEditor(TComponent* Component, const std::string& Name,
                                                   TPersistent* Value) {
  // Null inputs return early, so the type tests never see a null pointer.
  if (!Component || !Value) return nullptr;
  const auto& r = Registry();
  // Scanning backwards makes the latest fitting registration win.
  for (auto it = r.rbegin(); it != r.rend(); ++it) {
    // An empty registered name matches every property name.
    if (!it->propertyName.empty() && it->propertyName != Name) continue;
    if (it->isPropertyType(Value) && it->isComponentClass(Component))
      return it->create(Component, Name, Value);
  }
  return nullptr;
}

bool EditProperty(TComponent* Component, const std::string& Name, TPersistent* Value) {
  auto editor = GetPropertyEditor(Component, Name, Value);
  if (!editor) return false;
  editor->Edit();
  return true;
}

}  // namespace vrx
