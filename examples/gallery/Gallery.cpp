/*
 * Helpers that the page files share. AddText places a label 16 pixels high, and ImagePath locates
 * a picture under the gallery's source tree.
 */
#include "Gallery.h"

#include <filesystem>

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

std::string ImagePath(const std::string& name) {
  std::filesystem::path p =
      std::filesystem::path(VRX_GALLERY_SOURCE_DIR) / "examples" / "gallery" / "images" / name;
  std::error_code ec;
  // The error-code overload of exists does not throw, so a failed check also yields an empty
  // string.
  return std::filesystem::exists(p, ec) ? p.string() : std::string();
}

}  // namespace gallery
