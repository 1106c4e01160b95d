#include "Gallery.h"

namespace gallery {

vrx::TLabel* AddText(vrx::TWinControl& parent, int x, int y, int width, const std::string& text,
                     bool bold) {
  auto* label = new vrx::TLabel(&parent);
  label->SetParent(&parent);
  label->SetAutoSize(false);
  if (bold) label->Font().SetStyle({vrx::fsBold});
  label->SetCaption(text);
  label->SetBounds(x, y, width, 16);
  return label;
}

}  // namespace gallery
