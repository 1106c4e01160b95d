// The design-time editor of a chart's background image: a small modal form
// that picks a bitmap file, previews it, and sets how the chart shows it;
// and the property editor that opens that form for TBakGndImg properties of
// TRIdidi. The run-time chart does not depend on any of this.
#pragma once

#include <string>

#include "vrx/Export.h"
#include "vrx/chart/Chart.h"
#include "vrx/host/Buttons.h"
#include "vrx/host/DesignIntf.h"
#include "vrx/host/ExtCtrls.h"
#include "vrx/host/Forms.h"
#include "vrx/host/StdCtrls.h"

VRX_API_BEGIN

namespace vrx::chart {

// The form. Its controls are owned by it and named as their members, so a
// caller can also find them with FindComponent.
class TrcBakBMPEditor : public vrx::TForm {
 public:
  explicit TrcBakBMPEditor(vrx::TComponent* AOwner);

  vrx::TSpeedButton* SBLoadBMP;
  vrx::TSpeedButton* SBOK;
  vrx::TSpeedButton* SBCancel;
  vrx::TLabel* Label1;
  vrx::TComboBox* CBFillMode;
  vrx::TCheckBox* CBIncldPath;
  vrx::TEdit* EdName;
  vrx::TImage* Image1;
  vrx::TLabel* LblDims;
  vrx::TBevel* Bevel1;

  // The full name of the bitmap chosen last (what EdName shows, with or
  // without its directory).
  const std::string& FullName() const { return fullName_; }
  void SetFullName(const std::string& v) { fullName_ = v; }

  // Loads FileName into the preview and shows its size in LblDims. A file
  // that cannot be loaded raises the bitmap's loading error (EInOutError)
  // and leaves preview and size as they were.
  void LoadPreview(const std::string& FileName);
  // An empty preview, with a size of 0 X 0.
  void ClearPreview();

  // The click actions of the buttons and the check box.
  void SBLoadBMPClick(vrx::TObject* Sender);
  void CBIncldPathClick(vrx::TObject* Sender);
  void SBOKClick(vrx::TObject* Sender);
  void SBCancelClick(vrx::TObject* Sender);

 private:
  void ShowName();
  std::string fullName_;
};

// The name of a fill mode as the form's combo box lists it.
std::string FillModeName(TBkgFill v);

// Opens TrcBakBMPEditor on a TBakGndImg: filled from the property, shown
// modally, and the property changed only when the form ends with OK.
class TBakGndFileProperty : public vrx::TClassProperty {
 public:
  using vrx::TClassProperty::TClassProperty;
  vrx::TPropertyAttributes GetAttributes() const override {
    return {vrx::paSubProperties, vrx::paDialog};
  }
  // Raises the loading error, without showing the form, when the current
  // name cannot be loaded into the preview.
  void Edit() override;
};

// Registers TBakGndFileProperty for TBakGndImg properties of TRIdidi.
void RegisterBakGndEditor();

}  // namespace vrx::chart

VRX_API_END
