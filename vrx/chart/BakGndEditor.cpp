// The background image editor of the chart and its property editor.
#include "vrx/chart/BakGndEditor.h"

#include "vrx/host/Dialogs.h"

namespace vrx::chart {

namespace {

// The same rule as the chart's own: the part after the last slash or backslash.
std::string FileNamePart(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Dims(int32_t w, int32_t h) {
  return RCSpecStrf(w, 1, 0) + "  X  " + RCSpecStrf(h, 1, 0);
}

// A green tick on a key colour that the button leaves out.
void DrawTickGlyph(TBitmap& g) {
  constexpr TColor key = 0xFF00FF;
  g.SetSize(16, 16);
  TCanvas& c = g.Canvas();
  c.Brush().SetStyle(bsSolid);
  c.Brush().SetColor(key);
  c.FillRect({0, 0, 16, 16});
  c.Pen().SetColor(RGB(0, 128, 0));
  for (int32_t k = 0; k < 3; ++k) {
    c.MoveTo(2, 7 + k);
    c.LineTo(6, 11 + k);
    c.LineTo(14, 3 + k);
  }
}

template <class T>
T* Make(TrcBakBMPEditor* form, const char* name, TRect r) {
  auto* c = new T(form);
  c->SetName(name);
  c->SetParent(form);
  c->SetBounds(r.Left, r.Top, r.Width(), r.Height());
  return c;
}

}  // namespace

std::string FillModeName(TBkgFill v) {
  switch (v) {
    case bfSimple:
      return "bfSimple";
    case bfTile:
      return "bfTile";
    case bfStretch:
      break;
  }
  return "bfStretch";
}

// ---- TrcBakBMPEditor ----------------------------------------------------------

TrcBakBMPEditor::TrcBakBMPEditor(vrx::TComponent* AOwner) : vrx::TForm(AOwner) {
  SetCaption("RIdidi Background Bitmap");
  SetPosition(poScreenCenter);
  SetColor(clBtnFace);
  SetBounds(0, 0, 420, 304);

  Bevel1 = Make<TBevel>(this, "Bevel1", {8, 8, 412, 220});
  Bevel1->SetStyle(bsRaised);
  Image1 = Make<TImage>(this, "Image1", {16, 16, 196, 186});
  Image1->SetColor(clWhite);
  Image1->SetStretch(true);
  Image1->SetProportional(true);
  Image1->SetCenter(true);
  LblDims = Make<TLabel>(this, "LblDims", {16, 194, 196, 210});
  LblDims->SetCaption("10  X  10");

  Label1 = Make<TLabel>(this, "Label1", {212, 16, 300, 32});
  Label1->SetCaption("FillMode");
  Label1->Font().SetColor(clNavy);
  Label1->Font().SetStyle({fsBold});
  CBFillMode = Make<TComboBox>(this, "CBFillMode", {212, 34, 400, 56});
  for (TBkgFill f : {bfSimple, bfStretch, bfTile}) CBFillMode->Items().Add(FillModeName(f));
  CBFillMode->SetItemIndex(1);
  CBIncldPath = Make<TCheckBox>(this, "CBIncldPath", {212, 70, 400, 88});
  CBIncldPath->SetCaption("Include Path");
  SBLoadBMP = Make<TSpeedButton>(this, "SBLoadBMP", {212, 100, 332, 126});
  SBLoadBMP->SetCaption("Load Bitmap");

  EdName = Make<TEdit>(this, "EdName", {8, 230, 412, 254});

  SBOK = Make<TSpeedButton>(this, "SBOK", {244, 266, 324, 292});
  SBOK->SetCaption("OK");
  DrawTickGlyph(SBOK->Glyph());
  SBCancel = Make<TSpeedButton>(this, "SBCancel", {332, 266, 412, 292});
  SBCancel->SetCaption("Cancel");

  SBLoadBMP->OnClick = [this](TObject* s) { SBLoadBMPClick(s); };
  CBIncldPath->OnClick = [this](TObject* s) { CBIncldPathClick(s); };
  SBOK->OnClick = [this](TObject* s) { SBOKClick(s); };
  SBCancel->OnClick = [this](TObject* s) { SBCancelClick(s); };
}

void TrcBakBMPEditor::LoadPreview(const std::string& FileName) {
  Image1->LoadFromFile(FileName);  // raises before anything changed
  LblDims->SetCaption(Dims(Image1->Bitmap().Width(), Image1->Bitmap().Height()));
}

void TrcBakBMPEditor::ClearPreview() {
  Image1->Clear();
  LblDims->SetCaption(Dims(0, 0));
}

void TrcBakBMPEditor::ShowName() {
  EdName->SetText(CBIncldPath->Checked() ? fullName_ : FileNamePart(fullName_));
}

void TrcBakBMPEditor::SBLoadBMPClick(TObject*) {
  TOpenDialog dialog(nullptr);
  dialog.Filter = "Bitmap Files|*.bmp";
  dialog.FileName = "*.bmp";
  if (!dialog.Execute()) return;
  // The picture first: a file that does not load must not become the name
  // that OK would store. The name keeps its case, as file names on this
  // system are case-sensitive.
  LoadPreview(dialog.FileName);
  fullName_ = dialog.FileName;
  ShowName();
}

void TrcBakBMPEditor::CBIncldPathClick(TObject*) {
  ShowName();
}

void TrcBakBMPEditor::SBOKClick(TObject*) {
  SetModalResult(mrOk);
}

void TrcBakBMPEditor::SBCancelClick(TObject*) {
  SetModalResult(mrCancel);
}

// ---- TBakGndFileProperty ------------------------------------------------------

void TBakGndFileProperty::Edit() {
  auto* img = dynamic_cast<TBakGndImg*>(GetValue());
  if (!img) return;
  TrcBakBMPEditor form(nullptr);
  form.CBFillMode->SetItemIndex(form.CBFillMode->Items().IndexOf(FillModeName(img->FillMode())));
  form.CBIncldPath->SetChecked(img->IncludePath());
  form.SetFullName(img->Name());
  form.EdName->SetText(img->Name());
  // A chart without an image has nothing to preview; that is no error.
  if (img->Name().empty())
    form.ClearPreview();
  else
    form.LoadPreview(img->Name());
  if (form.ShowModal() != mrOk) return;
  img->SetIncludePath(form.CBIncldPath->Checked());
  img->SetName(form.EdName->Text());  // strips the directory unless IncludePath
  const std::string mode = form.CBFillMode->Text();
  img->SetFillMode(mode == "bfSimple" ? bfSimple : mode == "bfTile" ? bfTile : bfStretch);
}

void RegisterBakGndEditor() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  vrx::RegisterPropertyEditor<TBakGndImg, TRIdidi, TBakGndFileProperty>();
}

}  // namespace vrx::chart
