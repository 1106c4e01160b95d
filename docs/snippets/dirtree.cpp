#include "Pictures.h"
#include "vrx/controls/DirectoryTree.h"

namespace {

void Build(vrx::TForm& form) {
  //! [example]
  using namespace vrx::controls;
  auto* tree = new TDirTree(&form);
  tree->SetParent(&form);
  tree->SetBounds(10, 10, 300, 260);
  tree->SetDrive(VRX_SOURCE_DIR "/examples");  // the folder at the tree's root
  tree->SetTextCase(tcNochange);
  tree->OnChange = [tree](vrx::TObject*) {
    std::string folder = tree->SelectedDir();  // the folder the user picked
    (void)folder;
  };
  //! [example]
}

pictures::Registrar reg({"dirtree", 320, 280, Build});

}  // namespace
