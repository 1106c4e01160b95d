// The gallery: one page per control. A page builds its controls on a form
// (shown in the window) and can draw itself on any canvas (for the vector
// files). Each page lives in its own file and registers itself here.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vrx/host/Forms.h"
#include "vrx/host/StdCtrls.h"

namespace gallery {

struct Page {
  std::string name;               // file name stem
  std::string title;              // shown in the window and the index
  int width = 640, height = 480;  // the size it is rendered at and asks for in a window
  // Places the page's controls on parent (its client area is width x height).
  std::function<void(vrx::TWinControl& parent)> build;
  // Draws the page on a vector canvas; when absent, the raster picture is used.
  std::function<void(vrx::TCanvas& canvas)> drawVector;
  // Arranges the page's controls for an area of width x height (width at
  // least minWidth) and returns the height they need; the window scrolls
  // when that is more. Pages without it keep their size and scroll.
  std::function<int(vrx::TWinControl& parent, int width, int height)> layout = nullptr;
  int minWidth = 0;
};

std::vector<Page>& Pages();

// A picture shipped in the gallery's images folder (empty when the folder is
// not there, as in a copy of the program on its own).
std::string ImagePath(const std::string& name);

struct Registrar {
  explicit Registrar(Page page) { Pages().push_back(std::move(page)); }
};

// A line of text on a page, bold for headings; a page keeps the label when it
// shows changing text (SetCaption).
vrx::TLabel* AddText(vrx::TWinControl& parent, int x, int y, int width, const std::string& text,
                     bool bold = true);

}  // namespace gallery
