// Renders every guide picture into a folder: vrx_doc_pictures <folder>
#include <cstdio>
#include <exception>
#include <filesystem>

#include "Pictures.h"
#include "vrx/host/Graphics.h"

namespace pictures {
// A function-local static is built on first use, so Registrar objects in other files can add
// pictures during static initialisation in any order.
std::vector<Picture>& All() {
  static std::vector<Picture> all;
  return all;
}
}  // namespace pictures

int main(int argc, char** argv) {
  const std::filesystem::path dir = argc > 1 ? argv[1] : "pictures";
  try {
    std::filesystem::create_directories(dir);
    for (const pictures::Picture& p : pictures::All()) {
      // Each picture gets a fresh form of its own size, painted into a bitmap saved as its name
      // plus .png.
      vrx::TForm form(nullptr);
      form.SetBounds(0, 0, p.width, p.height);
      form.SetColor(vrx::clBtnFace);
      p.build(form);
      form.Show();
      vrx::TBitmap shot;
      form.PaintFormTo(shot);
      shot.SaveToFile((dir / (p.name + ".png")).string());
      std::printf("%s.png\n", p.name.c_str());
    }
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vrx_doc_pictures: %s\n", e.what());
    return 1;
  }
}
